/*
 * Draws an arrow: first the line as LineObject draws it, then a filled triangle at the second
 * point, turned along the line. Both constructors set the slope table to the vector table.
 */
#include "model/VectorObject.h"

#include <cmath>

namespace {
constexpr unsigned long kKindName = 4302;
constexpr double kHeadLength = 20.0;
constexpr double kHeadHalfAngle = 0.35;
}  // namespace

VectorObject::VectorObject() {
    setKindNameId(kKindName);
    slopeTable_ = &vectorSlopeTable;
}

VectorObject::VectorObject(const IPoint& start, std::int32_t slopeX, std::int32_t slopeY,
                           std::int32_t lineLength)
    : LineObject(start, slopeX, slopeY, lineLength) {
    setKindNameId(kKindName);
    slopeTable_ = &vectorSlopeTable;
}

std::unique_ptr<PictureObject> VectorObject::clone() const {
    return std::make_unique<VectorObject>(p1_, slopeX_, slopeY_, lineLength_);
}

void VectorObject::draw(IPresSpaceHandle hps) {
    LineObject::draw(hps);

    // The angle is measured from the y axis (atan2 of dx over dy), so in corner the sine gives the
    // x part and the cosine the y part.
    const double dx = wrapSub(p2_.x(), p1_.x());
    const double dy = wrapSub(p2_.y(), p1_.y());
    // A vector of length zero has no direction; its head points up, so that drawing it twice in an
    // inverting mix erases it.
    const double angle = dx == 0.0 && dy == 0.0 ? 0.0 : std::atan2(dx, dy);
    auto corner = [&](double side) {
        return IPoint(truncToInt32(p2_.x() - kHeadLength * std::sin(side)),
                      truncToInt32(p2_.y() - kHeadLength * std::cos(side)));
    };
    // Each corner lies kHeadLength back from the tip, kHeadHalfAngle radians to either side;
    // repeating the tip closes the area.
    const IPoint head[4] = {p2_, corner(angle - kHeadHalfAngle), corner(angle + kHeadHalfAngle), p2_};
    GpiBeginArea(hps, BA_NOBOUNDARY | BA_ALTERNATE);
    GpiPolyLine(hps, 4, head);
    GpiEndArea(hps);
}
