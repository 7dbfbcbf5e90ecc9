#include "platform/core/PresSpace.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/core/Int32Math.h"

namespace {

constexpr FIXED kOne = 65536;
// Pixels a primitive may reach beyond its geometry: the pen and rounding.
constexpr std::int64_t kPenMargin = 2;

long double fixedToReal(FIXED f) { return static_cast<long double>(f) / 65536.0L; }

std::int32_t saturateToInt32(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// trunc(v * f / 65536 + t) for a 16.16 factor f, exactly, in integers: every coordinate of every primitive
// passes through here, and the extended-precision conversions it replaces are slow on common processors.
// |v * f| < 2^62 and |t * 65536| < 2^47, so the sum cannot overflow 64 bits.
std::int32_t scaledByFixed(std::int32_t v, FIXED f, std::int32_t t) {
    return saturateToInt32((std::int64_t(v) * f + std::int64_t(t) * 65536) / 65536);
}

// cos and sin of an angle in fixed-point degrees; exact on the quadrant angles that ovals use, so that
// a quarter arc starts on the very unit its straight edge ends on.
void unitVector(std::int64_t fixedDegrees, long double& c, long double& s) {
    constexpr std::int64_t quarter = 90LL * kOne;
    if (fixedDegrees % quarter == 0) {
        const std::int64_t q = ((fixedDegrees / quarter) % 4 + 4) % 4;
        static constexpr long double cosQ[4] = {1, 0, -1, 0};
        static constexpr long double sinQ[4] = {0, 1, 0, -1};
        c = cosQ[q];
        s = sinQ[q];
        return;
    }
    const long double rad =
        static_cast<long double>(fixedDegrees) / 65536.0L * 3.14159265358979323846264338L / 180.0L;
    c = std::cos(rad);
    s = std::sin(rad);
}

// trunc(|p * multiplier * scale|) for an arc parameter p, a 16.16 multiplier and a scale in 2^-32 units,
// exactly, in integers: the radius in device units that the extended-precision product gave, without its
// cost on every arc. |p * multiplier| < 2^62 and |scale| < 2^50, so the product fits 128 bits.
std::int32_t scaledRadius(LONG p, FIXED multiplier, std::int64_t scale) {
    __int128 v = static_cast<__int128>(std::int64_t(p) * multiplier) * scale;
    if (v < 0) v = -v;
    v >>= 48;
    return v > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                        : static_cast<std::int32_t>(v);
}

// trunc(v * m / 2^32 + t / 2^32) for a scale m and an offset t in 2^-32 units: toDevice on a surface
// whose pixels are finer than the window's.
std::int32_t scaledBy32(std::int32_t v, std::int64_t m, __int128 t) {
    const __int128 x = static_cast<__int128>(v) * m + t;
    const __int128 q = x >= 0 ? x >> 32 : -((-x) >> 32);
    return q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(q);
}

// Window pixels to device pixels at a 16.16 scale (at least one): window pixel w owns the device pixels
// from floor(w * scale) up to the next window pixel's first. The window pixels share the device pixels out
// among themselves, none twice and none left over, and a window pixel's point is drawn on its first
// device pixel (the transform truncates), so that a line on a pixel and a fill of it meet.
std::int64_t firstDevicePixel(std::int64_t w, FIXED scale) {
    const std::int64_t x = w * scale;
    return x >= 0 ? x / kOne : -((-x + kOne - 1) / kOne);
}
// The window pixel that owns device pixel d: the last w whose first device pixel is at or before d.
std::int64_t windowOf(std::int64_t d, FIXED scale) {
    // w * scale < (d + 1) * 65536, so w = ceil((d + 1) * 65536 / scale) - 1.
    const std::int64_t x = (d + 1) * kOne;
    const std::int64_t ceil = x >= 0 ? (x + scale - 1) / scale : -((-x) / scale);
    return ceil - 1;
}

// Whether fixed-point degrees lie on an axis, where cos and sin are -1, 0 or 1.
bool onAxis(std::int64_t fixedDegrees) { return fixedDegrees % (90LL * kOne) == 0; }

// Model-unit offset r * v, added to a coordinate with saturation instead of wrap-around.
std::int32_t offsetBy(std::int32_t base, long double r, long double v) {
    return truncToInt32(static_cast<long double>(base) + std::truncl(r * v));
}

}  // namespace

// --- the base's semantics ---

void PresSpace::setFont(const IString& face, int points) {
    fontFace_ = face;
    fontPoints_ = points;
}

std::int32_t PresSpace::fontPixelSize() const {
    const std::int32_t pixels = scale_ == kOne ? scaledByFixed(fontUnitSize(), transform_.fxM22, 0)
                                               : scaledBy32(fontUnitSize(), deviceM22_, 0);
    return pixels < 1 ? 1 : pixels;
}

void PresSpace::setDeviceScale(FIXED scale) {
    scale_ = scale > 0 ? scale : kOne;
    updateDeviceFactors();
    if (windowClip_) {
        const IRectangle w = *windowClip_;
        clip_ = IRectangle(saturateToInt32(firstDevicePixel(w.minX(), scale_)),
                           saturateToInt32(firstDevicePixel(w.minY(), scale_)),
                           saturateToInt32(firstDevicePixel(std::int64_t(w.maxX()) + 1, scale_) - 1),
                           saturateToInt32(firstDevicePixel(std::int64_t(w.maxY()) + 1, scale_) - 1));
    }
}

void PresSpace::updateDeviceFactors() {
    deviceM11_ = std::int64_t(transform_.fxM11) * scale_;
    deviceM22_ = std::int64_t(transform_.fxM22) * scale_;
    deviceM31_ = static_cast<__int128>(std::int64_t(transform_.lM31) * scale_) * kOne;
    deviceM32_ = static_cast<__int128>(std::int64_t(transform_.lM32) * scale_) * kOne;
}

std::int32_t PresSpace::fontUnitSize() const {
    const std::int32_t units = saturateToInt32(static_cast<std::int64_t>(fontPoints_) * 4 / 3);
    return units < 1 ? 1 : units;
}

IPoint PresSpace::toDevice(const IPoint& p) const {
    if (scale_ == kOne)
        return {scaledByFixed(p.x(), transform_.fxM11, transform_.lM31),
                scaledByFixed(p.y(), transform_.fxM22, transform_.lM32)};
    return {scaledBy32(p.x(), deviceM11_, deviceM31_), scaledBy32(p.y(), deviceM22_, deviceM32_)};
}

void PresSpace::move(const IPoint& p) {
    if (inArea_ && area_.size() > 1) {
        followScale();
        // A move closes the figure so far; the area goes on with a new one from here.
        std::vector<IPoint> device;
        device.reserve(area_.size());
        for (const IPoint& v : area_) device.push_back(toDevice(v));
        noteDrawn(device);
        devPolygon(device);
    }
    if (inArea_) area_.assign(1, p);
    current_ = p;
}

void PresSpace::line(const IPoint& p) {
    if (inArea_) {
        if (area_.empty() || area_.back() != p) area_.push_back(p);
    } else {
        followScale();
        const IPoint from = toDevice(current_), to = toDevice(p);
        noteDrawn(from.x(), from.y(), to.x(), to.y(), kPenMargin);
        devLine(from, to);
    }
    current_ = p;
}

// Collects lines, with the bounds they reach, and hands them to the surface a few hundred at a time: few
// enough that a surface's lock is never held long, many enough that its cost per call disappears.
class PresSpace::LineBatch {
public:
    explicit LineBatch(PresSpace& ps) : ps_(ps) {}
    ~LineBatch() { flush(); }
    LineBatch(const LineBatch&) = delete;
    LineBatch& operator=(const LineBatch&) = delete;

    void add(const IPoint& from, const IPoint& to) {
        ends_[2 * count_] = from;
        ends_[2 * count_ + 1] = to;
        x1_ = std::min<std::int64_t>({x1_, from.x(), to.x()});
        y1_ = std::min<std::int64_t>({y1_, from.y(), to.y()});
        x2_ = std::max<std::int64_t>({x2_, from.x(), to.x()});
        y2_ = std::max<std::int64_t>({y2_, from.y(), to.y()});
        if (++count_ == kLines) flush();
    }

    void flush() {
        if (count_ == 0) return;
        // The union of each line's bounds with the pen margin, as line() notes them one by one.
        ps_.noteDrawn(x1_, y1_, x2_, y2_, kPenMargin);
        ps_.devLines(ends_, count_);
        count_ = 0;
        x1_ = y1_ = std::numeric_limits<std::int64_t>::max();
        x2_ = y2_ = std::numeric_limits<std::int64_t>::min();
    }

private:
    static constexpr std::size_t kLines = 256;
    PresSpace& ps_;
    IPoint ends_[2 * kLines];
    std::size_t count_ = 0;
    std::int64_t x1_ = std::numeric_limits<std::int64_t>::max(), y1_ = x1_;
    std::int64_t x2_ = std::numeric_limits<std::int64_t>::min(), y2_ = x2_;
};

void PresSpace::devLines(const IPoint* ends, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) devLine(ends[2 * i], ends[2 * i + 1]);
}

void PresSpace::polyLine(const IPoint* points, LONG count) {
    if (inArea_ || count <= 0) {
        for (LONG i = 0; i < count; ++i) line(points[i]);
        return;
    }
    followScale();
    LineBatch batch(*this);
    IPoint from = toDevice(current_);
    for (LONG i = 0; i < count; ++i) {
        const IPoint to = toDevice(points[i]);
        batch.add(from, to);
        from = to;
    }
    current_ = points[count - 1];
}

void PresSpace::polyLineDisjoint(const IPoint* points, LONG count) {
    if (inArea_) {
        for (LONG i = 0; i + 1 < count; i += 2) {
            move(points[i]);
            line(points[i + 1]);
        }
        if (count % 2 != 0) move(points[count - 1]);
        return;
    }
    followScale();
    {
        LineBatch batch(*this);
        for (LONG i = 0; i + 1 < count; i += 2) batch.add(toDevice(points[i]), toDevice(points[i + 1]));
    }
    if (count > 0) current_ = points[count - 1];
}

void PresSpace::box(LONG control, const IPoint& corner) {
    // A filled box covers its outline, so outline-and-fill is the fill alone; this also keeps XOR
    // drawing from cancelling the edge.
    const bool fill = control == DRO_FILL || control == DRO_OUTLINEFILL;
    followScale();
    const IPoint a = toDevice(current_), b = toDevice(corner);
    noteDrawn(a.x(), a.y(), b.x(), b.y(), kPenMargin);
    devBox(a, b, fill);
}

void PresSpace::beginArea(ULONG options) {
    inArea_ = true;
    areaOptions_ = options;
    area_.assign(1, current_);
}

void PresSpace::endArea() {
    if (!inArea_) return;
    inArea_ = false;
    if (area_.size() < 2) {
        area_.clear();
        return;
    }
    followScale();
    std::vector<IPoint> device;
    device.reserve(area_.size());
    for (const IPoint& v : area_) device.push_back(toDevice(v));
    area_.clear();
    noteDrawn(device);
    devPolygon(device);
    if (areaOptions_ & BA_BOUNDARY) {
        for (std::size_t i = 0; i < device.size(); ++i) devLine(device[i], device[(i + 1) % device.size()]);
    }
}

void PresSpace::fullArc(LONG control, FIXED multiplier) {
    followScale();
    const std::int32_t rx = scaledRadius(arc_.lP, multiplier, deviceM11_);
    const std::int32_t ry = scaledRadius(arc_.lQ, multiplier, deviceM22_);
    const bool fill = control == DRO_FILL || control == DRO_OUTLINEFILL;
    const IPoint c = toDevice(current_);
    noteDrawn(std::int64_t(c.x()) - rx, std::int64_t(c.y()) - ry, std::int64_t(c.x()) + rx,
              std::int64_t(c.y()) + ry, kPenMargin);
    devEllipse(c, rx, ry, fill);
}

void PresSpace::partialArc(const IPoint& centre, FIXED multiplier, FIXED startAngle, FIXED sweepAngle) {
    const long double m = fixedToReal(multiplier);
    const long double px = std::fabs(arc_.lP * m);
    const long double qy = std::fabs(arc_.lQ * m);

    const std::int64_t endAngle = static_cast<std::int64_t>(startAngle) + sweepAngle;
    IPoint start, end;
    if (onAxis(startAngle) && onAxis(endAngle)) {
        // The quarter arcs of ovals: r * cos and r * sin are 0 or trunc(+-r), the same in integers.
        const auto whole = [](LONG p, FIXED f) {
            const std::int64_t v = std::int64_t(p) * f;
            return (v < 0 ? -v : v) / kOne;
        };
        const std::int64_t rx = whole(arc_.lP, multiplier), ry = whole(arc_.lQ, multiplier);
        const auto at = [&](std::int64_t degrees) {
            static constexpr int cosQ[4] = {1, 0, -1, 0};
            static constexpr int sinQ[4] = {0, 1, 0, -1};
            const std::int64_t q = ((degrees / (90LL * kOne)) % 4 + 4) % 4;
            return IPoint(saturateToInt32(centre.x() + cosQ[q] * rx),
                          saturateToInt32(centre.y() + sinQ[q] * ry));
        };
        start = at(startAngle);
        end = at(endAngle);
    } else {
        long double c, s;
        unitVector(startAngle, c, s);
        start = IPoint(offsetBy(centre.x(), px, c), offsetBy(centre.y(), qy, s));
        unitVector(endAngle, c, s);
        end = IPoint(offsetBy(centre.x(), px, c), offsetBy(centre.y(), qy, s));
    }

    line(start);
    if (inArea_) {
        if (area_.back() != end) area_.push_back(end);
    } else {
        followScale();
        const std::int32_t rx = scaledRadius(arc_.lP, multiplier, deviceM11_);
        const std::int32_t ry = scaledRadius(arc_.lQ, multiplier, deviceM22_);
        const IPoint c = toDevice(centre);
        noteDrawn(std::int64_t(c.x()) - rx, std::int64_t(c.y()) - ry, std::int64_t(c.x()) + rx,
                  std::int64_t(c.y()) + ry, kPenMargin);
        devArc(c, rx, ry, static_cast<double>(fixedToReal(startAngle)),
               static_cast<double>(fixedToReal(sweepAngle)));
    }
    current_ = end;
}

void PresSpace::queryTextBox(const IString& text, IPoint* points, LONG count) {
    // Measured in model units, not in device units divided back: a font a few pixels high at a small
    // zoom rounds its measures coarsely, and what a picture file holds must not depend on the zoom.
    const DeviceTextBox box = unitTextBox(text, fontUnitSize());
    const IPoint all[TXTBOX_COUNT] = {box.topLeft, box.bottomLeft, box.topRight, box.bottomRight, box.concat};
    if (count > TXTBOX_COUNT) count = TXTBOX_COUNT;
    for (LONG i = 0; i < count; ++i) points[i] = all[i];
}

void PresSpace::charStringAt(const IPoint& p, const IString& text) {
    followScale();
    const IPoint start = toDevice(p);
    const std::int32_t size = fontPixelSize();
    const DeviceTextBox box = devTextBox(text, size);
    // Glyphs may overhang their box a little; a quarter em covers it.
    noteDrawn(std::int64_t(start.x()) + box.bottomLeft.x(), std::int64_t(start.y()) + box.bottomLeft.y(),
              std::int64_t(start.x()) + box.topRight.x(), std::int64_t(start.y()) + box.topRight.y(),
              size / 4 + kPenMargin);
    devText(start, text);
    IPoint concat[TXTBOX_COUNT];
    queryTextBox(text, concat, TXTBOX_COUNT);
    current_ = IPoint(saturateToInt32(std::int64_t(p.x()) + concat[TXTBOX_CONCAT].x()),
                      saturateToInt32(std::int64_t(p.y()) + concat[TXTBOX_CONCAT].y()));
}

void PresSpace::intersectClipRect(const IRectangle& windowPixels) {
    IRectangle r = windowPixels;
    if (windowClip_) {
        r = IRectangle(std::max(r.minX(), windowClip_->minX()), std::max(r.minY(), windowClip_->minY()),
                       std::min(r.maxX(), windowClip_->maxX()), std::min(r.maxY(), windowClip_->maxY()));
    }
    windowClip_ = r;
    clip_ = r;
    // Every device pixel of the window pixels, corners included.
    setDeviceScale(devScale());
}

void PresSpace::fillRect(const IRectangle& windowPixels, LONG colour) {
    if (windowPixels.isEmpty()) return;
    followScale();
    IRectangle devicePixels = windowPixels;
    if (scale_ != kOne)
        devicePixels = IRectangle(saturateToInt32(firstDevicePixel(windowPixels.minX(), scale_)),
                                  saturateToInt32(firstDevicePixel(windowPixels.minY(), scale_)),
                                  saturateToInt32(firstDevicePixel(windowPixels.maxX(), scale_)),
                                  saturateToInt32(firstDevicePixel(windowPixels.maxY(), scale_)));
    noteDrawn(devicePixels.minX(), devicePixels.minY(), std::int64_t(devicePixels.maxX()) - 1,
              std::int64_t(devicePixels.maxY()) - 1, 0);
    devFillRect(devicePixels, colour);
}

std::unique_ptr<InvertImage> PresSpace::recordInverted(const std::function<void(PresSpace&)>&, std::int64_t) {
    return nullptr;
}

void PresSpace::invertImage(const InvertImage& image, const IPoint& deviceOffset) {
    if (image.bounds.isEmpty()) return;
    const std::int64_t dx = deviceOffset.x(), dy = deviceOffset.y();
    noteDrawn(image.bounds.minX() + dx, image.bounds.minY() + dy, std::int64_t(image.bounds.maxX()) - 1 + dx,
              std::int64_t(image.bounds.maxY()) - 1 + dy, 0);
    devInvertImage(image, deviceOffset);
}

void PresSpace::copyStateTo(PresSpace& other) const {
    other.transform_ = transform_;
    other.setDeviceScale(scale_);
    other.fontFace_ = fontFace_;
    other.fontPoints_ = fontPoints_;
    other.color_ = color_;
    other.mix_ = mix_;
    other.lineType_ = lineType_;
    other.arc_ = arc_;
}

void PresSpace::DeviceBounds::include(const DeviceBounds& b) {
    if (b.isEmpty()) return;
    if (isEmpty()) {
        *this = b;
        return;
    }
    x1 = std::min(x1, b.x1), y1 = std::min(y1, b.y1), x2 = std::max(x2, b.x2), y2 = std::max(y2, b.y2);
}

void PresSpace::noteDrawn(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb,
                          std::int64_t margin) {
    primitive_ = DeviceBounds{std::min(xa, xb) - margin, std::min(ya, yb) - margin, std::max(xa, xb) + margin,
                              std::max(ya, yb) + margin};
    drawn_.include(primitive_);
}

void PresSpace::noteDrawn(const std::vector<IPoint>& points) {
    if (points.empty()) {
        primitive_ = DeviceBounds();
        return;
    }
    std::int64_t x1 = points[0].x(), y1 = points[0].y(), x2 = x1, y2 = y1;
    for (const IPoint& p : points) {
        x1 = std::min<std::int64_t>(x1, p.x()), y1 = std::min<std::int64_t>(y1, p.y());
        x2 = std::max<std::int64_t>(x2, p.x()), y2 = std::max<std::int64_t>(y2, p.y());
    }
    noteDrawn(x1, y1, x2, y2, kPenMargin);
}

IRectangle PresSpace::deviceBoundaryData() const {
    if (drawn_.isEmpty()) return IRectangle();
    // Inclusive pixel bounds to an exclusive rectangle, kept inside the 32-bit range.
    return IRectangle(saturateToInt32(drawn_.x1), saturateToInt32(drawn_.y1), saturateToInt32(drawn_.x2 + 1),
                      saturateToInt32(drawn_.y2 + 1));
}

IRectangle PresSpace::boundaryData() const {
    if (scale_ == kOne || drawn_.isEmpty()) return deviceBoundaryData();
    // Every window pixel that owns a touched device pixel.
    return IRectangle(saturateToInt32(windowOf(drawn_.x1, scale_)), saturateToInt32(windowOf(drawn_.y1, scale_)),
                      saturateToInt32(windowOf(drawn_.x2, scale_) + 1),
                      saturateToInt32(windowOf(drawn_.y2, scale_) + 1));
}

// --- the Gpi calls ---

BOOL GpiMove(HPS hps, const IPoint* point) {
    if (!hps || !point) return false;
    hps->move(*point);
    return true;
}

LONG GpiLine(HPS hps, const IPoint* point) {
    if (!hps || !point) return GPI_ERROR;
    hps->line(*point);
    return GPI_OK;
}

LONG GpiPolyLine(HPS hps, LONG count, const IPoint* points) {
    if (!hps || count < 0 || (count > 0 && !points)) return GPI_ERROR;
    hps->polyLine(points, count);
    return GPI_OK;
}

LONG GpiPolyLineDisjoint(HPS hps, LONG count, const IPoint* points) {
    if (!hps || count < 0 || (count > 0 && !points)) return GPI_ERROR;
    hps->polyLineDisjoint(points, count);
    return GPI_OK;
}

LONG GpiBox(HPS hps, LONG control, const IPoint* corner, LONG, LONG) {
    if (!hps || !corner) return GPI_ERROR;
    hps->box(control, *corner);
    return GPI_OK;
}

BOOL GpiBeginArea(HPS hps, ULONG options) {
    if (!hps) return false;
    hps->beginArea(options);
    return true;
}

LONG GpiEndArea(HPS hps) {
    if (!hps) return GPI_ERROR;
    hps->endArea();
    return GPI_OK;
}

BOOL GpiSetArcParams(HPS hps, const ARCPARAMS* params) {
    if (!hps || !params) return false;
    hps->setArcParams(*params);
    return true;
}

BOOL GpiQueryArcParams(HPS hps, ARCPARAMS* params) {
    if (!hps || !params) return false;
    *params = hps->arcParams();
    return true;
}

LONG GpiFullArc(HPS hps, LONG control, FIXED multiplier) {
    if (!hps) return GPI_ERROR;
    hps->fullArc(control, multiplier);
    return GPI_OK;
}

LONG GpiPartialArc(HPS hps, const IPoint* centre, FIXED multiplier, FIXED startAngle, FIXED sweepAngle) {
    if (!hps || !centre) return GPI_ERROR;
    hps->partialArc(*centre, multiplier, startAngle, sweepAngle);
    return GPI_OK;
}

BOOL GpiQueryTextBox(HPS hps, LONG length, const char* text, LONG count, IPoint* points) {
    if (!hps || length < 0 || (length > 0 && !text) || count < 0 || (count > 0 && !points)) return false;
    hps->queryTextBox(IString(text ? text : "", static_cast<std::size_t>(length)), points, count);
    return true;
}

LONG GpiCharStringAt(HPS hps, const IPoint* point, LONG length, const char* text) {
    if (!hps || !point || length < 0 || (length > 0 && !text)) return GPI_ERROR;
    hps->charStringAt(*point, IString(text ? text : "", static_cast<std::size_t>(length)));
    return GPI_OK;
}

BOOL GpiSetColor(HPS hps, LONG colour) {
    if (!hps) return false;
    hps->setColor(colour);
    return true;
}

LONG GpiQueryColor(HPS hps) { return hps ? hps->color() : GPI_ERROR; }

BOOL GpiSetMix(HPS hps, LONG mix) {
    if (!hps) return false;
    hps->setMix(mix);
    return true;
}

LONG GpiQueryMix(HPS hps) { return hps ? hps->mix() : GPI_ERROR; }

BOOL GpiSetLineType(HPS hps, LONG lineType) {
    if (!hps) return false;
    hps->setLineType(lineType);
    return true;
}

LONG GpiQueryLineType(HPS hps) { return hps ? hps->lineType() : GPI_ERROR; }

BOOL GpiQueryCurrentPosition(HPS hps, IPoint* point) {
    if (!hps || !point) return false;
    *point = hps->currentPosition();
    return true;
}

BOOL GpiScale(HPS hps, MATRIXLF* matrix, LONG options, const FIXED* scale, const IPoint* centre) {
    if (!hps || !matrix || !scale || !centre || options != TRANSFORM_REPLACE) return false;
    MATRIXLF m;
    m.fxM11 = scale[0];
    m.fxM22 = scale[1];
    // Scaling about the centre keeps the centre where it is.
    m.lM31 = truncToInt32(centre->x() - centre->x() * fixedToReal(scale[0]));
    m.lM32 = truncToInt32(centre->y() - centre->y() * fixedToReal(scale[1]));
    *matrix = m;
    return true;
}

namespace {
// The nine elements in their documented order.
constexpr std::int32_t MATRIXLF::*kElements[9] = {&MATRIXLF::fxM11, &MATRIXLF::fxM12, &MATRIXLF::lM13,
                                                  &MATRIXLF::fxM21, &MATRIXLF::fxM22, &MATRIXLF::lM23,
                                                  &MATRIXLF::lM31,  &MATRIXLF::lM32,  &MATRIXLF::lM33};
}  // namespace

BOOL GpiSetModelTransformMatrix(HPS hps, LONG count, const MATRIXLF* matrix, LONG options) {
    if (!hps || count < 0 || count > 9 || (count > 0 && !matrix) || options != TRANSFORM_REPLACE)
        return false;
    // Elements beyond `count` keep their identity values.
    MATRIXLF m;
    for (LONG i = 0; i < count; ++i) m.*kElements[i] = matrix->*kElements[i];
    hps->setModelTransform(m);
    return true;
}

BOOL GpiQueryModelTransformMatrix(HPS hps, LONG count, MATRIXLF* matrix) {
    if (!hps || count < 0 || count > 9 || (count > 0 && !matrix)) return false;
    const MATRIXLF& m = hps->modelTransform();
    for (LONG i = 0; i < count; ++i) matrix->*kElements[i] = m.*kElements[i];
    return true;
}

BOOL WinFillRect(HPS hps, const IRectangle* rect, LONG colour) {
    if (!hps || !rect) return false;
    hps->fillRect(*rect, colour);
    return true;
}

BOOL GpiIntersectClipRectangle(HPS hps, const IRectangle* windowPixels) {
    if (!hps || !windowPixels) return false;
    hps->intersectClipRect(*windowPixels);
    return true;
}

BOOL GpiRemoveClip(HPS hps) {
    if (!hps) return false;
    hps->removeClip();
    return true;
}

std::unique_ptr<InvertImage> GpiRecordInvertImage(HPS hps, const std::function<void(HPS)>& draw,
                                                  std::int64_t maxPixels) {
    if (!hps || !draw) return nullptr;
    return hps->recordInverted([&](PresSpace& ps) { draw(IPresSpaceHandle(&ps)); }, maxPixels);
}

BOOL GpiInvertImage(HPS hps, const InvertImage* image, const IPoint* from, const IPoint* to) {
    if (!hps || !image || !from || !to) return false;
    hps->followScale();
    const IPoint a = hps->toDevice(*from), b = hps->toDevice(*to);
    hps->invertImage(*image, IPoint(saturateToInt32(std::int64_t(b.x()) - a.x()),
                                    saturateToInt32(std::int64_t(b.y()) - a.y())));
    return true;
}

BOOL GpiResetBoundaryData(HPS hps) {
    if (!hps) return false;
    hps->resetBoundaryData();
    return true;
}

BOOL GpiQueryBoundaryData(HPS hps, IRectangle* windowPixels) {
    if (!hps || !windowPixels) return false;
    *windowPixels = hps->boundaryData();
    return !windowPixels->isEmpty();
}
