#include "model/BoxFrame.h"

#include <limits>

namespace {

// A side of -2^31 has no positive counterpart in 32 bits: turning it round would move the corner by
// 2^31 and leave the size as it was, so the frame would come back from its file at another place each
// time it is saved. Such a side keeps its first corner and its size as they stand.
constexpr std::int32_t kUnturnable = std::numeric_limits<std::int32_t>::min();

}  // namespace

BoxFrame normalisedFrame(const IPoint& p1, const IPoint& p2) {
    // Differences wrap like the sums that made the corners, so a box read with any size keeps it.
    BoxFrame frame;
    frame.width = wrapSub(p2.x(), p1.x());
    frame.height = wrapSub(p2.y(), p1.y());
    if (frame.width <= 0 && frame.width != kUnturnable) {
        frame.origin.setX(p2.x());
        frame.width = wrapNeg(frame.width);
    } else {
        frame.origin.setX(p1.x());
    }
    if (frame.height > 0 || frame.height == kUnturnable) {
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
