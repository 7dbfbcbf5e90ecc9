/*
 * Sets check box 5901 from FilterTexAdaptObjects when the dialog initialises, and records its
 * state at each validation for the dialog to read.
 */
#include "shell/SaveAsDialogHandler.h"

#include "picfile/Settings.h"
#include "platform/gui/ICheckBox.h"
#include "platform/gui/IEvent.h"

namespace {
constexpr unsigned long kAdaptCheckBox = 5901;
}  // namespace

bool SaveAsDialogHandler::dispatchHandlerEvent(IEvent& event) {
    if (event.eventId() == WM_INITDLG) {
        ICheckBox adapt(kAdaptCheckBox, event.window());
        adapt.select(FilterTexAdaptObjects != 0);
        adapt.show();
    }
    // Every event, WM_INITDLG included, still goes on to the file dialog's own handling.
    return IFileDialogHandler::dispatchHandlerEvent(event);
}

bool SaveAsDialogHandler::validateFileName(IEvent& event) {
    adaptToObjects = ICheckBox(kAdaptCheckBox, event.window()).isSelected() ? 1 : 0;
    return false;
}
