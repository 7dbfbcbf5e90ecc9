/*
 * Binds the value field and the suggestion button to their ids in the parent.
 */
#include "shell/ValueFieldGroup.h"

ValueFieldGroup::ValueFieldGroup(IWindow* parent)
    : valueField(5801, parent), suggestionButton(suggestionCommand, parent) {}
