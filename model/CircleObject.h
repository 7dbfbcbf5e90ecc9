/*
 * An outline circle, the unfilled kind of the shared circle code.
 */
#pragma once
// An outline circle.
#include "model/CircleBase.h"

class CircleObject : public CircleBase {
public:
    CircleObject();
    CircleObject(const IPoint& centre, std::int32_t d);

    std::unique_ptr<PictureObject> clone() const override;
};
