#pragma once
// A filled circle, a disc.
#include "model/CircleBase.h"

class DiskObject : public CircleBase {
public:
    DiskObject();
    DiskObject(const IPoint& centre, std::int32_t d);

    std::unique_ptr<PictureObject> clone() const override;
};
