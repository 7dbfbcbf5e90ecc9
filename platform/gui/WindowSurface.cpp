#include "platform/gui/WindowSurface.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/UiThread.h"
#include "platform/gui/UiWakeup.h"

namespace {

// The part of the widget inside all its ancestors and, for the top-level window, inside the desktop,
// in the widget's own coordinates: all of it that can ever be seen at once.
QRect visibleArea(const QWidget* widget) {
    QRect r = widget->rect();
    QPoint origin(0, 0);  // the widget's origin in the coordinates of the ancestor reached
    const QWidget* w = widget;
    for (; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        origin += w->pos();
        r &= w->parentWidget()->rect().translated(-origin);
    }
    if (const QScreen* screen = w->screen())
        r &= screen->virtualGeometry().translated(-w->geometry().topLeft() - origin);
    return r.isValid() ? r : QRect();
}

// Moves the pixels by (dx, dy) in place; what comes in from outside is filled.
void shiftPixels(QImage& image, int dx, int dy, QRgb fill) {
    const int w = image.width(), h = image.height();
    if (std::abs(dx) >= w || std::abs(dy) >= h) {
        image.fill(fill);
        return;
    }
    const int keptWidth = w - std::abs(dx);
    const int srcX = dx < 0 ? -dx : 0, dstX = dx > 0 ? dx : 0;
    auto moveRow = [&](int to, int from) {
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(to));
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(from));
        std::memmove(dst + dstX, src + srcX, static_cast<std::size_t>(keptWidth) * sizeof(QRgb));
        // The columns that came in from the side.
        for (int x = 0; x < dstX; ++x) dst[x] = fill;
        for (int x = dstX + keptWidth; x < w; ++x) dst[x] = fill;
    };
    // Rows are copied away from the side they move toward, so no row is overwritten before it is read.
    if (dy > 0) {
        for (int y = h - 1; y >= dy; --y) moveRow(y, y - dy);
    } else {
        for (int y = 0; y < h + dy; ++y) moveRow(y, y - dy);
    }
    const int firstNew = dy > 0 ? 0 : h + dy, lastNew = dy > 0 ? dy : h;
    for (int y = firstNew; y < lastNew; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row, row + w, fill);
    }
}

constexpr std::int64_t kOne = 65536;

// v * scale / 65536 rounded down and up; and d * 65536 / scale rounded down and up.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
std::int64_t floorScaled(std::int64_t v, std::int32_t scale) { return floorDiv(v * scale, kOne); }
std::int64_t ceilScaled(std::int64_t v, std::int32_t scale) { return -floorScaled(-v, scale); }
std::int64_t floorUnscaled(std::int64_t d, std::int32_t scale) { return floorDiv(d * kOne, scale); }
std::int64_t ceilUnscaled(std::int64_t d, std::int32_t scale) { return -floorUnscaled(-d, scale); }

std::int32_t scaleOf(const QWidget* widget) {
    const long s = std::lround(widget->devicePixelRatioF() * double(kOne));
    return s >= 1 && s <= 64 * kOne ? static_cast<std::int32_t>(s) : static_cast<std::int32_t>(kOne);
}

QRect rectOf(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    if (x2 <= x1 || y2 <= y1) return {};
    return QRect(int(x1), int(y1), int(x2 - x1), int(y2 - y1));
}

}  // namespace

// Window pixel w owns the device pixels from floor(w * scale) to the next one's first, as the presentation
// spaces share them out; the last one of the widget also owns the device pixel its edge cuts through.
QRect WindowSurface::toDevice(const QRect& r, const QSize& size, std::int32_t scale) {
    if (r.isEmpty()) return {};
    if (scale == kOne) return r;
    const auto edge = [scale](std::int64_t w, std::int64_t end) {
        return w >= end ? ceilScaled(w, scale) : floorScaled(w, scale);
    };
    const std::int64_t h = size.height(), rows = ceilScaled(h, scale);
    // Device rows count from the lower edge, as window rows do in the presentation spaces.
    const std::int64_t bottom = floorScaled(h - (std::int64_t(r.y()) + r.height()), scale);
    const std::int64_t top = edge(h - r.y(), h);
    return rectOf(floorScaled(r.x(), scale), rows - top, edge(std::int64_t(r.x()) + r.width(), size.width()),
                  rows - bottom);
}

QRect WindowSurface::toWidget(const QRect& d, const QSize& size, std::int32_t scale) {
    if (d.isEmpty()) return {};
    if (scale == kOne) return d;
    // The window pixel that owns device pixel p.
    const auto owner = [scale](std::int64_t p) { return ceilUnscaled(p + 1, scale) - 1; };
    const std::int64_t h = size.height(), rows = ceilScaled(h, scale);
    const std::int64_t bottom = owner(rows - (std::int64_t(d.y()) + d.height()));
    const std::int64_t top = owner(rows - 1 - d.y()) + 1;
    return rectOf(owner(d.x()), h - top, owner(std::int64_t(d.x()) + d.width() - 1) + 1, h - bottom);
}

QTransform WindowSurface::imageTransform() const {
    const std::int32_t scale = this->scale();
    const double s = double(scale) / double(kOne);
    const double rows = double(ceilScaled(size_.height(), scale));
    return QTransform(s, 0, 0, s, -devArea_.x(), rows - size_.height() * s - devArea_.y());
}

QRect WindowSurface::imageRectOf(const QRect& widgetRect) const {
    return (toDevice(widgetRect, size_, scale()) & devArea_).translated(-devArea_.topLeft());
}

WindowSurface::WindowSurface(QWidget* widget, std::uint32_t backgroundRgb)
    : widget_(widget), background_(backgroundRgb) {
    sync();
}

WindowSurface::~WindowSurface() { cancelPostedToUserInterface(this); }

void WindowSurface::sync() {
    const QRegion exposed = follow();
    if (!exposed.isEmpty()) widget_->update(exposed);
}

QRegion WindowSurface::follow() {
    if (!widget_) return {};
    const QSize size = widget_->size();
    const std::int32_t scale = scaleOf(widget_);
    // Until the window system first asks for the widget's pixels nothing of it can be seen: a window
    // coming up passes through sizes and layouts (scroll bars appearing) that would each cost an image.
    const QRect area = painted_ ? visibleArea(widget_) : QRect();
    const QRect devArea = toDevice(area, size, scale);
    QRegion exposed;
    {
        std::lock_guard lock(mutex_);
        if (size != size_ || scale != this->scale()) {
            // A new size or resolution: the program paints everything again.
            size_ = size;
            scale_.store(scale, std::memory_order_relaxed);
            area_ = area;
            devArea_ = devArea;
            image_ = devArea.isEmpty() ? QImage() : QImage(devArea.size(), QImage::Format_RGB32);
            if (!image_.isNull()) image_.fill(background_);
            needsPaint_ = area;
            exposed = area;
        } else if (area != area_) {
            // Device pixels stay where they are in the widget: what the old and the new view share is kept.
            if (devArea.size() == devArea_.size() && !image_.isNull()) {
                shiftPixels(image_, devArea_.x() - devArea.x(), devArea_.y() - devArea.y(), background_);
            } else {
                QImage next = devArea.isEmpty() ? QImage() : QImage(devArea.size(), QImage::Format_RGB32);
                if (!next.isNull()) {
                    next.fill(background_);
                    const QRect kept = devArea & devArea_;
                    if (!kept.isEmpty()) {
                        QPainter p(&next);
                        p.setCompositionMode(QPainter::CompositionMode_Source);
                        p.drawImage(kept.topLeft() - devArea.topLeft(), image_,
                                    kept.translated(-devArea_.topLeft()));
                    }
                }
                // Move-assigned, so that presentation spaces keep drawing into the same object.
                image_ = std::move(next);
            }
            exposed = QRegion(area) - QRegion(area_);
            // What leaves the view is not kept and comes back exposed; only the view needs tracking.
            needsPaint_ = (needsPaint_ & area) + exposed;
            area_ = area;
            devArea_ = devArea;
        }
    }
    return exposed;
}

void WindowSurface::scheduleSync() {
    if (syncQueued_ || !widget_) return;
    syncQueued_ = true;
    QMetaObject::invokeMethod(
        widget_,
        [this] {
            syncQueued_ = false;
            sync();
        },
        Qt::QueuedConnection);
}

void WindowSurface::invalidate(const QRegion& region) {
    if (!widget_) return;
    const QRegion r = region & area_;
    if (r.isEmpty()) return;
    needsPaint_ += r;
    widget_->update(r);
}

QRegion WindowSurface::takeNeedsPaint() { return std::exchange(needsPaint_, QRegion()); }

bool WindowSurface::needsPaint() const { return !needsPaint_.isEmpty(); }

void WindowSurface::paint(const QPaintEvent* event) {
    if (!widget_) return;
    if (!painted_) {
        painted_ = true;
        // What this event paints is shown below; only the rest of the new view needs another event.
        const QRegion rest = follow() - event->region();
        if (!rest.isEmpty()) widget_->update(rest);
    }
    QPainter p(widget_);
    std::lock_guard lock(mutex_);
    // One rectangle at a time: under a clip of several rectangles the raster engine blends and fills
    // in its own pool of threads, which read our pixels outside the locking the paint threads see,
    // while the user-interface thread holds the surface; a single rectangle is copied here, at once.
    if (!image_.isNull()) {
        const std::int32_t scale = this->scale();
        // The painter works in the widget's device pixels, so that the image is copied pixel for pixel;
        // the image's rows end at the widget's lower edge.
        const double s = double(scale) / double(kOne);
        const double shift = size_.height() * s - double(ceilScaled(size_.height(), scale));
        for (const QRect& r : event->region() & QRegion(area_)) {
            const QRect d = toDevice(r, size_, scale) & devArea_;
            if (d.isEmpty()) continue;
            p.setWorldTransform(QTransform::fromScale(1.0 / s, 1.0 / s));
            const QRectF target(d.x(), d.y() + shift, d.width(), d.height());
            p.setClipRect(target);
            p.drawImage(target.topLeft(), image_, d.translated(-devArea_.topLeft()));
        }
        p.resetTransform();
    }
    for (const QRect& r : event->region() - QRegion(area_)) {
        p.setClipRect(r);
        p.fillRect(r, QColor::fromRgb(background_));
    }
}

void WindowSurface::setBackground(std::uint32_t rgb) {
    std::lock_guard lock(mutex_);
    background_ = rgb;
}

void WindowSurface::detachWidget() {
    std::lock_guard lock(mutex_);
    widget_ = nullptr;
    cancelPostedToUserInterface(this);
}

void WindowSurface::fill(const QRect& widgetRect) {
    std::lock_guard lock(mutex_);
    const QRect r = imageRectOf(widgetRect & area_);
    if (r.isEmpty()) return;
    QPainter p(&image_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(r, QColor::fromRgb(background_));
    touched(r);
}

QSize WindowSurface::imageSize() const {
    std::lock_guard lock(mutex_);
    return image_.size();
}

QImage WindowSurface::imageCopy() const {
    std::lock_guard lock(mutex_);
    return image_.copy();
}

IPoint WindowSurface::deviceOffset() const {
    const auto rows = static_cast<int>(ceilScaled(size_.height(), scale()));
    return {-devArea_.x(), -(rows - devArea_.y() - devArea_.height())};
}

void WindowSurface::touched(const QRect& imageRect) {
    const QRect r = imageRect & image_.rect();
    if (r.isEmpty() || !widget_) return;
    // Collected in one rectangle on every thread, the user-interface thread too: a command that draws
    // thousands of objects there would otherwise grow the widget's update region by each of them.
    dirty_ |= r.translated(devArea_.topLeft());
    if (flushQueued_) return;
    flushQueued_ = true;
    if (isUserInterfaceThread() || !postToUserInterface(this, [this] { flush(); }))
        QMetaObject::invokeMethod(
            widget_, [this] { flush(); }, Qt::QueuedConnection);
}

void WindowSurface::flush() {
    QRect dirty;
    {
        std::lock_guard lock(mutex_);
        dirty = toWidget(std::exchange(dirty_, QRect()), size_, scale()) & QRect(QPoint(0, 0), size_);
        flushQueued_ = false;
    }
    if (widget_ && !dirty.isEmpty()) widget_->update(dirty);
}
