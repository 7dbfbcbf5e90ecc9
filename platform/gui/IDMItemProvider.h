#pragma once
// What the drop-target handling of a window asks of the program: whether a drag that enters the window
// may be dropped, and an item of the program's own class for each dropped item. A provider is
// registered for a window with IDMHandler::setItemProvider.
#include <memory>

#include "platform/gui/IDMItem.h"

class IDMEvent;
class IDMTargetEnterEvent;

class IDMItemProvider {
public:
    IDMItemProvider() = default;
    IDMItemProvider(const IDMItemProvider&) = delete;
    IDMItemProvider& operator=(const IDMItemProvider&) = delete;
    virtual ~IDMItemProvider() = default;

    // In the user-interface thread, when a drag enters the window. True accepts the drag; false, with
    // the event's drop indicator set to DOR_NEVERDROP, refuses it. The plain provider accepts.
    virtual bool checkDragEnter(IDMTargetEnterEvent&) { return true; }
    // When a drag leaves the window without a drop.
    virtual bool dragLeave(IDMEvent&) { return true; }
    // The item whose targetDrop takes a dropped item; the drop-target handling owns and releases it.
    virtual std::unique_ptr<IDMItem> makeTargetItem(const IDMItem& dropped) = 0;
};
