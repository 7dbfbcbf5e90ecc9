#pragma once
// Lets the canvas take picture files dragged from elsewhere: a drag is accepted when its first item is
// a text file that begins like a picture file. Each dropped item becomes a PictureDragItem.
#include "platform/gui/IDMItemProviderFor.h"
#include "shell/PictureDragItem.h"

class PictureDropProvider : public IDMItemProviderFor<PictureDragItem> {
public:
    // Only the first item is looked at; the file's first line must be exactly "\unitlength0.1mm" (an LF
    // or CR LF after it is no part of the line). Refusing sets DOR_NEVERDROP and returns false.
    bool checkDragEnter(IDMTargetEnterEvent& event) override;
    // Nothing to undo. Always true.
    bool dragLeave(IDMEvent& event) override;
};
