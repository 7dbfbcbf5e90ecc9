#pragma once
// What circles and discs share: the first point is the centre, the second any point that sets the size;
// the diameter is twice the larger distance between them along an axis, at most 150 units.
#include "model/TwoPointObject.h"

class CircleBase : public TwoPointObject {
public:
    std::unique_ptr<PictureObject> clone() const override;
    void draw(IPresSpaceHandle hps) override;
    void writeTeX(std::ostream& out, const IPoint& origin) const override;
    // The circle's own square, not grown, whatever the second point.
    IRectangle boundingRect() const override;
    void recalc() override;
    // The centre only: the second point is not in the file.
    void includeWrittenPoints(IPoint& low, IPoint& high) const override;

    bool filled() const { return filled_ != 0; }
    std::int32_t diameter() const { return diameter_; }

    static constexpr std::int32_t kMaxDiameter = 150;

protected:
    explicit CircleBase(bool filled);
    // The second point lies trunc(d / 2) right of the centre.
    CircleBase(const IPoint& centre, std::int32_t d, bool filled);

    std::int32_t filled_;
    std::int32_t diameter_ = 0;
};
