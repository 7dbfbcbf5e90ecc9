#pragma once
// The top or bottom half of an oval, on the side the pointer was dragged to.
#include "model/OvalObject.h"

class HalfOvalTB : public OvalObject {
public:
    HalfOvalTB() = default;
    HalfOvalTB(const IPoint& center, std::int32_t width, std::int32_t height, const IString& part);

    std::unique_ptr<PictureObject> clone() const override;
    void recalc() override;
};
