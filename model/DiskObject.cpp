/*
 * A filled disc: both constructors pass filled true to the shared circle code, and clone rebuilds
 * it from centre and diameter.
 */
#include "model/DiskObject.h"

namespace {
constexpr unsigned long kKindName = 4306;
}

DiskObject::DiskObject() : CircleBase(true) { setKindNameId(kKindName); }

DiskObject::DiskObject(const IPoint& centre, std::int32_t d) : CircleBase(centre, d, true) {
    setKindNameId(kKindName);
}

std::unique_ptr<PictureObject> DiskObject::clone() const {
    return std::make_unique<DiskObject>(p1_, diameter_);
}
