#pragma once
// An arrow: a line on the vector slopes with a filled head at the second point.
#include "model/LineObject.h"

class VectorObject : public LineObject {
public:
    VectorObject();
    VectorObject(const IPoint& start, std::int32_t slopeX, std::int32_t slopeY, std::int32_t lineLength);

    std::unique_ptr<PictureObject> clone() const override;
    void draw(IPresSpaceHandle hps) override;
    void writeTeX(std::ostream& out, const IPoint& origin) const override;
};
