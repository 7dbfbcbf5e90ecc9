#pragma once
// The dash-length field 5251 of a dialog, in whole millimetres.
#include "platform/gui/IEntryField.h"

class IWindow;

class DashLengthField {
public:
    explicit DashLengthField(IWindow* parent);

    IEntryField field;
};

// The message for a dash length the dialogs refuse.
inline constexpr unsigned long kDashLengthMessage = 4206;
// Whether the field holds a dash length the dialogs take on OK: 0 to 50 mm.
bool dashLengthAcceptable(const IEntryField& field);
