#pragma once
// The Save As dialog's handler: shows check box 5901 set from FilterTexAdaptObjects when the dialog
// initialises, and notes its state whenever the dialog validates a name.
#include <cstdint>

#include "platform/gui/IFileDialogHandler.h"

class SaveAsDialogHandler : public IFileDialogHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

    // 1 when the check box was selected at the last validation, 0 when not or before any.
    std::int32_t validatedAdaptToObjects() const { return adaptToObjects; }

protected:
    // Accepts every name: notes the check box and leaves the rest to the dialog.
    bool validateFileName(IEvent& event) override;

private:
    // Kept here rather than in the dialog: the dialog runs while it is still being constructed.
    std::int32_t adaptToObjects = 0;
};
