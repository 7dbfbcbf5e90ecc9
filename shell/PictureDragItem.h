#pragma once
// A picture file dropped on the canvas: the drop only asks the main window to open it.
#include "platform/gui/IDMItem.h"

class PictureDragItem : public IDMItem {
public:
    explicit PictureDragItem(const IDMItem& dropped) : IDMItem(dropped) {}

    // Posts command 6500 with the file's full name (a heap string the command deletes) to the main
    // window, which reads the file later, in turn with its other events. Always true.
    bool targetDrop(IDMTargetDropEvent& event) override;
};
