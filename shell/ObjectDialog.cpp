#include "shell/ObjectDialog.h"

#include "platform/core/Int32Math.h"
#include "platform/gui/ICommandEvent.h"

namespace {

IPoint centre(const IRectangle& r) {
    return IPoint(truncToInt32((static_cast<double>(r.minX()) + r.maxX()) * 0.5),
                  truncToInt32((static_cast<double>(r.minY()) + r.maxY()) * 0.5));
}

}  // namespace

void centreOverOwner(IWindow& dialog) {
    if (IWindow* owner = dialog.windowOwner()) {
        const IRectangle mine = dialog.windowRect();
        dialog.windowMoveTo(mine.minXMinY() + (centre(owner->windowRect()) - centre(mine)));
    }
}

ObjectDialog::ObjectDialog(const IResourceId& dialogTemplate, IWindow* owner)
    : IFrameWindow(dialogTemplate, owner) {
    centreOverOwner(*this);
    handleEventsFor(this);
}

ObjectDialog::~ObjectDialog() = default;

bool dismissOnOkOrCancel(IFrameWindow& dialog, unsigned long commandId) {
    if (commandId != DID_OK && commandId != DID_CANCEL) return false;
    dialog.frameDismiss(commandId);
    return true;
}

bool ObjectDialog::command(ICommandEvent& event) { return dismissOnOkOrCancel(*this, event.commandId()); }
