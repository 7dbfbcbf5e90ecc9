/*
 * Left or right half oval whose part follows the horizontal drag.
 */
#include "model/HalfOvalLR.h"

HalfOvalLR::HalfOvalLR(const IPoint& center, std::int32_t width, std::int32_t height, const IString& part)
    : OvalObject(center, width, height, part) {}

std::unique_ptr<PictureObject> HalfOvalLR::clone() const {
    return std::make_unique<HalfOvalLR>(center_, width_, height_, part_);
}

void HalfOvalLR::recalc() {
    const auto [w, h] = recalcShape();
    // A drag left of the centre gives w < 0 and "l"; a drag to the right or none gives "r".
    part_ = w < 0 ? "l" : "r";
}
