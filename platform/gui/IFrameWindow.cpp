#include "platform/gui/IFrameWindow.h"

#include <QAction>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMargins>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/IException.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/core/UiThread.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/ICurrentApplication.h"
#include "platform/gui/MenuResource.h"

namespace {

constexpr int kSeparatorThickness = 2;
// How long a placement the window system gives a frame in its normal state must stand before it counts
// as the one to restore to. A window manager that maximizes a window may size it a moment before it
// says that the window is maximized; that size must not count.
constexpr int kPlacementSettlingMs = 250;

// The frames without an owner; user-interface thread only.
std::vector<IFrameWindow*>& mainFrames() {
    static std::vector<IFrameWindow*> frames;
    return frames;
}

// The keyboard goes, when a dialog opens, to the control the program chose or else to the first one Tab
// reaches. A field there opens with its whole text selected, as desktop dialogs do, so that what the user
// types replaces the text instead of being added to it.
void focusFirstControl(QWidget* window) {
    QWidget* target = window->focusWidget();
    for (QWidget* w = window->nextInFocusChain(); !target && w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(window) &&
            window->isAncestorOf(w))
            target = w;
    if (!target) return;
    target->setFocus(Qt::TabFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(target)) field->selectAll();
}

int desktopHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

int clampToWidgetSize(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, QWIDGETSIZE_MAX));
}

// Window positions travel as 16-bit values to the X server.
int clampToCoordinate(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -32767, 32767)); }

bool isInNormalState(const QWidget* w) {
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

bool isAcross(IFrameWindow::Location location) {
    return location == IFrameWindow::belowClient || location == IFrameWindow::aboveClient;
}

// The frame's widget: its events reach the frame first, and an IException a handler raises stops here,
// at the edge of Qt's event delivery, on its way to the application object.
class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(IFrameWindow* frame) : frame_(frame) {}
    ~FrameWidget() override {
        if (IFrameWindow* frame = std::exchange(frame_, nullptr)) {
            frame->frameWidgetGoing();
            frame->widgetDestroyed();
        }
    }
    void forget() { frame_ = nullptr; }

protected:
    bool event(QEvent* e) override {
        if (frame_) {
            try {
                if (frame_->widgetEvent(e)) return true;
            } catch (const IException&) {
                ICurrentApplication::current().passOnException(std::current_exception());
                return true;
            }
        }
        return QMainWindow::event(e);
    }

private:
    IFrameWindow* frame_;
};

// What the menu bar leaves of the frame: the client and the extensions, laid out by the frame.
class ClientArea : public QWidget {
public:
    explicit ClientArea(IFrameWindow* frame) : frame_(frame) {}
    void forget() { frame_ = nullptr; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (frame_) frame_->layoutFrame();
    }

private:
    IFrameWindow* frame_;
};

// A list of a dialog shows at least ten rows, in the font and style it has here, whatever its template
// says: fewer leave a user scrolling through a handful of printers.
void showTenRowsOfEveryList(QWidget* form) {
    constexpr int kRows = 10;
    for (QListWidget* list : form->findChildren<QListWidget*>()) {
        auto* probe = new QListWidgetItem(QStringLiteral("Xg"));
        list->addItem(probe);
        const int row = std::max(list->sizeHintForRow(list->row(probe)), list->fontMetrics().height());
        delete probe;
        const int wanted = kRows * (row + 2 * list->spacing()) + 2 * list->frameWidth();
        if (list->minimumHeight() < wanted) list->setMinimumHeight(wanted);
    }
}

// The radio buttons that exclude each other with this one: the auto-exclusive ones of its parent.
std::vector<QRadioButton*> exclusiveGroupOf(QRadioButton* button) {
    std::vector<QRadioButton*> group;
    if (!button->autoExclusive() || !button->parentWidget()) return {button};
    for (QRadioButton* b : button->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (b->autoExclusive()) group.push_back(b);
    return group;
}

// Tab enters a group of radio buttons at its checked button, as keyboard users expect, whether the
// program or the user checked it; a group without a checked button is entered at its first.
void takeTabFocusToCheckedButton(QRadioButton* button) {
    const std::vector<QRadioButton*> group = exclusiveGroupOf(button);
    const bool anyChecked = std::any_of(group.begin(), group.end(), [](QRadioButton* b) { return b->isChecked(); });
    for (QRadioButton* b : group) {
        const bool stop = !anyChecked || b->isChecked();
        const int policy = stop ? (b->focusPolicy() | Qt::TabFocus) : (b->focusPolicy() & ~Qt::TabFocus);
        b->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
    }
}

void enterRadioGroupsAtTheirCheckedButton(QWidget* form) {
    for (QRadioButton* button : form->findChildren<QRadioButton*>()) {
        takeTabFocusToCheckedButton(button);
        QObject::connect(button, &QRadioButton::toggled, button,
                         [button] { takeTabFocusToCheckedButton(button); });
    }
}

}  // namespace

struct IFrameWindow::Private {
    struct Extension {
        IWindow* window;
        QPointer<QWidget> widget;
        Location location;
        unsigned long thickness;
        QPointer<QFrame> line;
    };

    FrameWidget* frameWidget = nullptr;
    ClientArea* area = nullptr;
    IWindow* client = nullptr;
    QPointer<QWidget> clientWidget;
    std::vector<Extension> extensions;
    std::map<unsigned long, QAction*> menuItems;
    bool closed = false;
    bool stateSaved = false;
    bool focusOnShow = false;
    bool layingOut = false;
    bool layoutAgain = false;
    QEventLoop* modalLoop = nullptr;
    bool dismissed = false;
    // The form of a frame built from a dialog template.
    QPointer<QWidget> dialogForm;
    // The last placement the frame had while it was neither maximized, minimized nor full screen
    // (widget geometry), and one seen since that has yet to stand long enough to count (see
    // noteNormalPlacement).
    QRect normalPlacement;
    QRect unsettledPlacement;
    QTimer* settling = nullptr;

    Extension* find(const IWindow* window) {
        for (Extension& e : extensions)
            if (e.window == window && e.widget) return &e;
        return nullptr;
    }
};

IFrameWindow::IFrameWindow(unsigned long resourceId, const Style& style) {
    build(resourceId, nullptr, style);
}

IFrameWindow::IFrameWindow(unsigned long resourceId, IWindow* owner, const Style& style) {
    build(resourceId, owner, style);
}

IFrameWindow::IFrameWindow(const IResourceId& dialogTemplate, IWindow* owner) {
    std::unique_ptr<QWidget> form(loadDialogTemplate(dialogTemplate.id()));
    build(dialogTemplate.id(), owner, titleBar | systemMenu, form.release());
}

void IFrameWindow::build(unsigned long resourceId, IWindow* owner, const Style& style, QWidget* dialogForm) {
    std::unique_ptr<QWidget> form(dialogForm);
    std::unique_ptr<QMenuBar> bar;
    std::map<unsigned long, QAction*> items;
    if (style.contains(menuBar)) {
        const std::string text =
            loadResourceFile("menus/" + IString::fromInt(static_cast<long long>(resourceId)) + ".menu");
        bar = std::make_unique<QMenuBar>();
        buildMenuBar(bar.get(), text, items);
    }
    d_ = std::make_unique<Private>();
    auto* frameWidget = new FrameWidget(this);
    d_->frameWidget = frameWidget;
    d_->settling = new QTimer(frameWidget);
    d_->settling->setSingleShot(true);
    d_->settling->setInterval(kPlacementSettlingMs);
    QObject::connect(d_->settling, &QTimer::timeout, frameWidget, [this] {
        if (d_->frameWidget && isInNormalState(d_->frameWidget) && d_->unsettledPlacement.isValid())
            d_->normalPlacement = d_->unsettledPlacement;
        d_->unsettledPlacement = QRect();
    });
    if (form) {
        // The template's own layout places its controls; there is no client area to lay out.
        frameWidget->setWindowTitle(form->windowTitle());
        d_->dialogForm = form.get();
        frameWidget->setCentralWidget(form.release());
    } else {
        d_->area = new ClientArea(this);
        frameWidget->setCentralWidget(d_->area);
    }
    if (bar) frameWidget->setMenuBar(bar.release());
    d_->menuItems = std::move(items);
    for (const auto& [id, action] : d_->menuItems) {
        const unsigned long commandId = id;
        QAction* item = action;
        QObject::connect(item, &QAction::triggered, frameWidget, [this, commandId, item] {
            // Only the program moves check marks: undo Qt's own toggling of a checked item.
            if (item->isCheckable()) item->setChecked(true);
            windowPostEvent(WM_COMMAND, IEventData(commandId));
        });
    }
    attachWidget(frameWidget, resourceId, nullptr, owner, IRectangle());
    if (d_->dialogForm) {
        for (QPushButton* button : d_->dialogForm->findChildren<QPushButton*>()) {
            bool numbered = false;
            const QString name = button->objectName();
            const unsigned long id =
                name.startsWith(QLatin1String("id_")) ? name.mid(3).toULong(&numbered) : 0;
            if (!numbered) continue;
            // Enter presses the focused push button; only OK looks like the one Enter presses otherwise.
            button->setAutoDefault(true);
            button->setDefault(id == DID_OK);
            QObject::connect(button, &QPushButton::clicked, frameWidget,
                             [this, id] { windowPostEvent(WM_COMMAND, IEventData(id)); });
        }
        showTenRowsOfEveryList(d_->dialogForm);
        enterRadioGroupsAtTheirCheckedButton(d_->dialogForm);
        const QSize wanted = frameWidget->sizeHint().expandedTo(frameWidget->minimumSizeHint());
        windowSizeTo(ISize(wanted.width(), wanted.height()));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The window system's choice for a new window: a size of its own, placed where it puts windows.
        const QSize available = screen->availableGeometry().size();
        windowSizeTo(ISize(available.width() * 2 / 3, available.height() * 2 / 3));
    }
    if (owner && owner->widget()) {
        // A dialog of the window that holds its owner: the window manager keeps it above that window
        // (transient for it) and gives it no minimize or maximize button. A frame minimized during its
        // modal run would leave the window it blocks with nothing to click.
        frameWidget->setParent(owner->widget()->window(), Qt::Dialog | Qt::WindowTitleHint |
                                                              Qt::WindowSystemMenuHint |
                                                              Qt::WindowCloseButtonHint);
    }
    if (!owner) mainFrames().push_back(this);
}

IFrameWindow::~IFrameWindow() {
    std::erase(mainFrames(), this);
    // Its timer would call back into this frame.
    delete std::exchange(d_->settling, nullptr);
    if (d_->frameWidget) d_->frameWidget->forget();
    if (d_->area) d_->area->forget();
    if (d_->modalLoop) d_->modalLoop->exit(0);
}

QMainWindow* IFrameWindow::mainWindowWidget() const { return d_->frameWidget; }

QAction* IFrameWindow::menuItem(unsigned long commandId) const {
    const auto it = d_->menuItems.find(commandId);
    return it == d_->menuItems.end() ? nullptr : it->second;
}

void IFrameWindow::destroyMenuBar() {
    d_->menuItems.clear();
    if (d_->frameWidget && d_->frameWidget->menuWidget()) d_->frameWidget->setMenuBar(nullptr);
}

QWidget* IFrameWindow::childContainer() const {
    return d_ && d_->area ? static_cast<QWidget*>(d_->area) : widget();
}

void IFrameWindow::frameWidgetGoing() {
    if (d_->modalLoop) d_->modalLoop->exit(0);
    d_->settling = nullptr;
    d_->frameWidget = nullptr;
    d_->area = nullptr;
    d_->client = nullptr;
    d_->extensions.clear();
    d_->menuItems.clear();
    d_->closed = true;
}

// --- client and extensions ---

IFrameWindow& IFrameWindow::setClient(IWindow* client) {
    runOnUserInterfaceThread([&] {
        d_->client = client;
        d_->clientWidget = client ? client->widget() : nullptr;
        layoutFrame();
    });
    return *this;
}

IWindow* IFrameWindow::client() const {
    IWindow* client = nullptr;
    runOnUserInterfaceThread([&] { client = d_->clientWidget ? d_->client : nullptr; });
    return client;
}

IFrameWindow& IFrameWindow::addExtension(IWindow* window, Location location, unsigned long thickness,
                                         SeparatorType separator) {
    runOnUserInterfaceThread([&] { addExtensionHere(window, location, thickness, separator); });
    return *this;
}

IFrameWindow& IFrameWindow::frameAddExtensionDefaultSize(IWindow* window, Location location,
                                                         SeparatorType separator) {
    runOnUserInterfaceThread([&] {
        const QWidget* w = window ? window->widget() : nullptr;
        if (!w) return;
        // The thickness its kind declares, or the size it asks for, or else what its children take with
        // the margin they keep on the near side repeated on the far side.
        const bool across = isAcross(location);
        if (const QVariant declared = w->property(defaultThicknessProperty); declared.isValid()) {
            addExtensionHere(window, location, static_cast<unsigned long>(std::max(declared.toInt(), 0)),
                             separator);
            return;
        }
        const QSize asked = w->minimumSizeHint().expandedTo(w->minimumSize());
        int thickness = across ? asked.height() : asked.width();
        const QRect children = w->childrenRect();
        if (!children.isEmpty()) {
            const int extent = across ? children.bottom() + 1 + std::max(children.top(), 0)
                                      : children.right() + 1 + std::max(children.left(), 0);
            thickness = std::max(thickness, extent);
        }
        addExtensionHere(window, location, static_cast<unsigned long>(std::max(thickness, 0)), separator);
    });
    return *this;
}

void IFrameWindow::addExtensionHere(IWindow* window, Location location, unsigned long thickness,
                                    SeparatorType separator) {
    if (!window || window == this || !window->widget() || !d_->area) return;
    Private::Extension* e = d_->find(window);
    if (!e) {
        d_->extensions.push_back({window, window->widget(), location, thickness, nullptr});
        e = &d_->extensions.back();
    }
    e->location = location;
    e->thickness = thickness;
    if (separator == thinLine && !e->line) {
        e->line = new QFrame(d_->area);
        e->line->setFrameShadow(QFrame::Sunken);
        e->line->show();
    } else if (separator == none && e->line) {
        delete e->line.data();
    }
    if (e->line) e->line->setFrameShape(isAcross(location) ? QFrame::HLine : QFrame::VLine);
    window->show();
    layoutFrame();
}

IFrameWindow& IFrameWindow::removeExtension(IWindow* window) {
    runOnUserInterfaceThread([&] {
        const auto it = std::find_if(d_->extensions.begin(), d_->extensions.end(),
                                     [&](const Private::Extension& e) { return e.window == window; });
        if (it == d_->extensions.end()) return;
        delete it->line.data();
        const bool alive = it->widget;
        d_->extensions.erase(it);
        if (alive) window->hide();
        layoutFrame();
    });
    return *this;
}

IFrameWindow& IFrameWindow::setExtensionSize(IWindow* window, unsigned long thickness) {
    runOnUserInterfaceThread([&] {
        if (Private::Extension* e = d_->find(window)) {
            e->thickness = thickness;
            layoutFrame();
        }
    });
    return *this;
}

bool IFrameWindow::isAnExtension(const IWindow* window) const {
    bool found = false;
    runOnUserInterfaceThread([&] { found = d_->find(window) != nullptr; });
    return found;
}

unsigned long IFrameWindow::extensionSize(const IWindow* window) const {
    unsigned long thickness = 0;
    runOnUserInterfaceThread([&] {
        if (const Private::Extension* e = d_->find(window)) thickness = e->thickness;
    });
    return thickness;
}

void IFrameWindow::layoutFrame() {
    if (!d_->area || !d_->frameWidget) return;
    // A window's resize handlers run inside this; what they change here is laid out once they are done.
    if (d_->layingOut) {
        d_->layoutAgain = true;
        return;
    }
    d_->layingOut = true;
    for (int round = 0; round < 4; ++round) {
        d_->layoutAgain = false;
        // A hidden frame's own layout waits for it to be shown; the program's windows must not.
        if (!d_->frameWidget->isVisible() && d_->frameWidget->layout()) {
            d_->frameWidget->layout()->invalidate();
            d_->frameWidget->layout()->activate();
        }
        const int width = d_->area->width(), height = d_->area->height();
        int left = 0, top = 0, right = width, bottom = height;
        // Qt rectangles (top-left origin) into the windows' lower-left placement.
        const auto place = [height](IWindow* window, int x, int y, int w, int h) {
            window->windowSizeTo(ISize(std::max(w, 0), std::max(h, 0)));
            window->windowMoveTo(IPoint(x, height - (y + std::max(h, 0))));
        };
        const std::vector<Private::Extension> extensions = d_->extensions;
        for (const Private::Extension& e : extensions) {
            if (!e.widget) continue;
            const int room = std::max(isAcross(e.location) ? bottom - top : right - left, 0);
            const int t =
                static_cast<int>(std::min<unsigned long>(e.thickness, static_cast<unsigned long>(room)));
            const int sep = e.line ? std::min(kSeparatorThickness, room - t) : 0;
            switch (e.location) {
                case belowClient:
                    place(e.window, left, bottom - t, right - left, t);
                    if (e.line) e.line->setGeometry(left, bottom - t - sep, right - left, sep);
                    bottom -= t + sep;
                    break;
                case aboveClient:
                    place(e.window, left, top, right - left, t);
                    if (e.line) e.line->setGeometry(left, top + t, right - left, sep);
                    top += t + sep;
                    break;
                case leftOfClient:
                    place(e.window, left, top, t, bottom - top);
                    if (e.line) e.line->setGeometry(left + t, top, sep, bottom - top);
                    left += t + sep;
                    break;
                case rightOfClient:
                    place(e.window, right - t, top, t, bottom - top);
                    if (e.line) e.line->setGeometry(right - t - sep, top, sep, bottom - top);
                    right -= t + sep;
                    break;
            }
            if (!d_->area) break;
        }
        if (d_->area && d_->client && d_->clientWidget)
            place(d_->client, left, top, right - left, bottom - top);
        if (!d_->area || !d_->layoutAgain) break;
    }
    d_->layingOut = false;
}

// --- placement ---

IRectangle IFrameWindow::frameRect() const {
    IRectangle rect;
    runOnUserInterfaceThread([&] {
        if (!d_->frameWidget) return;
        const QRect g = d_->frameWidget->geometry();
        const int h = desktopHeight();
        rect = IRectangle(g.x(), h - (g.y() + g.height()), g.x() + g.width(), h - g.y());
    });
    return rect;
}

void IFrameWindow::placeFrame(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    if (!d_->frameWidget) return;
    // In 64 bits and clamped: a placement read from a file may hold any 32-bit values. A frame is at
    // most as large as the desktop (larger ones would only cost memory for pixels nobody sees) and lies
    // where the window system can put it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->virtualSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int w = std::min(clampToWidgetSize(width), desktop.width());
    const int h = std::min(clampToWidgetSize(height), desktop.height());
    const int left = clampToCoordinate(x), top = clampToCoordinate(desktopHeight() - y - h);
    // Sized through the window, so that the frame's resize handlers hear of it even while hidden; then
    // placed without the window manager's frame, as it is read back.
    windowSizeTo(ISize(w, h));
    if (!d_->frameWidget) return;
    d_->frameWidget->setGeometry(left, top, w, h);
    // The program's own placement of a frame in its normal state counts at once.
    if (isInNormalState(d_->frameWidget)) {
        d_->normalPlacement = d_->frameWidget->geometry();
        d_->unsettledPlacement = QRect();
        if (d_->settling) d_->settling->stop();
    }
    layoutFrame();
}

void IFrameWindow::noteNormalPlacement() {
    QWidget* w = d_->frameWidget;
    if (!w || !w->isVisible() || !isInNormalState(w)) return;
    const QRect placement = w->geometry();
    if (!d_->settling || placement == d_->unsettledPlacement) return;
    if (placement == d_->normalPlacement) {
        // Back where it was: whatever it passed through on the way does not count.
        d_->unsettledPlacement = QRect();
        d_->settling->stop();
        return;
    }
    d_->unsettledPlacement = placement;
    d_->settling->start();
}

IFrameWindow& IFrameWindow::frameMoveSizeTo(const IRectangle& rect) {
    runOnUserInterfaceThread([&] { placeFrame(rect.minX(), rect.minY(), rect.width(), rect.height()); });
    return *this;
}

IFrameWindow& IFrameWindow::frameMoveTo(const IPoint& lowerLeft) {
    runOnUserInterfaceThread([&] {
        const IRectangle r = frameRect();
        placeFrame(lowerLeft.x(), lowerLeft.y(), r.width(), r.height());
    });
    return *this;
}

IFrameWindow& IFrameWindow::frameSizeTo(const ISize& size) {
    runOnUserInterfaceThread([&] {
        const IRectangle r = frameRect();
        placeFrame(r.minX(), r.minY(), size.width(), size.height());
    });
    return *this;
}

IRectangle IFrameWindow::frameRestoreRect() const {
    IRectangle rect;
    runOnUserInterfaceThread([&] {
        if (!d_->frameWidget) return;
        const QWidget* w = d_->frameWidget;
        // Qt's own normal geometry is the widget's size at the moment the state changed, which may
        // already be the maximized size the window manager gave it.
        QRect g = w->geometry();
        if (!isInNormalState(w)) {
            if (d_->normalPlacement.isValid())
                g = d_->normalPlacement;
            else if (w->normalGeometry().isValid())
                g = w->normalGeometry();
        }
        const int h = desktopHeight();
        rect = IRectangle(g.x(), h - (g.y() + g.height()), g.x() + g.width(), h - g.y());
    });
    return rect;
}

IFrameWindow& IFrameWindow::maximize() {
    runOnUserInterfaceThread([&] {
        if (QWidget* w = d_->frameWidget)
            w->setWindowState((w->windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) |
                              Qt::WindowMaximized);
    });
    return *this;
}

IFrameWindow& IFrameWindow::minimize() {
    runOnUserInterfaceThread([&] {
        if (QWidget* w = d_->frameWidget) w->setWindowState(w->windowState() | Qt::WindowMinimized);
    });
    return *this;
}

IFrameWindow& IFrameWindow::restore() {
    runOnUserInterfaceThread([&] {
        if (QWidget* w = d_->frameWidget)
            w->setWindowState(w->windowState() &
                              ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    });
    return *this;
}

bool IFrameWindow::isMaximized() const {
    bool maximized = false;
    runOnUserInterfaceThread([&] { maximized = d_->frameWidget && d_->frameWidget->isMaximized(); });
    return maximized;
}

bool IFrameWindow::isMinimized() const {
    bool minimized = false;
    runOnUserInterfaceThread([&] { minimized = d_->frameWidget && d_->frameWidget->isMinimized(); });
    return minimized;
}

IFrameWindow& IFrameWindow::placeOverOwner() {
    runOnUserInterfaceThread([&] {
        QWidget* w = d_->frameWidget;
        if (!w) return;
        const IWindow* owner = windowOwner();
        const QWidget* over = owner && owner->widget() ? owner->widget()->window() : nullptr;
        if (over == w) over = nullptr;
        const QScreen* screen = over ? over->screen() : w->screen();
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        // The window manager's frame, once the window has one, must fit as well.
        const QRect outer = w->frameGeometry(), inner = w->geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        const QSize fits = w->size().boundedTo(area.size().shrunkBy(frame)).expandedTo(QSize(0, 0));
        if (fits != w->size()) windowSizeTo(ISize(fits.width(), fits.height()));
        if (!d_->frameWidget) return;
        const QSize size = fits.grownBy(frame);
        // Centres in 64 bits: a frame placed from a file may lie anywhere.
        QPoint topLeft = w->pos();
        if (over) {
            const QRect target = over->frameGeometry();
            topLeft = QPoint(
                static_cast<int>((std::int64_t(target.left()) * 2 + target.width() - size.width()) / 2),
                static_cast<int>((std::int64_t(target.top()) * 2 + target.height() - size.height()) / 2));
        }
        const int x = std::clamp(topLeft.x(), area.left(),
                                 std::max(area.left(), area.left() + area.width() - size.width()));
        const int y = std::clamp(topLeft.y(), area.top(),
                                 std::max(area.top(), area.top() + area.height() - size.height()));
        w->move(x, y);
    });
    return *this;
}

IFrameWindow& IFrameWindow::setFocus() {
    runOnUserInterfaceThread([&] {
        QWidget* w = d_->frameWidget;
        if (!w) return;
        if (w->isVisible()) {
            w->activateWindow();
            w->raise();
        } else {
            d_->focusOnShow = true;
        }
        w->setFocus();
    });
    return *this;
}

// --- closing ---

IFrameWindow& IFrameWindow::close() {
    sendEvent(WM_CLOSE);
    return *this;
}

bool IFrameWindow::defaultClosing() {
    closeFrame(false);
    return true;
}

bool IFrameWindow::closeKeepingWindows() {
    closeFrame(true);
    return true;
}

void IFrameWindow::closeFrame(bool keepWindows) {
    runOnUserInterfaceThread([&] {
        QWidget* w = d_->frameWidget;
        if (!w || d_->closed) return;
        if (d_->modalLoop) {
            frameDismiss(DID_CANCEL);
            return;
        }
        if (!isMainFrame()) {
            w->hide();
            return;
        }
        d_->closed = true;
        sendSaveApplication();
        if (!d_->frameWidget) return;
        d_->frameWidget->hide();
        ICurrentApplication::current().endMessageLoop();
        // Later: this may run inside an event of the frame's own widget.
        if (!keepWindows) d_->frameWidget->deleteLater();
    });
}

void IFrameWindow::sendSaveApplication() {
    if (d_->stateSaved) return;
    d_->stateSaved = true;
    IEvent event(this, WM_SAVEAPPLICATION);
    dispatch(event);
}

bool IFrameWindow::anyMainFrameOpen() {
    return std::any_of(mainFrames().begin(), mainFrames().end(),
                       [](const IFrameWindow* f) { return f->d_->frameWidget && !f->d_->closed; });
}

void IFrameWindow::saveApplicationStates() {
    // A copy: a handler may delete frames; each is looked up again before it is used.
    const std::vector<IFrameWindow*> frames = mainFrames();
    for (IFrameWindow* f : frames) {
        const auto& now = mainFrames();
        if (std::find(now.begin(), now.end(), f) == now.end()) continue;
        if (f->d_->frameWidget) f->sendSaveApplication();
    }
}

// --- modal use ---

unsigned long IFrameWindow::showModally() {
    QWidget* w = d_->frameWidget;
    // Dismissed while it was being set up: the run is over before it starts.
    if (!w || std::exchange(d_->dismissed, false)) return modalResult_;
    modalResult_ = 0;
    d_->closed = false;
    placeOverOwner();
    if (!(w = d_->frameWidget)) return modalResult_;
    w->setWindowModality(Qt::ApplicationModal);
    focusFirstControl(w);
    w->show();
    // Again with the window frame that showing has given it.
    placeOverOwner();
    if (!(w = d_->frameWidget)) return modalResult_;
    w->activateWindow();
    QEventLoop loop;
    d_->modalLoop = &loop;
    if (!d_->dismissed) loop.exec(QEventLoop::DialogExec);
    d_->modalLoop = nullptr;
    d_->dismissed = false;
    if ((w = d_->frameWidget)) {
        w->hide();
        w->setWindowModality(Qt::NonModal);
    }
    return modalResult_;
}

IFrameWindow& IFrameWindow::frameDismiss(unsigned long result) {
    runOnUserInterfaceThread([&] {
        modalResult_ = result;
        d_->dismissed = true;
        if (d_->frameWidget) d_->frameWidget->hide();
        if (d_->modalLoop) d_->modalLoop->exit(0);
    });
    return *this;
}

// --- events ---

bool IFrameWindow::widgetEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Close: {
            // The window manager's close button: the system menu's Close. The frame closes only by
            // its default closing.
            event->ignore();
            IEvent request(this, WM_SYSCOMMAND,
                           IEventData(static_cast<std::uint16_t>(SC_CLOSE), std::uint16_t(0)));
            dispatch(request);
            return true;
        }
        case QEvent::KeyPress: {
            // Keys that no control of a dialog took.
            if (!d_->dialogForm) break;
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            if (mods != Qt::NoModifier) break;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                pressDialogButton(DID_OK);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                pressDialogButton(DID_CANCEL);
                return true;
            }
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
            noteNormalPlacement();
            break;
        case QEvent::WindowStateChange:
            if (d_->frameWidget && !isInNormalState(d_->frameWidget)) {
                // Sized for the new state a moment before the state said so: not a placement to keep.
                d_->unsettledPlacement = QRect();
                if (d_->settling) d_->settling->stop();
            } else {
                noteNormalPlacement();
            }
            break;
        case QEvent::Show:
            if (d_->focusOnShow && d_->frameWidget) {
                d_->focusOnShow = false;
                QPointer<QWidget> w = d_->frameWidget;
                QMetaObject::invokeMethod(
                    w,
                    [w] {
                        if (w) w->activateWindow();
                    },
                    Qt::QueuedConnection);
            }
            break;
        default:
            break;
    }
    return IWindow::widgetEvent(event);
}

void IFrameWindow::pressDialogButton(unsigned long id) {
    auto* button = qobject_cast<QPushButton*>(findControl(this, id));
    if (button && !button->isEnabled()) return;
    if (button)
        button->click();
    else
        windowPostEvent(WM_COMMAND, IEventData(id));
}

bool IFrameWindow::defaultProcedure(IEvent& event) {
    switch (event.eventId()) {
        case WM_CLOSE:
            return defaultClosing();
        case WM_SIZE:
            layoutFrame();
            return false;
        case WM_SYSCOMMAND:
            switch (event.parameter1().number1()) {
                // Asked once already, through the handlers' own sight of SC_CLOSE.
                case SC_CLOSE:
                    return defaultClosing();
                case SC_MAXIMIZE:
                    maximize();
                    return true;
                case SC_MINIMIZE:
                    minimize();
                    return true;
                case SC_RESTORE:
                    restore();
                    return true;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return IWindow::defaultProcedure(event);
}
