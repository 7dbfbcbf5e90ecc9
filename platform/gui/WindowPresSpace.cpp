/*
 * Wraps each raster primitive of the base presentation space so that it runs under the window
 * surface's lock with the surface's current device offset, and then tells the surface which device
 * pixels it touched. A primitive outside a batch takes and releases the lock itself. Between
 * devBeginBatch and devEndBatch the batch holds the lock once, each primitive only widens
 * batchBounds_, and devEndBatch reports them all at once.
 */
#include "platform/gui/WindowPresSpace.h"

#include <QRect>
#include <algorithm>
#include <mutex>

#include "platform/gui/WindowSurface.h"

// One primitive: the surface is locked, its current offset applied, and the device pixels the
// primitive may touch (as the presentation space worked them out before drawing) are reported when it is
// done. Inside a batch the batch holds the lock and reports them all at its end.
class WindowPresSpace::Drawing {
public:
    // Inside a batch the primitive neither locks the mutex a second time nor reads the offset
    // again: the batch did both at its start.
    explicit Drawing(WindowPresSpace& ps) : ps_(ps) {
        if (ps_.batchLock_.owns_lock()) return;
        lock_ = std::unique_lock<std::mutex>(ps_.surface_.mutex());
        ps_.setDeviceOffset(ps_.surface_.deviceOffset());
    }
    ~Drawing() {
        if (lock_.owns_lock())
            ps_.report(ps_.primitiveBounds());
        else
            ps_.batchBounds_.include(ps_.primitiveBounds());
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

private:
    WindowPresSpace& ps_;
    std::unique_lock<std::mutex> lock_;
};

void WindowPresSpace::report(const DeviceBounds& b) {
    if (b.isEmpty()) return;
    // Device box (y upwards) to image rows (y downwards), in 64 bits: coordinates may be extreme.
    const QImage& image = surface_.image();
    const std::int64_t ox = deviceOffset().x(), oy = deviceOffset().y();
    const std::int64_t h = image.height();
    const std::int64_t left = std::clamp<std::int64_t>(b.x1 + ox, -1, image.width() + 1);
    const std::int64_t right = std::clamp<std::int64_t>(b.x2 + ox, -1, image.width() + 1);
    // Rows are flipped to run downwards. With an image height of 100 and a zero offset, y1 = 0 and
    // y2 = 9 give top 90 and bottom 99. Clamping to one pixel beyond each edge keeps the int casts
    // in range, and touched() cuts the result to the image.
    const std::int64_t top = std::clamp<std::int64_t>(h - 1 - (b.y2 + oy), -1, h + 1);
    const std::int64_t bottom = std::clamp<std::int64_t>(h - 1 - (b.y1 + oy), -1, h + 1);
    surface_.touched(QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom))));
}

void WindowPresSpace::devBeginBatch() {
    // The lock stays held until devEndBatch, so the offset read here holds for every primitive of
    // the batch.
    batchLock_ = std::unique_lock<std::mutex>(surface_.mutex());
    setDeviceOffset(surface_.deviceOffset());
    batchBounds_ = DeviceBounds();
}

void WindowPresSpace::devEndBatch() {
    // An end without a begin does nothing.
    if (!batchLock_.owns_lock()) return;
    report(batchBounds_);
    batchLock_.unlock();
}

WindowPresSpace::WindowPresSpace(WindowSurface& surface)
    : RasterPresSpace(surface.image()), surface_(surface) {
    // The scale is set once here; devScale reads the surface's scale on each call.
    setDeviceScale(surface.scale());
}

FIXED WindowPresSpace::devScale() const { return surface_.scale(); }

// In every override the Drawing guard lasts for the whole base call, so the lock covers the
// rasterising and the report follows it.
void WindowPresSpace::devLine(const IPoint& from, const IPoint& to) {
    Drawing d(*this);
    RasterPresSpace::devLine(from, to);
}

void WindowPresSpace::devLines(const IPoint* ends, std::size_t count) {
    Drawing d(*this);
    RasterPresSpace::devLines(ends, count);
}

void WindowPresSpace::devBox(const IPoint& a, const IPoint& b, bool fill) {
    Drawing d(*this);
    RasterPresSpace::devBox(a, b, fill);
}

void WindowPresSpace::devEllipse(const IPoint& centre, std::int32_t rx, std::int32_t ry, bool fill) {
    Drawing d(*this);
    RasterPresSpace::devEllipse(centre, rx, ry, fill);
}

void WindowPresSpace::devArc(const IPoint& centre, std::int32_t rx, std::int32_t ry, double startDeg,
                             double sweepDeg) {
    Drawing d(*this);
    RasterPresSpace::devArc(centre, rx, ry, startDeg, sweepDeg);
}

void WindowPresSpace::devPolygon(const std::vector<IPoint>& points) {
    Drawing d(*this);
    RasterPresSpace::devPolygon(points);
}

void WindowPresSpace::devText(const IPoint& baselineStart, const IString& text) {
    Drawing d(*this);
    RasterPresSpace::devText(baselineStart, text);
}

void WindowPresSpace::devFillRect(const IRectangle& devicePixels, LONG colour) {
    Drawing d(*this);
    RasterPresSpace::devFillRect(devicePixels, colour);
}

void WindowPresSpace::devInvertImage(const InvertImage& image, const IPoint& deviceOffset) {
    Drawing d(*this);
    RasterPresSpace::devInvertImage(image, deviceOffset);
}
