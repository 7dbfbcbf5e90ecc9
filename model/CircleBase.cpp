#include "model/CircleBase.h"

#include <algorithm>
#include <cstdlib>

CircleBase::CircleBase(bool filled) : filled_(filled ? 1 : 0) {}

CircleBase::CircleBase(const IPoint& centre, std::int32_t d, bool filled)
    : TwoPointObject(centre, centre + IPoint(d / 2, 0)), filled_(filled ? 1 : 0) {
    recalc();
}

std::unique_ptr<PictureObject> CircleBase::clone() const {
    return std::unique_ptr<PictureObject>(new CircleBase(p1_, diameter_, filled_ != 0));
}

void CircleBase::draw(IPresSpaceHandle hps) {
    const std::int32_t r = diameter_ / 2;
    GpiMove(hps, &p1_);
    const ARCPARAMS arc{r, r, 0, 0};
    GpiSetArcParams(hps, &arc);
    GpiFullArc(hps, filled_ ? DRO_FILL : DRO_OUTLINE, MAKEFIXED(1, 0));
}

IRectangle CircleBase::boundingRect() const {
    const std::int32_t r = diameter_ / 2;
    return IRectangle(wrapSub(p1_.x(), r), wrapSub(p1_.y(), r), wrapAdd(p1_.x(), r), wrapAdd(p1_.y(), r));
}

void CircleBase::includeWrittenPoints(IPoint& low, IPoint& high) const { include(p1_, low, high); }

void CircleBase::recalc() {
    // The distances wrap like the sums that made the points: a circle keeps its size wherever it moves,
    // and one read next to the coordinate limits keeps the diameter it was written with.
    const std::int64_t ax = std::llabs(static_cast<std::int64_t>(wrapSub(p1_.x(), p2_.x())));
    const std::int64_t ay = std::llabs(static_cast<std::int64_t>(wrapSub(p1_.y(), p2_.y())));
    diameter_ = static_cast<std::int32_t>(std::min<std::int64_t>(2 * std::max(ax, ay), kMaxDiameter));
}
