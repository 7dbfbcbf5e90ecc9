/*
 * Clones quarter ovals and, on each recalc, sets their quarter letters.
 */
#include "model/QuarterOval.h"

QuarterOval::QuarterOval(const IPoint& center, std::int32_t width, std::int32_t height, const IString& part)
    : OvalObject(center, width, height, part) {}

std::unique_ptr<PictureObject> QuarterOval::clone() const {
    return std::make_unique<QuarterOval>(center_, width_, height_, part_);
}

void QuarterOval::recalc() {
    const auto [w, h] = recalcShape();
    // Negative h picks b and negative w picks l, so w = -5, h = 3 gives "tl".
    part_ = IString(h < 0 ? "b" : "t") + (w < 0 ? "l" : "r");
}
