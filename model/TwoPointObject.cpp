/*
 * Keeps an object's two points and calls recalc after each change: moving, or setting one or both
 * points. This lets a subclass rederive its own fields. The bounding rectangle and the written
 * points come straight from the points.
 */
#include "model/TwoPointObject.h"

#include <algorithm>

TwoPointObject::TwoPointObject(const IPoint& p1, const IPoint& p2) : p1_(p1), p2_(p2) {}

std::unique_ptr<PictureObject> TwoPointObject::clone() const {
    return std::make_unique<TwoPointObject>(p1_, p2_);
}

IRectangle TwoPointObject::boundingRect() const {
    // p1 (10, 5) and p2 (4, 20) give (2, 3) to (12, 22), using wrapping arithmetic.
    return IRectangle(wrapSub(std::min(p1_.x(), p2_.x()), 2), wrapSub(std::min(p1_.y(), p2_.y()), 2),
                      wrapAdd(std::max(p1_.x(), p2_.x()), 2), wrapAdd(std::max(p1_.y(), p2_.y()), 2));
}

void TwoPointObject::moveBy(const IPoint& offset) {
    p1_ += offset;
    p2_ += offset;
    recalc();
}

IPoint TwoPointObject::firstPoint() const { return p1_; }

IPoint TwoPointObject::secondPoint() const { return p2_; }

void TwoPointObject::includeWrittenPoints(IPoint& low, IPoint& high) const {
    include(firstPoint(), low, high);
    include(secondPoint(), low, high);
}

void TwoPointObject::setPoints(const IPoint& first, const IPoint& second) {
    p1_ = first;
    p2_ = second;
    recalc();
}

void TwoPointObject::setFirstPoint(const IPoint& point) {
    p1_ = point;
    recalc();
}

void TwoPointObject::setSecondPoint(const IPoint& point) {
    p2_ = point;
    recalc();
}
