#include "model/BoxFrame.h"

BoxFrame normalisedFrame(const IPoint& p1, const IPoint& p2) {
    // Differences wrap like the sums that made the corners, so a box read with any size keeps it.
    BoxFrame frame;
    frame.width = wrapSub(p2.x(), p1.x());
    frame.height = wrapSub(p2.y(), p1.y());
    if (frame.width <= 0) {
        frame.origin.setX(p2.x());
        frame.width = wrapNeg(frame.width);
    } else {
        frame.origin.setX(p1.x());
    }
    if (frame.height > 0) {
        frame.origin.setY(p1.y());
    } else {
        frame.origin.setY(p2.y());
        frame.height = wrapNeg(frame.height);
    }
    return frame;
}

void drawFrame(IPresSpaceHandle hps, const IPoint& p1, const IPoint& p2, std::int32_t dashLength) {
    // The dash length is for LaTeX; on screen and paper every dashed frame has the same pattern.
    if (dashLength != 0) GpiSetLineType(hps, LINETYPE_LONGDASH);
    GpiMove(hps, &p1);
    GpiBox(hps, DRO_OUTLINE, &p2, 0, 0);
    GpiSetLineType(hps, LINETYPE_DEFAULT);
}
