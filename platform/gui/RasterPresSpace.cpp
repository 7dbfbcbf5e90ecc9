#include "platform/gui/RasterPresSpace.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// FreeType takes pixel sizes up to 0xFFFF; larger requests come only from absurd transforms.
constexpr std::int32_t kMaxPixelSize = 0xFFFF;

QString toQString(const IString& text) {
    return QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.length()));
}

}  // namespace

// A painter for one call, set up for the presentation space's colour, mix and line type.
struct RasterPresSpace::Painter : QPainter {
    Painter(RasterPresSpace& ps, bool filling) : QPainter(ps.image_), ps_(ps) {
        setRenderHint(QPainter::Antialiasing, false);
        setRenderHint(QPainter::TextAntialiasing, false);
        switch (ps.mix()) {
            case FM_XOR:
                setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                break;
            case FM_INVERT:
                setCompositionMode(QPainter::RasterOp_NotDestination);
                break;
            default:
                setCompositionMode(QPainter::CompositionMode_Source);
                break;
        }
        const QColor colour = QColor::fromRgb(rgbOf(ps.color()));
        if (filling) {
            setPen(Qt::NoPen);
            setBrush(colour);
        } else {
            QPen pen(colour);
            pen.setWidth(1);
            pen.setCosmetic(true);
            if (ps.lineType() == LINETYPE_LONGDASH) pen.setDashPattern({12, 6});
            setPen(pen);
            setBrush(Qt::NoBrush);
        }
    }

    // Lines land on the pixel of their device point.
    QPointF at(const IPoint& d) const {
        const double x = static_cast<double>(d.x()) + ps_.offset_.x();
        const double y = static_cast<double>(d.y()) + ps_.offset_.y();
        return {x, ps_.image_->height() - 1.0 - y};
    }
    // Fills sample pixel centres; shifting by half a pixel puts each vertex on its pixel's centre.
    QPointF centreOf(const IPoint& d) const { return at(d) + QPointF(0.5, 0.5); }

private:
    RasterPresSpace& ps_;
};

RasterPresSpace::RasterPresSpace(int width, int height)
    : own_(std::make_unique<QImage>(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32)),
      image_(own_.get()) {
    image_->fill(Qt::white);
}

RasterPresSpace::RasterPresSpace(QImage& target) : image_(&target) {}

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

QFont RasterPresSpace::fontFor(std::int32_t pixelSize) const {
    QFont font(toQString(fontFace()));
    font.setPixelSize(std::clamp(pixelSize, 1, kMaxPixelSize));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void RasterPresSpace::devLine(const IPoint& from, const IPoint& to) {
    if (image_->isNull()) return;
    Painter p(*this, false);
    if (from == to)
        p.drawPoint(p.at(from));
    else
        p.drawLine(p.at(from), p.at(to));
}

void RasterPresSpace::devBox(const IPoint& a, const IPoint& b, bool fill) {
    if (image_->isNull()) return;
    Painter p(*this, fill);
    const QPointF qa = p.at(a), qb = p.at(b);
    const double left = std::min(qa.x(), qb.x()), top = std::min(qa.y(), qb.y());
    const double w = std::abs(qa.x() - qb.x()), h = std::abs(qa.y() - qb.y());
    if (fill) {
        // Both corners belong to the box; clipping first keeps huge boxes within what Qt converts.
        const QRectF r = QRectF(left, top, w + 1, h + 1).intersected(QRectF(image_->rect()));
        if (!r.isEmpty()) p.fillRect(r, p.brush());
    } else if (w == 0 && h == 0) {
        p.drawPoint(qa);
    } else if (w == 0 || h == 0) {
        p.drawLine(qa, qb);
    } else {
        p.drawRect(QRectF(left, top, w, h));
    }
}

void RasterPresSpace::devEllipse(const IPoint& centre, std::int32_t rx, std::int32_t ry, bool fill) {
    if (image_->isNull()) return;
    Painter p(*this, fill);
    if (fill) {
        // Row by row, so that a disc is symmetric, keeps its extreme pixels (a radius of 0 is one
        // pixel) and costs no more than the image's height however large it is.
        const std::int64_t width = image_->width(), height = image_->height();
        const std::int64_t cx = std::int64_t(centre.x()) + offset_.x();
        const std::int64_t cy = height - 1 - (std::int64_t(centre.y()) + offset_.y());
        const long double ax = rx + 0.5L, ay = ry + 0.5L;
        const std::int64_t firstRow = std::max<std::int64_t>(cy - ry, 0);
        const std::int64_t lastRow = std::min<std::int64_t>(cy + ry, height - 1);
        for (std::int64_t row = firstRow; row <= lastRow; ++row) {
            const long double dy = static_cast<long double>(row - cy) / ay;
            const long double t = 1 - dy * dy;
            if (t < 0) continue;
            const auto half = static_cast<std::int64_t>(std::floor(ax * std::sqrt(t)));
            const std::int64_t x1 = std::max<std::int64_t>(cx - half, 0);
            const std::int64_t x2 = std::min<std::int64_t>(cx + half, width - 1);
            if (x1 <= x2) p.fillRect(QRect(int(x1), int(row), int(x2 - x1 + 1), 1), p.brush());
        }
        return;
    }
    const QPointF c = p.at(centre);
    if (rx == 0 && ry == 0)
        p.drawPoint(c);
    else if (rx == 0 || ry == 0)
        p.drawLine(QPointF(c.x() - rx, c.y() - ry), QPointF(c.x() + rx, c.y() + ry));
    else
        p.drawEllipse(QRectF(c.x() - rx, c.y() - ry, 2.0 * rx, 2.0 * ry));
}

void RasterPresSpace::devArc(const IPoint& centre, std::int32_t rx, std::int32_t ry, double startDeg,
                             double sweepDeg) {
    if (image_->isNull()) return;
    Painter p(*this, false);
    const QPointF c = p.at(centre);
    const double sweep = std::clamp(sweepDeg, -360.0, 360.0);
    if (rx == 0 && ry == 0) {
        p.drawPoint(c);
    } else if (rx == 0 || ry == 0) {
        // A flat ellipse: the arc runs along a segment, through its ends at the quadrant angles.
        auto onArc = [&](double deg) {
            const double rad = deg * std::numbers::pi / 180.0;
            return QPointF(c.x() + rx * std::cos(rad), c.y() - ry * std::sin(rad));
        };
        QPolygonF path{onArc(startDeg)};
        const double step = sweep < 0 ? -90.0 : 90.0;
        for (double q = (sweep < 0 ? std::ceil(startDeg / 90.0) - 1 : std::floor(startDeg / 90.0) + 1) * 90.0;
             sweep < 0 ? q > startDeg + sweep : q < startDeg + sweep; q += step)
            path << onArc(q);
        path << onArc(startDeg + sweep);
        p.drawPolyline(path);
    } else {
        // Qt counts angles counter-clockwise on screen in sixteenths of a degree, as we count them
        // with y upwards.
        const int start16 = static_cast<int>(std::lround(std::fmod(startDeg, 360.0) * 16));
        const int sweep16 = static_cast<int>(std::lround(sweep * 16));
        p.drawArc(QRectF(c.x() - rx, c.y() - ry, 2.0 * rx, 2.0 * ry), start16, sweep16);
    }
}

void RasterPresSpace::devPolygon(const std::vector<IPoint>& points) {
    if (image_->isNull() || points.empty()) return;
    Painter p(*this, true);
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const IPoint& v : points) polygon << p.centreOf(v);
    p.drawPolygon(polygon, Qt::OddEvenFill);
}

void RasterPresSpace::devText(const IPoint& baselineStart, const IString& text) {
    if (image_->isNull() || text.isEmpty()) return;
    Painter p(*this, false);
    p.setFont(fontFor(fontPixelSize()));
    // Qt's baseline is the lower edge of the row above it; ours is the row of the device point.
    p.drawText(p.at(baselineStart) + QPointF(0, 1), toQString(text));
}

RasterPresSpace::DeviceTextBox RasterPresSpace::devTextBox(const IString& text, std::int32_t pixelSize) {
    const QFontMetrics metrics(fontFor(pixelSize));
    const std::int32_t width = metrics.horizontalAdvance(toQString(text));
    const std::int32_t ascent = metrics.ascent(), descent = metrics.descent();
    DeviceTextBox box;
    box.topLeft = {0, ascent};
    box.bottomLeft = {0, -descent};
    box.topRight = {width, ascent};
    box.bottomRight = {width, -descent};
    box.concat = {width, 0};
    return box;
}

void RasterPresSpace::devFillRect(const IRectangle& devicePixels, LONG colour) {
    if (image_->isNull()) return;
    // Image columns and rows in 64 bits, clipped to the image before they become ints.
    const std::int64_t height = image_->height();
    const std::int64_t x1 = std::max<std::int64_t>(std::int64_t(devicePixels.minX()) + offset_.x(), 0);
    const std::int64_t x2 =
        std::min<std::int64_t>(std::int64_t(devicePixels.maxX()) + offset_.x(), image_->width());
    const std::int64_t top =
        std::max<std::int64_t>(height - (std::int64_t(devicePixels.maxY()) + offset_.y()), 0);
    const std::int64_t bottom =
        std::min<std::int64_t>(height - (std::int64_t(devicePixels.minY()) + offset_.y()), height);
    if (x1 >= x2 || top >= bottom) return;
    QPainter p(image_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(int(x1), int(top), int(x2 - x1), int(bottom - top)), QColor::fromRgb(rgbOf(colour)));
}
