#include "platform/gui/PrinterPresSpace.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/gui/PictureTextMetrics.h"
#include "platform/gui/PrintDevice.h"
#include "platform/gui/RasterPresSpace.h"

namespace {

constexpr double kLineWidth = 1.0;  // 0.1 mm
// LINETYPE_LONGDASH: 2.4 mm on, 1.2 mm off, in line widths; the proportions of the screen's dashes.
const QList<qreal> kLongDash = {24.0, 12.0};
// FreeType takes pixel sizes up to 0xFFFF.
constexpr std::int32_t kMaxPixelSize = 0xFFFF;

QString toQString(const IString& text) {
    return QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.length()));
}

}  // namespace

// The last font used, with its metrics. Unhinted, so that measures scale with the size exactly as the
// outlines the printer receives do.
struct PrinterPresSpace::Fonts {
    IString face;
    std::int32_t pixelSize = 0;
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    // Made on the first long text in this font: a table of advances is not worth it for short ones.
    std::unique_ptr<CharacterAdvances> advances;

    const QFont& get(const IString& f, std::int32_t size) {
        size = std::clamp(size, 1, kMaxPixelSize);
        if (!metrics || face != f || pixelSize != size) {
            face = f;
            pixelSize = size;
            font = QFont(toQString(f));
            font.setPixelSize(size);
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setKerning(false);
            metrics = std::make_unique<QFontMetricsF>(font);
            advances.reset();
        }
        return font;
    }

    CharacterAdvances& characters() {
        if (!advances) advances = std::make_unique<CharacterAdvances>(font);
        return *advances;
    }
};

PrinterPresSpace::PrinterPresSpace(PrintDevice* device)
    : device_(device), fonts_(std::make_unique<Fonts>()) {}

PrinterPresSpace::~PrinterPresSpace() = default;

QPainter* PrinterPresSpace::painter() {
    QPainter* p = device_ ? device_->painter() : nullptr;
    if (p) {
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::NoBrush);
        if (const std::optional<IRectangle>& clip = clipRect()) {
            // Device units are the page's tenths of a millimetre; the clip's corners are included.
            const QPointF a = onPaper(clip->minX(), clip->minY());
            const QPointF b = onPaper(clip->maxX() + 1, clip->maxY() + 1);
            p->setClipRect(QRectF(a, b).normalized());
        } else {
            p->setClipping(false);
        }
    }
    return p;
}

QColor PrinterPresSpace::paint() const {
    const std::uint32_t rgb = RasterPresSpace::rgbOf(color());
    switch (mix()) {
        case FM_XOR:
            return QColor::fromRgb(rgb ^ 0x00FFFFFFu);
        case FM_INVERT:
            return QColor(Qt::black);
        default:
            return QColor::fromRgb(rgb);
    }
}

QPen PrinterPresSpace::pen() const {
    QPen pen(paint(), kLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    if (lineType() == LINETYPE_LONGDASH) {
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(kLongDash);
    }
    return pen;
}

QPointF PrinterPresSpace::onPaper(double x, double y) const {
    return QPointF(x, static_cast<double>(device_->pageHeight()) - y);
}

void PrinterPresSpace::devLine(const IPoint& from, const IPoint& to) {
    QPainter* p = painter();
    if (!p) return;
    p->setPen(pen());
    p->drawLine(onPaper(from.x(), from.y()), onPaper(to.x(), to.y()));
}

void PrinterPresSpace::devBox(const IPoint& a, const IPoint& b, bool fill) {
    QPainter* p = painter();
    if (!p) return;
    const QRectF corners = QRectF(onPaper(a.x(), a.y()), onPaper(b.x(), b.y())).normalized();
    if (fill) {
        const double half = kLineWidth / 2;
        p->fillRect(corners.adjusted(-half, -half, half, half), paint());
        return;
    }
    p->setPen(pen());
    p->drawRect(corners);
}

void PrinterPresSpace::devEllipse(const IPoint& centre, std::int32_t rx, std::int32_t ry, bool fill) {
    QPainter* p = painter();
    if (!p) return;
    p->setPen(pen());
    if (fill) p->setBrush(paint());
    p->drawEllipse(onPaper(centre.x(), centre.y()), std::abs(static_cast<double>(rx)),
                   std::abs(static_cast<double>(ry)));
}

void PrinterPresSpace::devArc(const IPoint& centre, std::int32_t rx, std::int32_t ry, double startDeg,
                              double sweepDeg) {
    QPainter* p = painter();
    if (!p) return;
    const double wx = std::abs(static_cast<double>(rx)), wy = std::abs(static_cast<double>(ry));
    const QPointF c = onPaper(centre.x(), centre.y());
    const QRectF bounds(c.x() - wx, c.y() - wy, 2 * wx, 2 * wy);
    // Qt's angles run counter-clockwise as seen on the page, as ours do.
    QPainterPath path;
    path.arcMoveTo(bounds, startDeg);
    path.arcTo(bounds, startDeg, std::clamp(sweepDeg, -360.0, 360.0));
    p->setPen(pen());
    p->drawPath(path);
}

void PrinterPresSpace::devPolygon(const std::vector<IPoint>& points) {
    QPainter* p = painter();
    if (!p || points.empty()) return;
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const IPoint& v : points) polygon << onPaper(v.x(), v.y());
    p->setBrush(paint());
    p->drawPolygon(polygon, Qt::OddEvenFill);
}

void PrinterPresSpace::devText(const IPoint& baselineStart, const IString& text) {
    QPainter* p = painter();
    if (!p || text.isEmpty()) return;
    const QFont& font = fonts_->get(fontFace(), fontPixelSize());
    p->setFont(font);
    p->setPen(paint());
    if (text.length() <= kLongTextBytes) {
        p->drawText(onPaper(baselineStart.x(), baselineStart.y()), toQString(text));
        return;
    }
    // A text of megabytes would be shaped whole for one line of paper: only the characters that can
    // reach the page go to the painter, where the whole text would have put them.
    const std::string_view bytes = text.view();
    const CharacterAdvances::Part part = fonts_->characters().visiblePart(
        bytes, baselineStart.x(), 0, static_cast<double>(device_->pageWidth()), fontPixelSize() + 2);
    if (part.first == part.end) return;
    p->drawText(onPaper(part.x, baselineStart.y()),
                QString::fromUtf8(bytes.data() + part.first, static_cast<qsizetype>(part.end - part.first)));
}

PrinterPresSpace::DeviceTextBox PrinterPresSpace::unitTextBox(const IString& text, std::int32_t unitSize) {
    const PictureTextSize size = measurePictureText(fontFace(), unitSize, text);
    return DeviceTextBox::upright(size.width, size.ascent, size.descent);
}

PrinterPresSpace::DeviceTextBox PrinterPresSpace::devTextBox(const IString& text, std::int32_t pixelSize) {
    fonts_->get(fontFace(), pixelSize);
    const QFontMetricsF& m = *fonts_->metrics;
    // A text of megabytes is not shaped whole just to learn how far it reaches.
    const double advance = text.length() > kLongTextBytes ? fonts_->characters().sum(text.view())
                                                          : m.horizontalAdvance(toQString(text));
    const auto width = static_cast<std::int32_t>(std::clamp<double>(std::round(advance), 0, INT32_MAX));
    const auto ascent = static_cast<std::int32_t>(std::lround(m.ascent()));
    const auto descent = static_cast<std::int32_t>(std::lround(m.descent()));
    return DeviceTextBox::upright(width, ascent, descent);
}

void PrinterPresSpace::devFillRect(const IRectangle& devicePixels, LONG colour) {
    QPainter* p = painter();
    if (!p) return;
    // x2 and y2 lie outside the rectangle: on paper it spans exactly from x1 to x2.
    const QRectF r = QRectF(onPaper(devicePixels.minX(), devicePixels.minY()),
                            onPaper(devicePixels.maxX(), devicePixels.maxY()))
                         .normalized();
    p->fillRect(r, QColor::fromRgb(RasterPresSpace::rgbOf(colour)));
}
