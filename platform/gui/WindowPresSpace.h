#pragma once
// A presentation space of a window (platform side only): it rasterises into the window's retained
// surface, under the surface's lock, in the surface's device pixels with the origin at the window's lower
// left (its device scale is the surface's), and has what it touched shown on the screen.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/gui/RasterPresSpace.h"

class WindowSurface;

class WindowPresSpace : public RasterPresSpace {
public:
    explicit WindowPresSpace(WindowSurface& surface);

protected:
    void devLine(const IPoint& from, const IPoint& to) override;
    void devLines(const IPoint* ends, std::size_t count) override;
    void devBox(const IPoint& a, const IPoint& b, bool fill) override;
    void devEllipse(const IPoint& centre, std::int32_t rx, std::int32_t ry, bool fill) override;
    void devArc(const IPoint& centre, std::int32_t rx, std::int32_t ry, double startDeg,
                double sweepDeg) override;
    void devPolygon(const std::vector<IPoint>& points) override;
    void devText(const IPoint& baselineStart, const IString& text) override;
    void devFillRect(const IRectangle& devicePixels, LONG colour) override;
    void devInvertImage(const InvertImage& image, const IPoint& deviceOffset) override;
    void devBeginBatch() override;
    void devEndBatch() override;
    FIXED devScale() const override;

private:
    class Drawing;
    // Has the surface show the device pixels of `b` (with the lock held).
    void report(const DeviceBounds& b);
    WindowSurface& surface_;
    std::unique_lock<std::mutex> batchLock_;
    DeviceBounds batchBounds_;
};
