/*
 * Top or bottom half oval whose part follows the vertical drag.
 */
#include "model/HalfOvalTB.h"

HalfOvalTB::HalfOvalTB(const IPoint& center, std::int32_t width, std::int32_t height, const IString& part)
    : OvalObject(center, width, height, part) {}

std::unique_ptr<PictureObject> HalfOvalTB::clone() const {
    return std::make_unique<HalfOvalTB>(center_, width_, height_, part_);
}

void HalfOvalTB::recalc() {
    const auto [w, h] = recalcShape();
    // A drag below the centre gives h < 0 and "b"; a drag upwards or none gives "t".
    part_ = h < 0 ? "b" : "t";
}
