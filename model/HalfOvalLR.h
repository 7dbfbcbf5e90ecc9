#pragma once
// The left or right half of an oval, on the side the pointer was dragged to.
#include "model/OvalObject.h"

class HalfOvalLR : public OvalObject {
public:
    HalfOvalLR() = default;
    HalfOvalLR(const IPoint& center, std::int32_t width, std::int32_t height, const IString& part);

    std::unique_ptr<PictureObject> clone() const override;
    void recalc() override;
};
