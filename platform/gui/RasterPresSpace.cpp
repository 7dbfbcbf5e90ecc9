#include "platform/gui/RasterPresSpace.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/gui/PictureTextMetrics.h"

namespace {

using i64 = std::int64_t;
using i128 = __int128;
using u64 = std::uint64_t;
using u128 = unsigned __int128;

// FreeType takes pixel sizes up to 0xFFFF; larger requests come only from absurd transforms.
constexpr std::int32_t kMaxPixelSize = 0xFFFF;
// LINETYPE_LONGDASH: 12 pixels on, 6 off, counted in steps along the line.
constexpr i64 kDashOn = 12;
constexpr i64 kDashPeriod = 18;
// Texts up to this size are kept as runs of pixels; larger ones (absurd zooms) are drawn by Qt each time.
constexpr std::int32_t kMaxCachedPixelSize = 1024;
constexpr i64 kMaxMaskPixels = i64{1} << 22;
constexpr std::size_t kMaxCachedFonts = 4;
// The texts kept per font, counted in bytes: a picture's texts are all kept, so that a page painted
// again, or every object drawn by one command, renders none of them again. A picture of 300,000 objects,
// a third of them texts of their own, keeps about 25 MB at zoom 1.
constexpr std::size_t kMaxCachedTextBytes = std::size_t{96} << 20;
// What a kept text costs beside its bytes and its pixels: the table's node and the entry.
constexpr std::size_t kCachedTextOverhead = 128;

QString toQString(const IString& text) {
    return QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.length()));
}

// Divisions rounding down and up; b > 0.
i128 floorDiv(i128 a, i128 b) {
    if (a >= INT64_MIN && a <= INT64_MAX && b <= INT64_MAX) {
        // The common case, without the slow 128-bit division.
        const i64 x = static_cast<i64>(a), y = static_cast<i64>(b);
        return x / y - (x % y < 0 ? 1 : 0);
    }
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
i128 ceilDiv(i128 a, i128 b) { return -floorDiv(-a, b); }

// Radii are never negative and at most the largest 32-bit value, which EllipseRows' arithmetic relies on.
i64 radiusOf(std::int32_t r) { return std::min<i64>(std::abs(i64{r}), INT32_MAX); }

i64 clampTo64(i128 v, i64 lo, i64 hi) { return v < lo ? lo : v > hi ? hi : static_cast<i64>(v); }

// Overpaints or exclusive-ors n pixels in a row, four at a time where the processor can.
template <bool Overpaint>
void run(std::uint32_t* p, i64 n, std::uint32_t value) {
    i64 i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    for (; i + 4 <= n; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(p + i);
        _mm_storeu_si128(at, Overpaint ? four : _mm_xor_si128(_mm_loadu_si128(at), four));
    }
#endif
    for (; i < n; ++i) p[i] = Overpaint ? value : p[i] ^ value;
}

// Whether the pixel at step `count` of a dash pattern is drawn; steps before 0 do not occur.
bool dashOn(i64 count) { return count % kDashPeriod < kDashOn; }

// cos and sin of an angle in degrees, exact at multiples of 90 so that quarter arcs end on the axes.
std::pair<double, double> directionOf(double degrees) {
    const double turns = std::fmod(degrees, 360.0);
    if (std::fmod(turns, 90.0) == 0.0) {
        static constexpr double cosQ[4] = {1, 0, -1, 0};
        static constexpr double sinQ[4] = {0, 1, 0, -1};
        const int q = (static_cast<int>(turns / 90.0) % 4 + 4) % 4;
        return {cosQ[q], sinQ[q]};
    }
    const double rad = turns * std::numbers::pi / 180.0;
    return {std::cos(rad), std::sin(rad)};
}

// The directions an arc covers, counter-clockwise from its start over at most a full turn.
class ArcCone {
public:
    ArcCone(double startDeg, double sweepDeg) {
        sweep_ = std::clamp(sweepDeg, -360.0, 360.0);
        if (sweep_ < 0) {
            startDeg += sweep_;
            sweep_ = -sweep_;
        }
        std::tie(sx_, sy_) = directionOf(startDeg);
        std::tie(ex_, ey_) = directionOf(startDeg + sweep_);
        onAxes_ = std::fmod(startDeg, 90.0) == 0.0 && std::fmod(sweep_, 90.0) == 0.0 && sweep_ <= 180.0;
    }

    bool full() const { return sweep_ >= 360.0; }
    // From axis to axis over at most a half turn: the quadrants it reaches are exactly its directions.
    bool onAxes() const { return onAxes_; }

    bool contains(double px, double py) const {
        if (full() || (px == 0 && py == 0)) return true;
        if (sweep_ <= 180.0) {
            const double fromStart = sx_ * py - sy_ * px, toEnd = px * ey_ - py * ex_;
            if (fromStart < 0 || toEnd < 0) return false;
            // Behind the start on its own line, which only a half turn reaches.
            return !(fromStart == 0 && sx_ * px + sy_ * py < 0 && sweep_ < 180.0);
        }
        // More than a half turn: everything but the open gap from the end round to the start.
        const double fromEnd = ex_ * py - ey_ * px, toStart = px * sy_ - py * sx_;
        return !(fromEnd > 0 && toStart > 0);
    }

    // The arc's extent along an axis as a fraction of the radius: the lowest and highest cos (x) or
    // sin (y) over the arc.
    std::pair<double, double> rangeX() const {
        return {contains(-1, 0) ? -1.0 : std::min(sx_, ex_), contains(1, 0) ? 1.0 : std::max(sx_, ex_)};
    }
    std::pair<double, double> rangeY() const {
        return {contains(0, -1) ? -1.0 : std::min(sy_, ey_), contains(0, 1) ? 1.0 : std::max(sy_, ey_)};
    }

private:
    double sweep_;
    double sx_, sy_, ex_, ey_;
    bool onAxes_;
};

// The rows of an ellipse of radii rx, ry round a pixel centre: row dy holds the pixels dx with
// (dx / (rx + 1/2))^2 + (dy / (ry + 1/2))^2 <= 1, decided in exact integers (so a radius of 0 is one
// pixel wide and the extreme pixels of every radius belong to it).
class EllipseRows {
public:
    EllipseRows(i64 rx, i64 ry) : rx_(rx), ry_(ry) {
        const u64 a = 2 * static_cast<u64>(rx) + 1, b = 2 * static_cast<u64>(ry) + 1;
        aa_ = a * a;
        bb_ = b * b;
        aabb_ = static_cast<u128>(aa_) * bb_;
    }

    // The largest |dx| in row dy, -1 outside the ellipse. `near`: the width of a neighbouring row, where
    // the search starts when it is known.
    i64 halfWidth(i64 dy, i64 near = -1) const {
        if (dy < -ry_ || dy > ry_) return -1;
        const u64 twoDy = 2 * static_cast<u64>(dy < 0 ? -dy : dy);
        const u128 room = aabb_ - static_cast<u128>(twoDy * twoDy) * aa_;
        auto fits = [&](i64 x) {
            const u64 twoX = 2 * static_cast<u64>(x);
            return static_cast<u128>(twoX * twoX) * bb_ <= room;
        };
        i64 x = near >= 0 ? std::min(near, rx_) : estimate(dy);
        for (int steps = 0;; ++steps) {
            if (steps == 4 && near >= 0) {
                // Far from the neighbour's width (near the ellipse's top or bottom): start afresh.
                x = estimate(dy);
                near = -1;
            }
            if (x > 0 && !fits(x))
                --x;
            else if (x < rx_ && fits(x + 1))
                ++x;
            else
                return x;
        }
    }

    // The outline: the pixels of the ellipse next to one outside it (left, right, above or below).
    // Calls visit(dy, dx1, dx2) for each run, dy from dyTop down to dyBottom.
    template <typename Visit>
    void outline(i64 dyTop, i64 dyBottom, Visit&& visit) const {
        i64 here = halfWidth(dyTop);
        i64 above = halfWidth(dyTop + 1, here);
        for (i64 dy = dyTop; dy >= dyBottom; --dy) {
            const i64 below = halfWidth(dy - 1, here);
            if (here >= 0) {
                const i64 inner = std::min({above, below, here - 1});
                if (inner < 0) {
                    visit(dy, -here, here);
                } else {
                    visit(dy, -here, -inner - 1);
                    visit(dy, inner + 1, here);
                }
            }
            above = here;
            here = below;
        }
    }

private:
    // Within a unit or two of the width: the exact search finishes it.
    i64 estimate(i64 dy) const {
        const double t = static_cast<double>(dy) / (static_cast<double>(ry_) + 0.5);
        const double x = (static_cast<double>(rx_) + 0.5) * std::sqrt(std::max(0.0, (1 - t) * (1 + t)));
        return std::clamp<i64>(static_cast<i64>(x), 0, rx_);
    }

    i64 rx_, ry_;
    u64 aa_, bb_;
    u128 aabb_;
};

}  // namespace

// The image's pixels as one primitive sees them, in image columns and rows (y downwards) of 64 bits:
// whatever lies outside the image, or outside the clip rectangle, is clipped here. The mix decides what
// a touched pixel becomes:
// the colour (overpaint), or the pixel exclusive-or a mask (FM_XOR: the colour; FM_INVERT: all colour
// bits); the alpha byte stays 0xFF.
class RasterPresSpace::Pixels {
public:
    Pixels(QImage& image, const IPoint& offset, const std::optional<IRectangle>& clip, bool overpaint,
           std::uint32_t value)
        : overpaint_(overpaint), value_(value) {
        if (image.isNull()) return;
        // Pixels are 0xAARRGGBB words; an image of another kind is made one (the class asks for RGB32).
        const QImage::Format f = image.format();
        if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
            f != QImage::Format_ARGB32_Premultiplied)
            image.convertTo(QImage::Format_RGB32);
        bits_ = reinterpret_cast<std::uint32_t*>(image.bits());
        stride_ = image.bytesPerLine() / 4;
        width_ = image.width();
        height_ = image.height();
        ox_ = offset.x();
        oy_ = offset.y();
        minColumn_ = 0;
        maxColumn_ = width_ - 1;
        minRow_ = 0;
        maxRow_ = height_ - 1;
        if (clip) {
            minColumn_ = std::max<i64>(minColumn_, column(clip->minX()));
            maxColumn_ = std::min<i64>(maxColumn_, column(clip->maxX()));
            minRow_ = std::max<i64>(minRow_, row(clip->maxY()));
            maxRow_ = std::min<i64>(maxRow_, row(clip->minY()));
        }
    }

    explicit operator bool() const { return bits_ != nullptr; }
    i64 width() const { return width_; }
    i64 height() const { return height_; }
    // Device units (y upwards) to image columns and rows.
    i64 column(i64 x) const { return x + ox_; }
    i64 row(i64 y) const { return height_ - 1 - (y + oy_); }

    void span(i64 row, i64 x1, i64 x2) {
        if (row < minRow_ || row > maxRow_) return;
        x1 = std::max<i64>(x1, minColumn_);
        x2 = std::min<i64>(x2, maxColumn_);
        if (x1 > x2) return;
        std::uint32_t* p = bits_ + row * stride_ + x1;
        const i64 n = x2 - x1 + 1;
        overpaint_ ? run<true>(p, n, value_) : run<false>(p, n, value_);
    }

    bool inside(i64 x, i64 row) const {
        return x >= minColumn_ && x <= maxColumn_ && row >= minRow_ && row <= maxRow_;
    }

    void dot(i64 x, i64 row) {
        if (!inside(x, row)) return;
        touch(bits_[row * stride_ + x]);
    }

    // Both ends included. A solid line is the same pixels whichever end it starts from; a dashed one
    // starts its pattern at (xa, ya), at step `dash` of it.
    void line(i64 xa, i64 ya, i64 xb, i64 yb, std::optional<i64> dash = std::nullopt);

    void fill(i64 left, i64 top, i64 right, i64 bottom) {
        top = std::max<i64>(top, minRow_);
        bottom = std::min<i64>(bottom, maxRow_);
        for (i64 r = top; r <= bottom; ++r) span(r, left, right);
    }

private:
    void touch(std::uint32_t& pixel) const { pixel = overpaint_ ? value_ : pixel ^ value_; }

    std::uint32_t* bits_ = nullptr;
    i64 stride_ = 0, width_ = 0, height_ = 0, ox_ = 0, oy_ = 0;
    // The pixels that may be touched, both ends included.
    i64 minColumn_ = 0, maxColumn_ = -1, minRow_ = 0, maxRow_ = -1;
    bool overpaint_ = true;
    std::uint32_t value_ = 0;
};

namespace {

// The pixels of a line from its first visible step on, in locals of their own so that the stores into
// the image need not reload them.
struct Walk {
    std::uint32_t* bits;
    std::uint32_t value;
    i64 at, stepU, stepV, rest, twoM, twoN, steps;

    // `dash`: the step of the dash pattern at the first pixel; -1 for a solid line.
    template <bool Overpaint>
    void run(i64 dash = -1) const {
        i64 i = at, r = rest;
        for (i64 k = 0; k < steps; ++k) {
            if (dash < 0 || dash < kDashOn) bits[i] = Overpaint ? value : bits[i] ^ value;
            if (dash >= 0 && ++dash == kDashPeriod) dash = 0;
            i += stepU;
            r += twoM;
            if (r >= twoN) r -= twoN, i += stepV;
        }
    }
};

}  // namespace

void RasterPresSpace::Pixels::line(i64 xa, i64 ya, i64 xb, i64 yb, std::optional<i64> dash) {
    const bool xMajor = std::abs(xb - xa) >= std::abs(yb - ya);
    if (!dash && (xMajor ? xb < xa : yb < ya)) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    // Along the major axis u the line takes steps i = 0..n; the minor axis v moves to the nearest
    // pixel, v = v0 + sv * q(i) with q(i) = floor((2 i m + n) / 2n) (halves away from the start).
    const i64 u0 = xMajor ? xa : ya, v0 = xMajor ? ya : xa;
    const i64 du = (xMajor ? xb : yb) - u0, dv = (xMajor ? yb : xb) - v0;
    const i64 n = std::abs(du), m = std::abs(dv);
    const i64 su = du < 0 ? -1 : 1, sv = dv < 0 ? -1 : 1;
    const i64 uMin = xMajor ? minColumn_ : minRow_, uMax = xMajor ? maxColumn_ : maxRow_;
    const i64 vMin = xMajor ? minRow_ : minColumn_, vMax = xMajor ? maxRow_ : maxColumn_;
    const i64 phase = dash.value_or(0);
    if (n == 0) {
        if (!dash || dashOn(phase)) dot(xa, ya);
        return;
    }

    // The steps inside the drawable pixels: u within them, then q(i) within [qLow, qHigh].
    i64 first = 0, last = n, q = 0, rest = n;
    if (!inside(xa, ya) || !inside(xb, yb)) {
        first = std::max<i64>(0, su > 0 ? uMin - u0 : u0 - uMax);
        last = std::min<i64>(n, su > 0 ? uMax - u0 : u0 - uMin);
        const i64 qLow = sv > 0 ? vMin - v0 : v0 - vMax, qHigh = sv > 0 ? vMax - v0 : v0 - vMin;
        if (m == 0) {
            if (qLow > 0 || qHigh < 0) return;
        } else {
            first = std::max(first, clampTo64(ceilDiv(i128{2} * n * qLow - n, i128{2} * m), -1, n + 1));
            last = std::min(last,
                            clampTo64(floorDiv(i128{2} * n * (qHigh + 1) - n - 1, i128{2} * m), -1, n + 1));
        }
        if (first > last) return;
        const i128 start = i128{2} * first * m + n;
        q = static_cast<i64>(floorDiv(start, 2 * n));
        rest = static_cast<i64>(start - i128{q} * (2 * n));
    }
    const i64 u = u0 + su * first, v = v0 + sv * q;
    const i64 at = (xMajor ? v : u) * stride_ + (xMajor ? u : v);
    const i64 stepU = xMajor ? su : su * stride_, stepV = xMajor ? sv * stride_ : sv;
    const Walk walk{bits_, value_, at, stepU, stepV, rest, 2 * m, 2 * n, last - first + 1};
    if (!dash)
        overpaint_ ? walk.run<true>() : walk.run<false>();
    else
        overpaint_ ? walk.run<true>((phase + first) % kDashPeriod)
                   : walk.run<false>((phase + first) % kDashPeriod);
}

// Texts met before, per font: their advance and, once drawn, their pixels as a mask of bits placed
// relative to the baseline's start, so that drawing a text again opens no painter and lays out nothing.
// A bit per pixel keeps every text of a large picture within a few tens of megabytes.
struct RasterPresSpace::TextCache {
    struct Text {
        std::int32_t advance = 0;
        bool rendered = false;
        bool tooLarge = false;  // drawn by Qt each time
        // The pixels Qt set, within their bounding box: `rows` rows of `stride` bytes, the first row at
        // `top` rows above the baseline's row and its first column `left` columns right of the start.
        std::int32_t left = 0, top = 0, width = 0, rows = 0, stride = 0;
        std::vector<std::uint8_t> mask;
    };
    struct Font {
        Font(const IString& face, std::int32_t pixelSize)
            : face(face),
              pixelSize(pixelSize),
              font(fontFor(face, pixelSize)),
              metrics(font),
              ascent(metrics.ascent()),
              descent(metrics.descent()) {}

        Text& text(const IString& text) {
            auto found = texts.find(text.str());
            if (found != texts.end()) return found->second;
            if (bytes + text.length() + kCachedTextOverhead > kMaxCachedTextBytes) {
                texts.clear();
                bytes = 0;
            }
            Text& entry = texts[text.str()];
            bytes += text.length() + kCachedTextOverhead;
            entry.advance = metrics.horizontalAdvance(toQString(text));
            return entry;
        }

        // Texts too long to be shaped whole are measured and drawn by their characters' advances.
        CharacterAdvances& characters() {
            if (!advances) advances = std::make_unique<CharacterAdvances>(font);
            return *advances;
        }

        IString face;
        std::int32_t pixelSize;
        QFont font;
        QFontMetrics metrics;
        std::int32_t ascent, descent;
        std::unordered_map<std::string, Text> texts;
        std::size_t bytes = 0;  // what the texts kept cost, roughly
        std::unique_ptr<CharacterAdvances> advances;
    };

    static QFont fontFor(const IString& face, std::int32_t pixelSize) {
        QFont font(toQString(face));
        font.setPixelSize(std::clamp(pixelSize, 1, kMaxPixelSize));
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }

    Font& font(const IString& face, std::int32_t pixelSize) {
        auto found = std::find_if(fonts.begin(), fonts.end(), [&](const std::unique_ptr<Font>& f) {
            return f->pixelSize == pixelSize && f->face == face;
        });
        if (found == fonts.end()) {
            if (fonts.size() >= kMaxCachedFonts) fonts.pop_back();
            fonts.insert(fonts.begin(), std::make_unique<Font>(face, pixelSize));
        } else if (found != fonts.begin()) {
            std::rotate(fonts.begin(), found, found + 1);
        }
        return *fonts.front();
    }

    // Renders the text once, upright on a blank image, and keeps the pixels Qt sets.
    void render(Font& font, Text& entry, const QString& text);

    std::vector<std::unique_ptr<Font>> fonts;  // the most recently used first
    QImage scratch;
};

void RasterPresSpace::TextCache::render(Font& font, Text& entry, const QString& text) {
    entry.rendered = true;
    entry.mask.clear();
    entry.width = entry.rows = 0;
    // Room for glyphs overhanging their advance, ascent and descent.
    const int margin = font.pixelSize / 2 + 2;
    const int ascent = font.ascent, descent = font.descent;
    const QRect area = font.metrics.boundingRect(text)
                           .united(QRect(0, -ascent, std::max(entry.advance, 1), ascent + descent))
                           .adjusted(-margin, -margin, margin, margin);
    if (font.pixelSize > kMaxCachedPixelSize || i64{area.width()} * area.height() > kMaxMaskPixels) {
        entry.tooLarge = true;
        return;
    }
    if (scratch.width() < area.width() || scratch.height() < area.height())
        scratch = QImage(std::max(scratch.width(), area.width()), std::max(scratch.height(), area.height()),
                         QImage::Format_RGB32);
    constexpr std::uint32_t blank = 0xFFFFFFFFu;
    for (int y = 0; y < area.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(scratch.scanLine(y));
        std::fill(row, row + area.width(), blank);
    }
    {
        QPainter p(&scratch);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setClipRect(QRect(QPoint(0, 0), area.size()));
        p.setFont(font.font);
        p.setPen(QColor(0, 0, 0));
        p.drawText(QPoint(-area.left(), -area.top()), text);
    }
    const auto set = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(scratch.constScanLine(y))[x] != blank;
    };
    int x0 = area.width(), x1 = -1, y0 = area.height(), y1 = -1;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (set(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = y;
    if (x1 < 0) return;
    entry.width = x1 - x0 + 1;
    entry.rows = y1 - y0 + 1;
    entry.stride = (entry.width + 7) / 8;
    // Qt's baseline is the lower edge of the row above it; ours is the row of the device point.
    entry.left = x0 + area.left();
    entry.top = y0 + area.top() + 1;
    entry.mask.assign(static_cast<std::size_t>(entry.stride) * static_cast<std::size_t>(entry.rows), 0);
    for (int y = 0; y < entry.rows; ++y) {
        std::uint8_t* bits = entry.mask.data() + static_cast<std::size_t>(y) * entry.stride;
        for (int x = 0; x < entry.width; ++x)
            if (set(x0 + x, y0 + y)) bits[x >> 3] = static_cast<std::uint8_t>(bits[x >> 3] | (1u << (x & 7)));
    }
    font.bytes += entry.mask.size();
}

RasterPresSpace::RasterPresSpace(int width, int height)
    : own_(std::make_unique<QImage>(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32)),
      image_(own_.get()),
      texts_(std::make_unique<TextCache>()) {
    image_->fill(Qt::white);
}

RasterPresSpace::RasterPresSpace(QImage& target) : image_(&target), texts_(std::make_unique<TextCache>()) {}

RasterPresSpace::~RasterPresSpace() = default;

std::uint32_t RasterPresSpace::rgbOf(LONG colour) {
    switch (colour) {
        case CLR_WHITE:
        case CLR_BACKGROUND:
            return 0xFFFFFFFFu;
        case CLR_BLUE:
            return 0xFF0000FFu;
        case CLR_RED:
            return 0xFFFF0000u;
        case CLR_DARKGRAY:
            return 0xFF808080u;
        case CLR_BROWN:
            return 0xFF808000u;
        case CLR_PALEGRAY:
            return 0xFFCCCCCCu;
        case CLR_DEFAULT:
        case CLR_BLACK:
        default:
            return 0xFF000000u;
    }
}

RasterPresSpace::Pixels RasterPresSpace::pixels() {
    switch (mix()) {
        case FM_XOR:
            return Pixels(*image_, offset_, clipRect(), false, rgbOf(color()) & 0x00FFFFFFu);
        case FM_INVERT:
            return Pixels(*image_, offset_, clipRect(), false, 0x00FFFFFFu);
        default:
            return pixels(rgbOf(color()));
    }
}

RasterPresSpace::Pixels RasterPresSpace::pixels(std::uint32_t overpaintRgb) {
    return Pixels(*image_, offset_, clipRect(), true, overpaintRgb | 0xFF000000u);
}

void RasterPresSpace::devLine(const IPoint& from, const IPoint& to) {
    Pixels px = pixels();
    if (!px) return;
    std::optional<i64> dash;
    if (lineType() == LINETYPE_LONGDASH) dash = 0;
    px.line(px.column(from.x()), px.row(from.y()), px.column(to.x()), px.row(to.y()), dash);
}

void RasterPresSpace::devLines(const IPoint* ends, std::size_t count) {
    Pixels px = pixels();
    if (!px) return;
    std::optional<i64> dash;
    if (lineType() == LINETYPE_LONGDASH) dash = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const IPoint& from = ends[2 * i];
        const IPoint& to = ends[2 * i + 1];
        px.line(px.column(from.x()), px.row(from.y()), px.column(to.x()), px.row(to.y()), dash);
    }
}

void RasterPresSpace::devBox(const IPoint& a, const IPoint& b, bool fill) {
    Pixels px = pixels();
    if (!px) return;
    const i64 xa = px.column(a.x()), ya = px.row(a.y()), xb = px.column(b.x()), yb = px.row(b.y());
    const i64 left = std::min(xa, xb), right = std::max(xa, xb);
    const i64 top = std::min(ya, yb), bottom = std::max(ya, yb);
    if (fill) {
        // Both corners belong to the box.
        px.fill(left, top, right, bottom);
        return;
    }
    std::optional<i64> dash;
    if (lineType() == LINETYPE_LONGDASH) dash = 0;
    if (left == right || top == bottom) {
        px.line(xa, ya, xb, yb, dash);
        return;
    }
    // Clockwise on the screen from the upper-left corner, each corner once, the dash pattern running
    // on round the corners.
    const i64 w = right - left, h = bottom - top;
    auto at = [&](i64 step) { return dash ? std::optional<i64>((*dash + step) % kDashPeriod) : dash; };
    px.line(left, top, right, top, at(0));
    px.line(right, top + 1, right, bottom, at(w + 1));
    px.line(right - 1, bottom, left, bottom, at(w + 1 + h));
    if (h > 1) px.line(left, bottom - 1, left, top + 1, at(2 * w + 1 + h));
}

void RasterPresSpace::devEllipse(const IPoint& centre, std::int32_t rx, std::int32_t ry, bool fill) {
    Pixels px = pixels();
    if (!px) return;
    const i64 radiusX = radiusOf(rx), radiusY = radiusOf(ry);
    const i64 cx = px.column(centre.x()), cy = px.row(centre.y());
    // Only the rows of the image, however large the ellipse: dy upwards from the centre.
    const i64 dyTop = std::min(radiusY, cy), dyBottom = std::max(-radiusY, cy - (px.height() - 1));
    if (dyTop < dyBottom) return;
    const EllipseRows rows(radiusX, radiusY);
    if (fill) {
        // Row by row, so that a disc is symmetric and keeps its extreme pixels.
        i64 half = -1;
        for (i64 dy = dyTop; dy >= dyBottom; --dy) {
            half = rows.halfWidth(dy, half);
            px.span(cy - dy, cx - half, cx + half);
        }
        return;
    }
    rows.outline(dyTop, dyBottom, [&](i64 dy, i64 dx1, i64 dx2) { px.span(cy - dy, cx + dx1, cx + dx2); });
}

void RasterPresSpace::devArc(const IPoint& centre, std::int32_t rx, std::int32_t ry, double startDeg,
                             double sweepDeg) {
    Pixels px = pixels();
    if (!px) return;
    const i64 radiusX = radiusOf(rx), radiusY = radiusOf(ry);
    const i64 cx = px.column(centre.x()), cy = px.row(centre.y());
    const ArcCone cone(startDeg, sweepDeg);
    if (radiusX == 0 || radiusY == 0) {
        // A flat ellipse: the arc covers the part of the segment its angles reach, each pixel once.
        const auto [low, high] = radiusX == 0 ? cone.rangeY() : cone.rangeX();
        const double r = static_cast<double>(std::max(radiusX, radiusY));
        const i64 from = std::llround(r * low), to = std::llround(r * high);
        if (radiusX == 0)
            px.line(cx, cy - to, cx, cy - from);
        else
            px.line(cx + from, cy, cx + to, cy);
        return;
    }
    // The pixels of the ellipse's outline whose direction from the centre, in the ellipse's own
    // angles, lies on the arc. Quadrants the arc does not reach are skipped whole.
    const auto [lowY, highY] = cone.rangeY();
    const auto [lowX, highX] = cone.rangeX();
    const bool up = highY > 0;
    const bool down = lowY < 0;
    const bool right = highX > 0;
    const bool left = lowX < 0;
    const i64 dyTop = std::min(up ? radiusY : 0, cy),
              dyBottom = std::max(down ? -radiusY : 0, cy - (px.height() - 1));
    if (dyTop < dyBottom) return;
    const i64 dxLow = std::max(left ? -radiusX : 0, -cx),
              dxHigh = std::min(right ? radiusX : 0, px.width() - 1 - cx);
    const EllipseRows rows(radiusX, radiusY);
    const double sx = static_cast<double>(radiusY), sy = static_cast<double>(radiusX);
    const bool whole = cone.full() || cone.onAxes();
    rows.outline(dyTop, dyBottom, [&](i64 dy, i64 dx1, i64 dx2) {
        dx1 = std::max(dx1, dxLow);
        dx2 = std::min(dx2, dxHigh);
        if (whole) {
            px.span(cy - dy, cx + dx1, cx + dx2);
            return;
        }
        for (i64 dx = dx1; dx <= dx2; ++dx)
            if (cone.contains(static_cast<double>(dx) * sx, static_cast<double>(dy) * sy))
                px.dot(cx + dx, cy - dy);
    });
}

void RasterPresSpace::devPolygon(const std::vector<IPoint>& points) {
    Pixels px = pixels();
    if (!px || points.empty()) return;
    // Vertices sit on pixel centres; a pixel belongs to the area when its centre is inside by the
    // even-odd rule, with centres on a left or upper edge inside and on a right or lower edge outside.
    struct Edge {
        i64 top, end;     // image rows [top, end)
        i64 x;            // the upper vertex's column
        i64 whole, rest;  // x offset at the current row: whole + rest / den, 0 <= rest < den
        i64 den, stepWhole, stepRest;
    };
    std::vector<Edge> edges;
    edges.reserve(points.size());
    i64 firstRow = px.height(), endRow = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const IPoint& p = points[i];
        const IPoint& q = points[(i + 1) % points.size()];
        i64 xa = px.column(p.x()), ya = px.row(p.y()), xb = px.column(q.x()), yb = px.row(q.y());
        if (ya == yb) continue;
        if (ya > yb) std::swap(xa, xb), std::swap(ya, yb);
        const i64 top = std::max<i64>(ya, 0), end = std::min<i64>(yb, px.height());
        if (top >= end) continue;
        const i64 den = yb - ya, dx = xb - xa;
        const i128 offset = i128{top - ya} * dx;
        const i64 whole = static_cast<i64>(floorDiv(offset, den));
        const i64 stepWhole = static_cast<i64>(floorDiv(dx, den));
        edges.push_back({top, end, xa, whole, static_cast<i64>(offset - i128{whole} * den), den, stepWhole,
                         dx - stepWhole * den});
        firstRow = std::min(firstRow, top);
        endRow = std::max(endRow, end);
    }
    std::vector<i64> crossings;
    crossings.reserve(edges.size());
    for (i64 row = firstRow; row < endRow; ++row) {
        crossings.clear();
        for (Edge& e : edges) {
            if (row < e.top || row >= e.end) continue;
            // The first pixel centre at or right of the crossing.
            crossings.push_back(e.x + e.whole + (e.rest > 0 ? 1 : 0));
            e.whole += e.stepWhole;
            e.rest += e.stepRest;
            if (e.rest >= e.den) e.rest -= e.den, ++e.whole;
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            px.span(row, crossings[i], crossings[i + 1] - 1);
    }
}

void RasterPresSpace::devText(const IPoint& baselineStart, const IString& text) {
    if (image_->isNull() || text.isEmpty()) return;
    TextCache::Font& font = texts_->font(fontFace(), fontPixelSize());
    if (text.length() > kLongTextBytes) {
        // Glyphs reach at most about an em beyond their advances, ascent and descent.
        drawVisiblePart(baselineStart, text, font.font, font.characters(), font.ascent, font.descent,
                        font.pixelSize + 2);
        return;
    }
    TextCache::Text& entry = font.text(text);
    if (!entry.rendered) texts_->render(font, entry, toQString(text));
    if (entry.tooLarge) {
        drawTextWithPainter(baselineStart.x(), baselineStart.y(), toQString(text), font.font);
        return;
    }
    Pixels px = pixels();
    if (!px) return;
    const i64 x = px.column(baselineStart.x()) + entry.left, y = px.row(baselineStart.y()) + entry.top;
    for (std::int32_t r = 0; r < entry.rows; ++r) {
        const std::uint8_t* bits = entry.mask.data() + static_cast<std::size_t>(r) * entry.stride;
        const auto bit = [bits](std::int32_t c) { return (bits[c >> 3] >> (c & 7)) & 1u; };
        for (std::int32_t c = 0; c < entry.width;) {
            if (bits[c >> 3] == 0 && (c & 7) == 0) {
                c += 8;
                continue;
            }
            if (!bit(c)) {
                ++c;
                continue;
            }
            const std::int32_t from = c;
            while (c < entry.width && bit(c)) ++c;
            px.span(y + r, x + from, x + c - 1);
        }
    }
}

void RasterPresSpace::drawVisiblePart(const IPoint& baselineStart, const IString& text, const QFont& font,
                                      CharacterAdvances& advances, std::int32_t ascent, std::int32_t descent,
                                      std::int32_t overhang) {
    // The device columns and rows the image shows, within the clip rectangle.
    i64 left = -i64{offset_.x()}, right = i64{image_->width()} - 1 - offset_.x();
    i64 bottom = -i64{offset_.y()}, top = i64{image_->height()} - 1 - offset_.y();
    if (const std::optional<IRectangle>& clip = clipRect()) {
        left = std::max<i64>(left, clip->minX()), right = std::min<i64>(right, clip->maxX());
        bottom = std::max<i64>(bottom, clip->minY()), top = std::min<i64>(top, clip->maxY());
    }
    const i64 y = baselineStart.y();
    if (y - descent - overhang > top || y + ascent + overhang < bottom) return;
    // Only the characters that can reach the visible columns are drawn, where the whole text would have
    // put them.
    const std::string_view bytes = text.view();
    const CharacterAdvances::Part part =
        advances.visiblePart(bytes, baselineStart.x(), static_cast<double>(left), static_cast<double>(right),
                             static_cast<double>(overhang));
    if (part.first == part.end) return;
    drawTextWithPainter(part.x, static_cast<double>(y),
                        QString::fromUtf8(bytes.data() + part.first, static_cast<qsizetype>(part.end - part.first)),
                        font);
}

void RasterPresSpace::drawTextWithPainter(double baselineX, double baselineY, const QString& text,
                                          const QFont& font) {
    QPainter p(image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    switch (mix()) {
        case FM_XOR:
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        case FM_INVERT:
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            break;
        default:
            p.setCompositionMode(QPainter::CompositionMode_Source);
            break;
    }
    p.setPen(QColor::fromRgb(rgbOf(color())));
    p.setFont(font);
    if (const std::optional<IRectangle>& clip = clipRect()) {
        if (clip->maxX() < clip->minX() || clip->maxY() < clip->minY()) return;
        const int left = clip->minX() + offset_.x();
        const int top = image_->height() - 1 - (clip->maxY() + offset_.y());
        p.setClipRect(QRect(left, top, clip->maxX() - clip->minX() + 1, clip->maxY() - clip->minY() + 1));
    }
    const double x = baselineX + offset_.x();
    const double y = baselineY + offset_.y();
    // Qt's baseline is the lower edge of the row above it; ours is the row of the device point.
    p.drawText(QPointF(x, image_->height() - y), text);
}

RasterPresSpace::DeviceTextBox RasterPresSpace::unitTextBox(const IString& text, std::int32_t unitSize) {
    const PictureTextSize size = measurePictureText(fontFace(), unitSize, text);
    return DeviceTextBox::upright(size.width, size.ascent, size.descent);
}

RasterPresSpace::DeviceTextBox RasterPresSpace::devTextBox(const IString& text, std::int32_t pixelSize) {
    TextCache::Font& font = texts_->font(fontFace(), pixelSize);
    // A long text is not kept: it would be held a second time, and its hash costs as much as its sum.
    const std::int32_t width = text.length() > kLongTextBytes
                                   ? static_cast<std::int32_t>(std::clamp<double>(
                                         std::round(font.characters().width(text.view())), 0, INT32_MAX))
                                   : font.text(text).advance;
    return DeviceTextBox::upright(width, font.ascent, font.descent);
}

std::unique_ptr<InvertImage> RasterPresSpace::recordInverted(const std::function<void(PresSpace&)>& draw,
                                                             std::int64_t maxPixels) {
    // First without pixels, to learn what the primitives reach.
    RasterPresSpace probe(0, 0);
    copyStateTo(probe);
    probe.setMix(FM_INVERT);
    draw(probe);
    auto recorded = std::make_unique<InvertImage>();
    const IRectangle reach = probe.deviceBoundaryData();
    if (reach.isEmpty()) return recorded;
    const i64 width = i64{reach.maxX()} - reach.minX(), height = i64{reach.maxY()} - reach.minY();
    if (width * height > maxPixels || width > INT32_MAX / 2 || height > INT32_MAX / 2) return nullptr;

    RasterPresSpace space(static_cast<int>(width), static_cast<int>(height));
    QImage& image = space.image();
    if (image.isNull()) return nullptr;
    image.fill(0);
    copyStateTo(space);
    space.setMix(FM_INVERT);
    space.setDeviceOffset(IPoint(-reach.minX(), -reach.minY()));
    draw(space);

    i64 x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
    for (int row = 0; row < image.height(); ++row) {
        const auto* p = reinterpret_cast<const std::uint32_t*>(image.constScanLine(row));
        const auto y = static_cast<std::int32_t>(i64{image.height()} - 1 - row + reach.minY());
        for (int x = 0; x < image.width();) {
            if ((p[x] & 0x00FFFFFFu) == 0) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < image.width() && (p[x] & 0x00FFFFFFu) != 0) ++x;
            const std::int32_t a = from + reach.minX(), b = x - 1 + reach.minX();
            recorded->runs.push_back({y, a, b});
            x1 = std::min<i64>(x1, a), x2 = std::max<i64>(x2, b);
            y1 = std::min<i64>(y1, y), y2 = std::max<i64>(y2, y);
        }
    }
    if (!recorded->runs.empty())
        recorded->bounds = IRectangle(static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1),
                                      static_cast<std::int32_t>(x2 + 1), static_cast<std::int32_t>(y2 + 1));
    recorded->runs.shrink_to_fit();
    return recorded;
}

void RasterPresSpace::devInvertImage(const InvertImage& image, const IPoint& deviceOffset) {
    Pixels px(*image_, offset_, clipRect(), false, 0x00FFFFFFu);
    if (!px) return;
    const i64 dx = deviceOffset.x(), dy = deviceOffset.y();
    for (const InvertImage::Run& run : image.runs)
        px.span(px.row(run.y + dy), px.column(run.x1 + dx), px.column(run.x2 + dx));
}

void RasterPresSpace::devFillRect(const IRectangle& devicePixels, LONG colour) {
    Pixels px = pixels(rgbOf(colour));
    if (!px) return;
    // x2 and y2 are outside the rectangle.
    px.fill(px.column(devicePixels.minX()), px.row(i64{devicePixels.maxY()} - 1),
            px.column(i64{devicePixels.maxX()} - 1), px.row(devicePixels.minY()));
}
