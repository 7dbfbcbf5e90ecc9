#include "model/OvalObject.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {
constexpr unsigned long kKindName = 4307;

std::int32_t toSide(int s, std::int32_t v) { return s < 0 ? wrapNeg(v) : v; }

// Doubled sizes past the 32-bit range keep the largest width rather than turning negative.
std::int32_t saturatedAbs(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(std::llabs(v), std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

OvalObject::OvalObject() { setKindNameId(kKindName); }

OvalObject::OvalObject(const IPoint& center, std::int32_t width, std::int32_t height, const IString& part)
    : center_(center), width_(width), height_(height), part_(part) {
    setKindNameId(kKindName);
    p1_ = center;
    const std::int32_t halfWidth = width / 2;
    const std::int32_t halfHeight = height / 2;
    p2_ = IPoint(part.includes('l') ? wrapSub(center.x(), halfWidth) : wrapAdd(center.x(), halfWidth),
                 part.includes('b') ? wrapSub(center.y(), halfHeight) : wrapAdd(center.y(), halfHeight));
}

std::unique_ptr<PictureObject> OvalObject::clone() const {
    return std::make_unique<OvalObject>(center_, width_, height_, part_);
}

std::pair<std::int64_t, std::int64_t> OvalObject::recalcShape() {
    center_ = p1_;
    // The differences wrap like the sums that made the points, so an oval keeps its size when moved.
    const std::int64_t w = 2 * static_cast<std::int64_t>(wrapSub(p2_.x(), p1_.x()));
    const std::int64_t h = 2 * static_cast<std::int64_t>(wrapSub(p2_.y(), p1_.y()));
    width_ = saturatedAbs(w);
    height_ = saturatedAbs(h);
    return {w, h};
}

void OvalObject::recalc() { recalcShape(); }

void OvalObject::draw(IPresSpaceHandle hps) {
    struct Quarters {
        const char* part;
        int count;
        int sides[4][2];
    };
    static constexpr Quarters table[] = {
        {"bl", 1, {{-1, -1}}},          {"br", 1, {{+1, -1}}},          {"tl", 1, {{-1, +1}}},
        {"tr", 1, {{+1, +1}}},          {"t", 2, {{-1, +1}, {+1, +1}}}, {"b", 2, {{-1, -1}, {+1, -1}}},
        {"l", 2, {{-1, +1}, {-1, -1}}}, {"r", 2, {{+1, +1}, {+1, -1}}},
    };
    static constexpr Quarters whole = {"", 4, {{+1, +1}, {-1, +1}, {+1, -1}, {-1, -1}}};

    // Whole strings only: a part such as "lt" is drawn as the whole oval.
    const Quarters* chosen = &whole;
    for (const Quarters& q : table) {
        if (part_ == q.part) {
            chosen = &q;
            break;
        }
    }
    // Up to eight primitives: one lock of a window's surface for them all.
    const GpiBatch batch(hps);
    for (int i = 0; i < chosen->count; ++i) drawQuarter(hps, chosen->sides[i][0], chosen->sides[i][1]);
}

void OvalObject::drawQuarter(IPresSpaceHandle hps, int sx, int sy) {
    const std::int32_t cx = center_.x();
    const std::int32_t cy = center_.y();
    const std::int32_t w = width_ / 2;
    const std::int32_t h = height_ / 2;
    const std::int32_t r = std::min(std::min(width_, height_) / 2, kMaxCornerRadius);
    const std::int32_t hx = wrapSub(w, r);
    const std::int32_t hy = wrapSub(h, r);

    const IPoint edgeY(cx, wrapAdd(cy, toSide(sy, h)));
    const IPoint edgeYEnd(wrapAdd(cx, toSide(sx, hx)), edgeY.y());
    GpiMove(hps, &edgeY);
    GpiLine(hps, &edgeYEnd);

    const IPoint edgeX(wrapAdd(cx, toSide(sx, w)), cy);
    const IPoint edgeXEnd(edgeX.x(), wrapAdd(cy, toSide(sy, hy)));
    const ARCPARAMS arc{r, r, 0, 0};
    GpiSetArcParams(hps, &arc);
    // The arc runs counter-clockwise, so it starts at the end of whichever half-edge it leaves from;
    // the line GpiPartialArc draws to its start then has length zero.
    const IPoint arcStart = sx == sy ? edgeXEnd : edgeYEnd;
    GpiMove(hps, &arcStart);
    const IPoint arcCentre(edgeYEnd.x(), edgeXEnd.y());
    int startDegrees;
    if (sx > 0)
        startDegrees = sy > 0 ? 0 : 270;
    else
        startDegrees = sy > 0 ? 90 : 180;
    GpiPartialArc(hps, &arcCentre, MAKEFIXED(1, 0), MAKEFIXED(startDegrees, 0), MAKEFIXED(90, 0));

    GpiMove(hps, &edgeX);
    GpiLine(hps, &edgeXEnd);
}

IRectangle OvalObject::boundingRect() const {
    const std::int32_t w = width_ / 2;
    const std::int32_t h = height_ / 2;
    std::int32_t x1 = wrapSub(center_.x(), 1);
    std::int32_t x2 = wrapAdd(center_.x(), 1);
    std::int32_t y1 = wrapSub(center_.y(), 1);
    std::int32_t y2 = wrapAdd(center_.y(), 1);
    // Single letters anywhere in the part count here, unlike in draw.
    if (!part_.includes('r')) x1 = wrapSub(x1, w);
    if (!part_.includes('l')) x2 = wrapAdd(x2, w);
    if (!part_.includes('t')) y1 = wrapSub(y1, h);
    if (!part_.includes('b')) y2 = wrapAdd(y2, h);
    return IRectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}
