#pragma once
// One quarter of an oval, on the side the pointer was dragged to.
#include "model/OvalObject.h"

class QuarterOval : public OvalObject {
public:
    QuarterOval() = default;
    QuarterOval(const IPoint& center, std::int32_t width, std::int32_t height, const IString& part);

    std::unique_ptr<PictureObject> clone() const override;
    void recalc() override;
};
