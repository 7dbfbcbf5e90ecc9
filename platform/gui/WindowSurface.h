#pragma once
// The retained pixels of a window (platform side only).
//
// The image holds the part of the widget that can be seen inside its ancestors and the desktop (for a
// canvas in a view port: the visible part of the canvas, however large the canvas is), so its memory
// follows the visible area. Presentation spaces of any thread draw into it under its lock; what they touch is
// shown by a queued widget update. The user-interface thread follows the widget's geometry (sync): pixels
// that stay in view are kept, the rest of the view is marked as needing the program's painting, and a new
// widget size marks the whole view. Pixels outside the view are not kept: they are marked when they come in.
//
// The image holds device pixels: on a screen the desktop scales (devicePixelRatio 1.5 or 2) it has as many
// more pixels as the screen shows, and the presentation spaces draw at that resolution (PresSpace's device
// scale). Widget coordinates (window pixels) cover the device pixels they touch: a rectangle of them is
// rounded outward. Device rows count from the widget's lower edge, as the presentation spaces' do.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QTransform>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/core/IPoint.h"

class QPaintEvent;
class QWidget;

class WindowSurface {
public:
    explicit WindowSurface(QWidget* widget, std::uint32_t backgroundRgb);
    ~WindowSurface();
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    // --- user-interface thread ---
    // Follows the widget's size and visible area now.
    void sync();
    // Follows them once the current event is over, so that passing geometry (a view port sized to
    // nothing and back) costs no pixels.
    void scheduleSync();
    // Marks the visible part of a region (widget coordinates) as needing the program's painting.
    void invalidate(const QRegion& region);
    // The marked area, always within the view, unmarked as it is returned.
    QRegion takeNeedsPaint();
    bool needsPaint() const;
    // Shows the kept pixels for a paint event of the widget.
    void paint(const QPaintEvent* event);
    void setBackground(std::uint32_t rgb);
    // The widget is going: nothing is shown any more, drawing goes on harmlessly.
    void detachWidget();
    // Fills a widget rectangle with the background colour (a window's default painting).
    void fill(const QRect& widgetRect);

    // What the image covers, in widget coordinates (only this thread changes it, so no lock is taken).
    QRect area() const { return area_; }
    // The same in device pixels of the widget (rows from the top of its device rows).
    QRect deviceArea() const { return devArea_; }
    // Device pixels per widget pixel, 16.16. Any thread.
    std::int32_t scale() const { return scale_.load(std::memory_order_relaxed); }
    // Widget coordinates to the image's pixel coordinates (for drawing into the image with Qt).
    QTransform imageTransform() const;
    // The image pixels that a widget rectangle touches (rounded outward), within the image.
    QRect imageRectOf(const QRect& widgetRect) const;
    // For tests and diagnostics.
    QSize imageSize() const;
    QImage imageCopy() const;

    // --- any thread, drawing ---
    std::mutex& mutex() { return mutex_; }
    // With the lock held: the image the presentation spaces draw into (its address never changes).
    QImage& image() { return image_; }
    // With the lock held: the offset from the window's device pixels (lower-left origin) to the image's.
    IPoint deviceOffset() const;
    // With the lock held: pixels of the image were changed; they are shown soon.
    void touched(const QRect& imageRect);

private:
    void flush();
    // sync() without the widget update: returns what came newly into view.
    QRegion follow();
    // Widget rectangle to device pixels of the widget (rows from its top) and back, rounded outward, at
    // the given size and scale.
    static QRect toDevice(const QRect& r, const QSize& size, std::int32_t scale);
    static QRect toWidget(const QRect& d, const QSize& size, std::int32_t scale);

    mutable std::mutex mutex_;
    QWidget* widget_;
    QImage image_;
    QRect area_;
    QRect devArea_;
    QSize size_;
    std::atomic<std::int32_t> scale_{65536};
    std::uint32_t background_;
    QRect dirty_;  // bounding: thousands of small drawings must stay cheap
    bool flushQueued_ = false;
    // User-interface thread only.
    QRegion needsPaint_;
    bool syncQueued_ = false;
    bool painted_ = false;  // the widget has had a paint event
};
