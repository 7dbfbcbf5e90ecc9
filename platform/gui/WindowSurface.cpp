#include "platform/gui/WindowSurface.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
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

}  // namespace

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
    // Until the window system first asks for the widget's pixels nothing of it can be seen: a window
    // coming up passes through sizes and layouts (scroll bars appearing) that would each cost an image.
    const QRect area = painted_ ? visibleArea(widget_) : QRect();
    QRegion exposed;
    {
        std::lock_guard lock(mutex_);
        if (size != size_) {
            // A new size: the program paints everything again.
            size_ = size;
            area_ = area;
            image_ = area.isEmpty() ? QImage() : QImage(area.size(), QImage::Format_RGB32);
            if (!image_.isNull()) image_.fill(background_);
            needsPaint_ = area;
            exposed = area;
        } else if (area != area_) {
            if (area.size() == area_.size() && !image_.isNull()) {
                shiftPixels(image_, area_.x() - area.x(), area_.y() - area.y(), background_);
            } else {
                QImage next = area.isEmpty() ? QImage() : QImage(area.size(), QImage::Format_RGB32);
                if (!next.isNull()) {
                    next.fill(background_);
                    const QRect kept = area & area_;
                    if (!kept.isEmpty()) {
                        QPainter p(&next);
                        p.setCompositionMode(QPainter::CompositionMode_Source);
                        p.drawImage(kept.topLeft() - area.topLeft(), image_,
                                    kept.translated(-area_.topLeft()));
                    }
                }
                // Move-assigned, so that presentation spaces keep drawing into the same object.
                image_ = std::move(next);
            }
            exposed = QRegion(area) - QRegion(area_);
            // What leaves the view is not kept and comes back exposed; only the view needs tracking.
            needsPaint_ = (needsPaint_ & area) + exposed;
            area_ = area;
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
        for (const QRect& r : event->region() & QRegion(area_)) {
            p.setClipRect(r);
            p.drawImage(r.topLeft(), image_, r.translated(-area_.topLeft()));
        }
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
    const QRect r = (widgetRect & area_).translated(-area_.topLeft());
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
    return {-area_.x(), -(size_.height() - area_.y() - area_.height())};
}

void WindowSurface::touched(const QRect& imageRect) {
    const QRect r = imageRect & image_.rect();
    if (r.isEmpty() || !widget_) return;
    // Collected in one rectangle on every thread, the user-interface thread too: a command that draws
    // thousands of objects there would otherwise grow the widget's update region by each of them.
    dirty_ |= r.translated(area_.topLeft());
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
        dirty = std::exchange(dirty_, QRect());
        flushQueued_ = false;
    }
    if (widget_ && !dirty.isEmpty()) widget_->update(dirty);
}
