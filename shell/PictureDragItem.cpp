#include "shell/PictureDragItem.h"

#include "platform/gui/IEvent.h"
#include "shell/MainWindow.h"

namespace {
constexpr unsigned long kOpenDroppedFile = 6500;
}

bool PictureDragItem::targetDrop(IDMTargetDropEvent&) {
    // Drops reach the canvas only once the main window exists; without one nobody would free the name.
    if (mainWindow)
        mainWindow->windowPostEvent(WM_COMMAND, IEventData(kOpenDroppedFile),
                                    IEventData(new IString(containerName() + sourceName())));
    return true;
}
