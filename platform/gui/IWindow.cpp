#include "platform/gui/IWindow.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>
#include <QtMath>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <utility>

#include "platform/core/UiThread.h"
#include "platform/gui/IFont.h"
#include "platform/gui/IHandler.h"
#include "platform/gui/IPaintEvent.h"
#include "platform/gui/IPointerHandle.h"
#include "platform/gui/IResizeEvent.h"
#include "platform/gui/UiWakeup.h"
#include "platform/gui/WindowPresSpace.h"
#include "platform/gui/WindowSurface.h"

namespace {

QEvent::Type postedEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// A posted window event on its way through Qt's queue.
struct PostedWindowEvent : QEvent {
    PostedWindowEvent(ULONG id, IEventData p1, IEventData p2)
        : QEvent(postedEventType()), id(id), p1(p1), p2(p2) {}
    ULONG id;
    IEventData p1, p2;
};

// Runs fn here in the user-interface thread, else carries it there and waits.
template <class F>
void onUserInterfaceThread(F&& fn) {
    if (isUserInterfaceThread())
        fn();
    else
        runOnUserInterfaceThread(std::forward<F>(fn));
}

std::uint64_t packSize(int w, int h) {
    return std::uint64_t(std::uint32_t(w)) | (std::uint64_t(std::uint32_t(h)) << 32);
}

int clampToWidgetSize(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, QWIDGETSIZE_MAX));
}

// The desktop's height, for top-level windows placed from the lower left.
int desktopHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

constexpr ULONG kDown[2] = {WM_BUTTON1DOWN, WM_BUTTON2DOWN};
constexpr ULONG kUp[2] = {WM_BUTTON1UP, WM_BUTTON2UP};
constexpr ULONG kClick[2] = {WM_BUTTON1CLICK, WM_BUTTON2CLICK};
constexpr ULONG kDoubleClick[2] = {WM_BUTTON1DBLCLK, WM_BUTTON2DBLCLK};

// More rectangles than this go to the program as their bounding rectangle.
constexpr std::size_t kMaxPaintRects = 4;

// Whether a modal window stands between the user and the widget's window: the widget's window is neither
// the topmost modal window nor one of the windows it owns.
bool blockedByModal(const QWidget* widget) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    for (const QWidget* w = widget->window(); w; w = w->parentWidget())
        if (w == modal) return false;
    return true;
}

// Posted events that reached a window while a modal window blocked it, oldest first. User-interface
// thread only.
struct HeldEvent {
    IWindow* window;
    ULONG id;
    IEventData p1, p2;
};
std::deque<HeldEvent>& heldEvents() {
    static std::deque<HeldEvent> held;
    return held;
}

void releaseHeldEvents();

// Hears from Qt when a modal window has stopped blocking a window, and then hands the held events on.
class UnblockWatch : public QObject {
public:
    static void install() {
        static UnblockWatch* watch = nullptr;
        if (watch || !qApp) return;
        watch = new UnblockWatch;
        watch->setParent(qApp);
        qApp->installEventFilter(watch);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Qt tells only windows that exist on the screen that they are free again; the modal window's
        // going tells it for the others.
        const bool modalGoes = event->type() == QEvent::Hide && object->isWidgetType() &&
                               static_cast<QWidget*>(object)->isModal();
        if ((event->type() == QEvent::WindowUnblocked || modalGoes) && !heldEvents().empty() && !flushQueued_) {
            // From the event loop: the window that ends the block is still going away here.
            flushQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    flushQueued_ = false;
                    releaseHeldEvents();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool flushQueued_ = false;
};

// A posted event's turn: dispatched now, or held while the window cannot take it.
void deliverPosted(IWindow* window, ULONG id, IEventData p1, IEventData p2) {
    const QWidget* widget = window->widget();
    if (!widget) return;
    // A command typed ahead, or posted before a dialog came up, for a window that a modal dialog or
    // message now blocks must not run inside that dialog's loop: it waits until the window is no longer
    // blocked, and then runs in its turn, as the user's input to the window would have.
    if (blockedByModal(widget)) {
        UnblockWatch::install();
        heldEvents().push_back(HeldEvent{window, id, p1, p2});
        return;
    }
    // While another thread's request is served, that thread waits holding its locks, and a command
    // (closing, opening a dropped file) may wait for one of them: it waits until the request has ended.
    // The dialog a request shows is blocked by nothing, and its own events (its buttons) reach it.
    if (isServingRequest() && !QApplication::activeModalWidget()) {
        runWhenNoRequestServed(window, [window, id, p1, p2] { deliverPosted(window, id, p1, p2); });
        return;
    }
    IEvent e(window, id, p1, p2);
    window->dispatch(e);
}

// Hands on the held events in the order they came, up to the first whose window is still blocked. One
// at a time from the front: one of them may show a dialog of its own, and the rest then wait for that
// dialog in their order. A window that goes takes its held events with it.
void releaseHeldEvents() {
    std::deque<HeldEvent>& held = heldEvents();
    while (!held.empty()) {
        const HeldEvent first = held.front();
        if (first.window->widget() && blockedByModal(first.window->widget())) return;
        held.pop_front();
        deliverPosted(first.window, first.id, first.p1, first.p2);
    }
}

}  // namespace

IWindow::IWindow() = default;

IWindow::~IWindow() {
    destroying_ = true;
    *alive_ = false;
    cancelPostedToUserInterface(this);
    cancelWhenNoRequestServed(this);
    std::erase_if(heldEvents(), [this](const HeldEvent& e) { return e.window == this; });
    for (IHandler* h : handlers_) std::erase(h->windows_, this);
    if (parent_) std::erase(parent_->children_, this);
    for (IWindow* child : children_) child->parent_ = nullptr;
    if (surface_) surface_->detachWidget();
    // Child widgets go with it; their windows learn it through widgetDestroyed.
    delete std::exchange(widget_, nullptr);
}

void IWindow::attachWidget(QWidget* widget, unsigned long id, IWindow* parent, IWindow* owner,
                           const IRectangle& initial) {
    id_ = id;
    parent_ = parent;
    owner_ = owner;
    widget_ = widget;
    if (parent) {
        widget->setParent(parent->childContainer());
        parent->children_.push_back(this);
    }
    const int w = clampToWidgetSize(initial.width()), h = clampToWidgetSize(initial.height());
    widget->resize(w, h);
    size_.store(packSize(w, h));
    dispatchedSize_ = ISize(w, h);
    // A top-level window without a rectangle keeps the platform's default place.
    if (parent || !initial.isEmpty()) windowMoveTo(initial.minXMinY());
    if (parent) parent->childAttached(this);
}

void IWindow::createSurface(std::uint32_t backgroundRgb) {
    widget_->setAttribute(Qt::WA_OpaquePaintEvent);
    widget_->setAttribute(Qt::WA_NoSystemBackground);
    widget_->setAutoFillBackground(false);
    widget_->setMouseTracking(true);
    surface_ = std::make_unique<WindowSurface>(widget_, backgroundRgb);
}

void IWindow::setBackgroundRgb(std::uint32_t rgb) {
    onUserInterfaceThread([&] {
        if (!surface_) return;
        surface_->setBackground(rgb);
        refreshTree();
    });
}

// --- geometry ---

ISize IWindow::windowSize() const {
    if (isUserInterfaceThread() && widget_) return ISize(widget_->width(), widget_->height());
    const std::uint64_t s = size_.load();
    return ISize(static_cast<std::int32_t>(s & 0xFFFFFFFFu), static_cast<std::int32_t>(s >> 32));
}

void IWindow::windowSizeTo(const ISize& size) {
    onUserInterfaceThread([&] {
        if (!widget_) return;
        widget_->resize(clampToWidgetSize(size.width()), clampToWidgetSize(size.height()));
        // A hidden widget hears of its new size only when it is shown; the handlers hear of it now.
        if (widget_ && ISize(widget_->width(), widget_->height()) != dispatchedSize_) noteResize();
    });
}

void IWindow::windowMoveTo(const IPoint& lowerLeft) {
    onUserInterfaceThread([&] {
        if (!widget_) return;
        if (const QWidget* p = widget_->parentWidget(); p && !widget_->isWindow()) {
            widget_->move(lowerLeft.x(), p->height() - lowerLeft.y() - widget_->height());
        } else {
            widget_->move(lowerLeft.x(), desktopHeight() - lowerLeft.y() - widget_->frameGeometry().height());
        }
    });
}

IRectangle IWindow::windowRect() const {
    IRectangle rect;
    onUserInterfaceThread([&] {
        if (!widget_) return;
        const QWidget* p = widget_->isWindow() ? nullptr : widget_->parentWidget();
        const QRect g = p ? widget_->geometry() : widget_->frameGeometry();
        const int height = p ? p->height() : desktopHeight();
        rect = IRectangle(g.x(), height - (g.y() + g.height()), g.x() + g.width(), height - g.y());
    });
    return rect;
}

bool IWindow::noteResize() {
    // Called for every Qt resize of the widget and for sizes set while it is hidden; the handlers hear
    // of each size once.
    const ISize now(widget_->width(), widget_->height());
    size_.store(packSize(now.width(), now.height()));
    if (surface_) surface_->sync();
    if (now == dispatchedSize_) return false;
    const ISize old = std::exchange(dispatchedSize_, now);
    IResizeEvent event(this, old, now);
    return dispatch(event);
}

// --- painting ---

void IWindow::windowRefresh(RefreshType) {
    onUserInterfaceThread([&] { refreshTree(); });
}

void IWindow::windowRefresh(const IRectangle& windowPixels) {
    onUserInterfaceThread([&] {
        if (!widget_ || windowPixels.isEmpty()) return;
        const QRect r(windowPixels.minX(), widget_->height() - windowPixels.maxY(),
                      static_cast<int>(windowPixels.width()), static_cast<int>(windowPixels.height()));
        if (surface_)
            surface_->invalidate(r);
        else
            widget_->update(r);
    });
}

void IWindow::refreshTree() {
    if (!widget_) return;
    if (surface_)
        surface_->invalidate(QRect(QPoint(0, 0), widget_->size()));
    else
        widget_->update();
    for (IWindow* child : children_) child->refreshTree();
}

void IWindow::schedulePaintDelivery() {
    if (paintDeliveryQueued_ || !widget_) return;
    paintDeliveryQueued_ = true;
    QMetaObject::invokeMethod(
        widget_, [this] { deliverPaint(); }, Qt::QueuedConnection);
}

void IWindow::deliverPaint() {
    paintDeliveryQueued_ = false;
    if (!surface_ || !widget_ || !widget_->isVisible()) return;
    surface_->sync();
    const QRegion todo = surface_->takeNeedsPaint();
    if (todo.isEmpty()) return;
    std::vector<QRect> rects(todo.begin(), todo.end());
    if (rects.size() > kMaxPaintRects) rects.assign(1, todo.boundingRect());
    const auto alive = alive_;
    for (const QRect& r : rects) {
        const int h = widget_->height();
        WindowPresSpace ps(*surface_);
        if (!fontFace_.isEmpty()) ps.setFont(fontFace_, fontPoints_);
        IPaintEvent event(this, IRectangle(r.x(), h - (r.y() + r.height()), r.x() + r.width(), h - r.y()),
                          &ps);
        dispatch(event);
        if (!*alive || !widget_) return;
    }
}

bool IWindow::defaultProcedure(IEvent& event) {
    if (event.eventId() != WM_PAINT || !surface_ || !widget_) return false;
    auto* paint = dynamic_cast<IPaintEvent*>(&event);
    if (!paint) return false;
    const IRectangle& r = paint->rect();
    surface_->fill(QRect(r.minX(), widget_->height() - r.maxY(), int(r.width()), int(r.height())));
    return true;
}

IPresSpaceHandle IWindow::presSpace() const {
    if (!surface_) return {};
    std::lock_guard lock(keptMutex_);
    if (!kept_) kept_ = std::make_unique<WindowPresSpace>(*surface_);
    ++keptUses_;
    return kept_.get();
}

void IWindow::releasePresSpace(const IPresSpaceHandle& hps) const {
    std::lock_guard lock(keptMutex_);
    if (!kept_ || hps.get() != kept_.get()) return;
    if (--keptUses_ == 0) kept_.reset();
}

// --- events ---

void IWindow::addHandler(IHandler* handler) {
    if (std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end()) return;
    handlers_.push_back(handler);
    handler->windows_.push_back(this);
}

void IWindow::removeHandler(IHandler* handler) {
    std::erase(handlers_, handler);
    std::erase(handler->windows_, this);
}

bool IWindow::dispatch(IEvent& event) {
    // Handlers may attach, detach or delete windows while they run: walk a copy and skip the detached.
    const std::vector<IHandler*> newestFirst(handlers_.rbegin(), handlers_.rend());
    const auto alive = alive_;
    for (IHandler* h : newestFirst) {
        if (std::find(handlers_.begin(), handlers_.end(), h) == handlers_.end()) continue;
        if (h->dispatchHandlerEvent(event)) return true;
        if (!*alive) return true;
    }
    return defaultProcedure(event);
}

void IWindow::windowPostEvent(ULONG eventId, IEventData parameter1, IEventData parameter2) const {
    auto post = [this, eventId, parameter1, parameter2] {
        if (widget_)
            QCoreApplication::postEvent(widget_, new PostedWindowEvent(eventId, parameter1, parameter2));
    };
    // Another thread's event enters Qt's queue in the user-interface thread, in the order posted.
    if (isUserInterfaceThread() || !postToUserInterface(this, post)) post();
}

IEventData IWindow::sendEvent(ULONG eventId, IEventData parameter1, IEventData parameter2) {
    IEventData result;
    onUserInterfaceThread([&] {
        IEvent event(this, eventId, parameter1, parameter2);
        dispatch(event);
        result = event.result();
    });
    return result;
}

bool IWindow::widgetEvent(QEvent* event) {
    if (destroying_ || !widget_) return false;
    const QEvent::Type type = event->type();
    if (type == postedEventType()) {
        const auto* posted = static_cast<PostedWindowEvent*>(event);
        deliverPosted(this, posted->id, posted->p1, posted->p2);
        return true;
    }
    switch (type) {
        case QEvent::Resize:
            // Handlers first; the widget's own processing of the size follows unless one took it.
            return noteResize();
        case QEvent::Move:
            if (surface_) {
                surface_->scheduleSync();
                // Scrolled under a resting pointer (the wheel, the scroll bars, a new size): the pointer
                // now lies over another point of the window, which must hear of it as a pointer move.
                if (!widget_->isWindow()) checkPointerLater();
            }
            return false;
        case QEvent::Paint:
            if (!surface_) return false;
            surface_->sync();
            surface_->paint(static_cast<QPaintEvent*>(event));
            if (surface_->needsPaint()) schedulePaintDelivery();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return surface_ && mouseEvent(static_cast<QMouseEvent*>(event));
        default:
            return false;
    }
}

void IWindow::widgetDestroyed() {
    if (destroying_) return;
    widget_ = nullptr;
    if (surface_) surface_->detachWidget();
    if (autoDelete_) delete this;
}

// --- mouse ---

bool IWindow::mouseEvent(QMouseEvent* event) {
    const int x = qFloor(event->position().x()), y = qFloor(event->position().y());
    // Outside the window (while a button holds the mouse) the messages would belong to the windows
    // there, so they are not dispatched here.
    const bool inside = widget_->rect().contains(x, y);
    const int b = event->button() == Qt::LeftButton ? 0 : event->button() == Qt::RightButton ? 1 : -1;
    setPointerWindow(this);
    switch (event->type()) {
        case QEvent::MouseMove: {
            const int dragDistance = QApplication::startDragDistance();
            for (ButtonState& s : buttons_)
                if (s.down && !s.dragged && std::abs(x - s.x) + std::abs(y - s.y) >= dragDistance)
                    s.dragged = true;
            if (inside) dispatchMouse(WM_MOUSEMOVE, x, y);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (b < 0) return false;
            // Qt gives a double click in place of the second press.
            const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
            buttons_[b] = ButtonState{true, false, doubleClick, x, y};
            dispatchMouse(doubleClick ? kDoubleClick[b] : kDown[b], x, y);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (b < 0) return false;
            const ButtonState s = std::exchange(buttons_[b], ButtonState{});
            if (!inside) return true;
            const auto alive = alive_;
            dispatchMouse(kUp[b], x, y);
            // The release of a double click ends it; a click message would count a third click.
            if (*alive && widget_ && s.down && !s.dragged && !s.doubleClick) dispatchMouse(kClick[b], x, y);
            return true;
        }
        default:
            return false;
    }
}

void IWindow::checkPointerLater() {
    if (pointerCheckDue_) return;
    pointerCheckDue_ = true;
    // Once the move that caused it is over and the window stands where it ends up.
    QMetaObject::invokeMethod(
        widget_,
        [this, alive = alive_] {
            if (!*alive) return;
            pointerCheckDue_ = false;
            // As input: not while the user-interface thread serves another thread's request.
            runWhenNoRequestServed(this, [this, alive] {
                if (!*alive || !widget_ || destroying_ || !widget_->isVisible()) return;
                // Only where the user's own moves would arrive: Qt keeps those from a window that a modal
                // dialog blocks and from a disabled one, and a tool waiting in its dialog must not hear
                // of a pointer it cannot follow.
                if (blockedByModal(widget_) || !widget_->isEnabled()) return;
                const QPoint global = QCursor::pos(widget_->screen());
                if (QApplication::widgetAt(global) != widget_) return;
                const QPoint at = widget_->mapFromGlobal(global);
                if (!widget_->rect().contains(at)) return;
                setPointerWindow(this);
                dispatchMouse(WM_MOUSEMOVE, at.x(), at.y());
            });
        },
        Qt::QueuedConnection);
}

void IWindow::dispatchMouse(ULONG eventId, int qtX, int qtY) {
    // x in the low, y in the high half, each 16 bits, y counted from the bottom row.
    const int y = widget_->height() - 1 - qtY;
    IEvent event(this, eventId, IEventData(static_cast<std::uint16_t>(qtX), static_cast<std::uint16_t>(y)));
    dispatch(event);
}

// --- state ---

void IWindow::show(bool visible) {
    onUserInterfaceThread([&] {
        if (widget_) widget_->setVisible(visible);
    });
}

bool IWindow::isShowing() const {
    bool showing = false;
    onUserInterfaceThread([&] {
        if (!widget_ || !widget_->isVisible() || widget_->window()->isMinimized()) return;
        showing = !widget_->visibleRegion().isEmpty();
    });
    return showing;
}

void IWindow::setFont(const IFont& font) {
    onUserInterfaceThread([&] {
        fontFace_ = font.name();
        fontPoints_ = font.pointSize();
        if (!widget_) return;
        QFont f(QString::fromUtf8(fontFace_.c_str()));
        if (fontPoints_ > 0) f.setPointSize(fontPoints_);
        widget_->setFont(f);
        refreshTree();
    });
}

void IWindow::enable(bool enabled) {
    onUserInterfaceThread([&] {
        if (QWidget* w = enableTarget()) w->setEnabled(enabled);
    });
}

bool IWindow::isEnabled() const {
    bool enabled = false;
    onUserInterfaceThread([&] {
        if (const QWidget* w = enableTarget()) enabled = w->isEnabled();
    });
    return enabled;
}
