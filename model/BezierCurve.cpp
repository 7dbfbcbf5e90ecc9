#include "model/BezierCurve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "model/PropertyEditor.h"

namespace {
constexpr unsigned long kKindName = 4311;

// trunc of the distance between two points. The squares and their sum are exact for differences of any
// two 32-bit coordinates (each square below 2^64, the sum in a 64-bit mantissa where there is one).
std::int64_t truncatedDistance(const IPoint& a, const IPoint& b) {
    const std::int64_t dx = static_cast<std::int64_t>(b.x()) - a.x();
    const std::int64_t dy = static_cast<std::int64_t>(b.y()) - a.y();
    const auto ux = static_cast<std::uint64_t>(dx < 0 ? -dx : dx);
    const auto uy = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
    const long double sum = static_cast<long double>(ux * ux) + static_cast<long double>(uy * uy);
    return static_cast<std::int64_t>(std::sqrt(sum));
}

std::int64_t exactPolygonLength(const IPoint& p1, const IPoint& control, const IPoint& p2) {
    return truncatedDistance(p1, control) + truncatedDistance(control, p2);
}

// One coordinate of a*(1 - t) + b*t, in floating point, truncated toward zero.
std::int32_t between(std::int32_t a, std::int32_t b, double t) {
    return truncToInt32(static_cast<double>(a) * (1.0 - t) + static_cast<double>(b) * t);
}

IPoint between(const IPoint& a, const IPoint& b, double t) {
    return IPoint(between(a.x(), b.x(), t), between(a.y(), b.y(), t));
}
}  // namespace

BezierCurve::BezierCurve() { setKindNameId(kKindName); }

BezierCurve::BezierCurve(const IPoint& start, const IPoint& control, const IPoint& end,
                         std::int32_t plotPoints)
    : TwoPointObject(start, end), control_(control), plotPoints_(plotPoints) {
    setKindNameId(kKindName);
    recalc();
}

std::unique_ptr<PictureObject> BezierCurve::clone() const {
    return std::make_unique<BezierCurve>(p1_, control_, p2_, plotPoints_);
}

void BezierCurve::draw(IPresSpaceHandle hps) {
    GpiMove(hps, &p1_);
    // The polyline goes to the presentation space a few dozen points at a time rather than point by
    // point: a window's surface is locked and told what changed once per call.
    std::array<IPoint, 64> points;
    std::size_t count = 0;
    // At least one step, and t grows by a positive step every pass: the loop always ends.
    const std::int32_t n = drawSteps_ > 0 ? drawSteps_ : 1;
    const double step = 1.0 / n;
    double t = 0.0;
    do {
        // de Casteljau on integer points: each level is truncated before the next is formed.
        const IPoint b1 = between(p1_, control_, t);
        const IPoint b2 = between(control_, p2_, t);
        points[count++] = between(b1, b2, t);
        if (count == points.size()) {
            GpiPolyLine(hps, static_cast<LONG>(count), points.data());
            count = 0;
        }
        t += step;
    } while (t <= 1.0);
    points[count++] = p2_;
    GpiPolyLine(hps, static_cast<LONG>(count), points.data());
}

IRectangle BezierCurve::boundingRect() const {
    const std::int32_t minX = std::min({p1_.x(), control_.x(), p2_.x()});
    const std::int32_t minY = std::min({p1_.y(), control_.y(), p2_.y()});
    const std::int32_t maxX = std::max({p1_.x(), control_.x(), p2_.x()});
    const std::int32_t maxY = std::max({p1_.y(), control_.y(), p2_.y()});
    return IRectangle(wrapSub(minX, 1), wrapSub(minY, 1), wrapAdd(maxX, 1), wrapAdd(maxY, 1));
}

void BezierCurve::moveBy(const IPoint& offset) {
    control_ += offset;
    TwoPointObject::moveBy(offset);
}

bool BezierCurve::editProperties(IWindow* owner) {
    PropertyEditor* editor = propertyEditor();
    return editor ? editor->editBezier(*this, owner) : false;
}

void BezierCurve::recalc() {
    const std::int64_t length = exactPolygonLength(p1_, control_, p2_);
    drawSteps_ = static_cast<std::int32_t>(std::min<std::int64_t>(length / 10, kMaxDrawSteps));
}

namespace {

std::int64_t distance(std::int32_t a, std::int32_t b) {
    const std::int64_t d = static_cast<std::int64_t>(a) - b;
    return d < 0 ? -d : d;
}

bool controlWithinReach(const IPoint& from, const IPoint& control) {
    return distance(control.x(), from.x()) <= BezierCurve::kLatexControlReach &&
           distance(control.y(), from.y()) <= BezierCurve::kLatexControlReach;
}

std::int64_t bend(std::int32_t start, std::int32_t control, std::int32_t end) {
    const std::int64_t b = static_cast<std::int64_t>(start) + end - 2 * static_cast<std::int64_t>(control);
    return b < 0 ? -b : b;
}

}  // namespace

BezierCurve::LatexOrder BezierCurve::latexOrder() const {
    // The bend is the same either way round.
    if (bend(p1_.x(), control_.x(), p2_.x()) > kLatexBendReach ||
        bend(p1_.y(), control_.y(), p2_.y()) > kLatexBendReach)
        return LatexOrder::outOfReach;
    if (controlWithinReach(p1_, control_)) return LatexOrder::asStands;
    if (controlWithinReach(p2_, control_)) return LatexOrder::reversed;
    return LatexOrder::outOfReach;
}

IPoint BezierCurve::controlPoint() const { return control_; }

void BezierCurve::includeWrittenPoints(IPoint& low, IPoint& high) const {
    TwoPointObject::includeWrittenPoints(low, high);
    include(controlPoint(), low, high);
}

std::int32_t BezierCurve::pointCount() const { return plotPoints_; }

void BezierCurve::startAt(const IPoint& p) {
    p1_ = p;
    p2_ = p;
    control_ = p;
    recalc();
}

void BezierCurve::setControlPoint(const IPoint& p) {
    control_ = p;
    recalc();
}

void BezierCurve::setPointCount(std::int32_t n) {
    plotPoints_ = n;
    recalc();
}

std::int32_t BezierCurve::controlPolygonLength() const {
    return static_cast<std::int32_t>(std::min<std::int64_t>(exactPolygonLength(p1_, control_, p2_),
                                                            std::numeric_limits<std::int32_t>::max()));
}
