#pragma once
// An object placed by two points. The points are kept as given (p1 may lie right of or above p2); every
// change of them ends with recalc, so the fields a kind derives from them always agree.
#include "model/PictureObject.h"

class TwoPointObject : public PictureObject {
public:
    TwoPointObject() = default;
    TwoPointObject(const IPoint& p1, const IPoint& p2);

    std::unique_ptr<PictureObject> clone() const override;
    // The rectangle of the two points grown by 2 units on every side.
    IRectangle boundingRect() const override;
    void moveBy(const IPoint& offset) override;

    virtual IPoint firstPoint() const;
    virtual IPoint secondPoint() const;
    // A box writes its corner, whose coordinates are those of its two points, an oval its first point.
    void includeWrittenPoints(IPoint& low, IPoint& high) const override;
    virtual void setPoints(const IPoint& first, const IPoint& second);
    virtual void setFirstPoint(const IPoint& point);
    virtual void setSecondPoint(const IPoint& point);

protected:
    IPoint p1_;
    IPoint p2_;
};
