#include "platform/gui/WindowPresSpace.h"

#include <QRect>
#include <algorithm>
#include <mutex>

#include "platform/gui/WindowSurface.h"

// One primitive: the surface is locked, its current offset applied, and the device box the primitive
// can touch (with a margin for pen and rounding) is reported when it is done.
class WindowPresSpace::Drawing {
public:
    explicit Drawing(WindowPresSpace& ps) : ps_(ps), lock_(ps.surface_.mutex()) {
        ps_.setDeviceOffset(ps_.surface_.deviceOffset());
    }
    ~Drawing() {
        if (!any_) return;
        // Device box (y upwards) to image rows (y downwards), in 64 bits: coordinates may be extreme.
        const QImage& image = ps_.surface_.image();
        const std::int64_t ox = ps_.deviceOffset().x(), oy = ps_.deviceOffset().y();
        const std::int64_t h = image.height();
        const std::int64_t left = std::clamp<std::int64_t>(x1_ + ox, -1, image.width() + 1);
        const std::int64_t right = std::clamp<std::int64_t>(x2_ + ox, -1, image.width() + 1);
        const std::int64_t top = std::clamp<std::int64_t>(h - 1 - (y2_ + oy), -1, h + 1);
        const std::int64_t bottom = std::clamp<std::int64_t>(h - 1 - (y1_ + oy), -1, h + 1);
        ps_.surface_.touched(QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom))));
    }
    void include(const IPoint& p, std::int64_t margin) { include(p.x(), p.y(), p.x(), p.y(), margin); }
    void include(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, std::int64_t margin) {
        const std::int64_t lx = std::min(xa, xb) - margin, hx = std::max(xa, xb) + margin;
        const std::int64_t ly = std::min(ya, yb) - margin, hy = std::max(ya, yb) + margin;
        if (!any_) {
            x1_ = lx, y1_ = ly, x2_ = hx, y2_ = hy;
            any_ = true;
            return;
        }
        x1_ = std::min(x1_, lx), y1_ = std::min(y1_, ly), x2_ = std::max(x2_, hx), y2_ = std::max(y2_, hy);
    }

private:
    WindowPresSpace& ps_;
    std::lock_guard<std::mutex> lock_;
    bool any_ = false;
    std::int64_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

WindowPresSpace::WindowPresSpace(WindowSurface& surface)
    : RasterPresSpace(surface.image()), surface_(surface) {}

void WindowPresSpace::devLine(const IPoint& from, const IPoint& to) {
    Drawing d(*this);
    RasterPresSpace::devLine(from, to);
    d.include(from.x(), from.y(), to.x(), to.y(), 2);
}

void WindowPresSpace::devBox(const IPoint& a, const IPoint& b, bool fill) {
    Drawing d(*this);
    RasterPresSpace::devBox(a, b, fill);
    d.include(a.x(), a.y(), b.x(), b.y(), 2);
}

void WindowPresSpace::devEllipse(const IPoint& centre, std::int32_t rx, std::int32_t ry, bool fill) {
    Drawing d(*this);
    RasterPresSpace::devEllipse(centre, rx, ry, fill);
    d.include(std::int64_t(centre.x()) - rx, std::int64_t(centre.y()) - ry, std::int64_t(centre.x()) + rx,
              std::int64_t(centre.y()) + ry, 2);
}

void WindowPresSpace::devArc(const IPoint& centre, std::int32_t rx, std::int32_t ry, double startDeg,
                             double sweepDeg) {
    Drawing d(*this);
    RasterPresSpace::devArc(centre, rx, ry, startDeg, sweepDeg);
    d.include(std::int64_t(centre.x()) - rx, std::int64_t(centre.y()) - ry, std::int64_t(centre.x()) + rx,
              std::int64_t(centre.y()) + ry, 2);
}

void WindowPresSpace::devPolygon(const std::vector<IPoint>& points) {
    Drawing d(*this);
    RasterPresSpace::devPolygon(points);
    for (const IPoint& p : points) d.include(p, 2);
}

void WindowPresSpace::devText(const IPoint& baselineStart, const IString& text) {
    const std::int32_t size = fontPixelSize();
    const DeviceTextBox box = devTextBox(text, size);
    Drawing d(*this);
    RasterPresSpace::devText(baselineStart, text);
    // Glyphs may overhang their advance and box a little; a margin of a quarter em covers it.
    const std::int64_t x = baselineStart.x(), y = baselineStart.y();
    d.include(x + box.bottomLeft.x(), y + box.bottomLeft.y(), x + box.topRight.x(), y + box.topRight.y(),
              size / 4 + 2);
}

void WindowPresSpace::devFillRect(const IRectangle& devicePixels, LONG colour) {
    Drawing d(*this);
    RasterPresSpace::devFillRect(devicePixels, colour);
    if (!devicePixels.isEmpty())
        d.include(devicePixels.minX(), devicePixels.minY(), std::int64_t(devicePixels.maxX()) - 1,
                  std::int64_t(devicePixels.maxY()) - 1, 0);
}
