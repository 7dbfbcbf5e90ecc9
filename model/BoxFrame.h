#pragma once
// What boxes and text boxes share: the normalised frame of two corners and the drawing of the frame.
#include <cstdint>

#include "platform/core/IPoint.h"
#include "platform/core/PresSpace.h"

struct BoxFrame {
    IPoint origin;  // lower-left corner
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The frame spanned by two corners given in any order.
BoxFrame normalisedFrame(const IPoint& p1, const IPoint& p2);

// The outline from p1 to p2, long-dashed when dashLength is not 0; the line type is left at the default.
void drawFrame(IPresSpaceHandle hps, const IPoint& p1, const IPoint& p2, std::int32_t dashLength);
