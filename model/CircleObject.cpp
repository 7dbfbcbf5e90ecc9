/*
 * An outline circle: both constructors pass filled false to the shared circle code, and clone
 * rebuilds it from centre and diameter.
 */
#include "model/CircleObject.h"

namespace {
constexpr unsigned long kKindName = 4305;
}

CircleObject::CircleObject() : CircleBase(false) { setKindNameId(kKindName); }

CircleObject::CircleObject(const IPoint& centre, std::int32_t d) : CircleBase(centre, d, false) {
    setKindNameId(kKindName);
}

std::unique_ptr<PictureObject> CircleObject::clone() const {
    return std::make_unique<CircleObject>(p1_, diameter_);
}
