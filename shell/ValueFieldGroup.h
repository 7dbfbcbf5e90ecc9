#pragma once
// The value field 5801 of the value dialog and its suggestion button 5802.
#include "platform/gui/IEntryField.h"
#include "platform/gui/IPushButton.h"

class IWindow;

class ValueFieldGroup {
public:
    static constexpr unsigned long suggestionCommand = 5802;

    explicit ValueFieldGroup(IWindow* parent);

    IEntryField valueField;
    IPushButton suggestionButton;
};
