#include "model/LineObject.h"

#include <cmath>
#include <cstdint>

namespace {
constexpr unsigned long kKindName = 4301;

// |trunc(rise / run * length)|: the vertical extent of a slope over a horizontal length, in floating
// point as LaTeX computes it from the slope's integers; saturates instead of overflowing.
std::int32_t riseOver(std::int32_t rise, std::int32_t run, double length) {
    return truncToInt32(std::fabs(static_cast<double>(rise) / static_cast<double>(run) * length));
}

std::int32_t withSign(bool negative, std::int32_t value) { return negative ? wrapNeg(value) : value; }
}  // namespace

LineObject::LineObject() { setKindNameId(kKindName); }

LineObject::LineObject(const IPoint& start, std::int32_t slopeX, std::int32_t slopeY, std::int32_t lineLength)
    : slopeX_(slopeX), slopeY_(slopeY), lineLength_(lineLength) {
    setKindNameId(kKindName);
    p1_ = start;
    const bool left = slopeX < 0;
    const bool down = slopeY < 0;
    if (slopeX != 0) {
        p2_ = IPoint(wrapAdd(start.x(), withSign(left, lineLength)),
                     wrapAdd(start.y(), withSign(down, riseOver(slopeY, slopeX, lineLength))));
    } else {
        p2_ = IPoint(start.x(), wrapAdd(start.y(), withSign(down, lineLength)));
    }
    recalc();
}

std::unique_ptr<PictureObject> LineObject::clone() const {
    return std::make_unique<LineObject>(p1_, slopeX_, slopeY_, lineLength_);
}

void LineObject::draw(IPresSpaceHandle hps) {
    GpiMove(hps, &p1_);
    GpiLine(hps, &p2_);
}

IPoint LineObject::snapLineEnd(const IPoint& start, const IPoint& end, bool moveStart) {
    // Differences wrap like every sum of points, so a snapped line keeps its shape wherever it is moved.
    const std::int32_t dx = wrapSub(end.x(), start.x());
    const std::int32_t dy = wrapSub(end.y(), start.y());
    const bool left = dx < 0;
    const bool down = dy < 0;
    // As doubles: |INT32_MIN| has no 32-bit value.
    const double adx = std::fabs(static_cast<double>(dx));
    const double ady = std::fabs(static_cast<double>(dy));
    const double steepness = dx == 0 ? 9.0 : ady / adx;

    const SlopeTable& table = *slopeTable_;
    std::size_t best = 0;
    double distance = std::fabs(table[0].ratio - steepness);
    for (std::size_t i = 1; i < table.size(); ++i) {
        const double d = std::fabs(table[i].ratio - steepness);
        if (d < distance) {
            best = i;
            distance = d;
        }
    }

    slopeX_ = withSign(left, table[best].x);
    slopeY_ = withSign(down, table[best].y);
    lineLength_ = slopeX_ != 0 ? wrapAbs(dx) : wrapAbs(dy);

    IPoint offset;
    if (slopeX_ != 0)
        offset = IPoint(dx, withSign(down, riseOver(slopeY_, slopeX_, adx)));
    else
        offset = IPoint(0, dy);
    return moveStart ? end - offset : start + offset;
}

void LineObject::setPoints(const IPoint& first, const IPoint& second) {
    TwoPointObject::setPoints(first, snapLineEnd(first, second, false));
}

void LineObject::setFirstPoint(const IPoint& point) {
    TwoPointObject::setFirstPoint(snapLineEnd(point, p2_, true));
}

void LineObject::setSecondPoint(const IPoint& point) {
    TwoPointObject::setSecondPoint(snapLineEnd(p1_, point, false));
}

bool LineObject::withinLatexReach() const {
    if (slopeX_ == 0 || slopeY_ == 0) return true;
    const std::int64_t x = slopeX_ < 0 ? -static_cast<std::int64_t>(slopeX_) : slopeX_;
    const std::int64_t y = slopeY_ < 0 ? -static_cast<std::int64_t>(slopeY_) : slopeY_;
    // The written length is the horizontal extent; a steeper line's vertical one is length * y / x.
    const std::int64_t longer = y > x ? lineLength_ * y / x : lineLength_;
    return longer <= kLatexSlopedReach;
}
