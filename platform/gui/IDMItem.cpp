/*
 * Holds a dragged object's three names, taken as given.
 */
#include "platform/gui/IDMItem.h"

#include <utility>

IDMItem::IDMItem(IString types, IString containerName, IString sourceName)
    : types_(std::move(types)),
      containerName_(std::move(containerName)),
      sourceName_(std::move(sourceName)) {}

bool IDMItem::targetDrop(IDMTargetDropEvent&) { return false; }
