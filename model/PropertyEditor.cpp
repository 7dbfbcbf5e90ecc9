/*
 * Keeps the installed editor in one atomic pointer: installing replaces it, and querying reads it.
 */
#include "model/PropertyEditor.h"

#include <atomic>

namespace {
std::atomic<PropertyEditor*> installedEditor{nullptr};
}

void installPropertyEditor(PropertyEditor* editor) { installedEditor.store(editor); }

PropertyEditor* propertyEditor() { return installedEditor.load(); }
