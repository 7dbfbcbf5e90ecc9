#pragma once
// The base of every window: a Qt widget with the behaviour the program expects of its windows.
//
// Positions and sizes are pixels with the origin at the lower left and y upwards; the conversion to
// Qt's top-left origin happens here only. Operations marked "any thread" may be called from threads
// other than the user-interface thread: they are carried over to it (UiThread.h) and return when done.
// Everything else belongs to the user-interface thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/IPoint.h"
#include "platform/core/IRectangle.h"
#include "platform/core/ISize.h"
#include "platform/core/IString.h"
#include "platform/core/PresSpace.h"
#include "platform/gui/IEvent.h"
#include "platform/gui/WindowHandle.h"

class IFont;
class IHandler;
class QEvent;
class QMouseEvent;
class QWidget;
class WindowPresSpace;
class WindowSurface;

class IWindow {
public:
    IWindow(const IWindow&) = delete;
    IWindow& operator=(const IWindow&) = delete;
    // Destroys the widget and with it every child window; children marked for auto-deletion go too.
    virtual ~IWindow();

    unsigned long id() const { return id_; }
    IWindow* parent() const { return parent_; }
    IWindow* windowOwner() const { return owner_; }
    HWND handle() const { return const_cast<IWindow*>(this); }

    // Any thread.
    ISize windowSize() const;
    // Any thread. The window's resize handlers have run when it returns, shown or not.
    void windowSizeTo(const ISize& size);
    // Any thread. The lower-left corner, in the parent's coordinates (the desktop's for a top-level
    // window); the size stays.
    void windowMoveTo(const IPoint& lowerLeft);
    // Any thread. Relative to the parent, as windowMoveTo places it.
    IRectangle windowRect() const;
    enum RefreshType { paintAll = 0 };
    // Any thread. The whole window, and its children, get paint messages later.
    void windowRefresh(RefreshType type = paintAll);
    // Any thread. The rectangle (window pixels, from the lower-left corner, maximum edges outside) gets
    // a paint message later.
    void windowRefresh(const IRectangle& windowPixels);
    // Any thread. Queues the event and returns at once; it is dispatched later in the user-interface
    // thread, in turn with other posted events.
    void windowPostEvent(ULONG eventId, IEventData parameter1 = {}, IEventData parameter2 = {}) const;
    // Any thread. Dispatches the event before it returns and gives back its result.
    IEventData sendEvent(ULONG eventId, IEventData parameter1 = {}, IEventData parameter2 = {});

    // Any thread.
    void show(bool visible = true);
    void hide() { show(false); }
    // Any thread. Whether some part of the window can be seen: it and its ancestors are visible, it has
    // an area and its top-level window is not minimised.
    bool isShowing() const;

    // Any thread. The font of the window's own drawing and of its paint messages' presentation spaces.
    void setFont(const IFont& font);

    // Any thread.
    void enable(bool enabled = true);
    void disable() { enable(false); }
    // Any thread. False also while a window that holds this one is disabled.
    bool isEnabled() const;

    // A marked window object is deleted when its widget is destroyed (with its parent, say).
    void setAutoDeleteObject(bool autoDelete = true) { autoDelete_ = autoDelete; }
    bool isAutoDeleteObject() const { return autoDelete_; }

    // The window's kept presentation space (a null handle for windows that have none): every call
    // returns the same one, whose state (transform, font, colour) persists between users, until as many
    // releases as calls. Any thread may draw into it, one at a time; what is drawn shows on the screen
    // without a paint message.
    IPresSpaceHandle presSpace() const;
    void releasePresSpace(const IPresSpaceHandle& hps) const;

    // --- the platform side ---
    QWidget* widget() const { return widget_; }
    WindowSurface* surface() const { return surface_.get(); }
    // Hands the event to the handlers, newest first, until one returns true, then to defaultProcedure.
    bool dispatch(IEvent& event);
    // Called by the widget for each of its Qt events before its own processing; true ends it.
    virtual bool widgetEvent(QEvent* event);
    void widgetDestroyed();

protected:
    IWindow();
    // Takes the widget over, puts it into the parent (nullptr: top-level) and gives it the initial
    // rectangle (in the parent's lower-left coordinates; an empty one gives a window of size 0).
    void attachWidget(QWidget* widget, unsigned long id, IWindow* parent, IWindow* owner,
                      const IRectangle& initial);
    // Gives the window a retained surface: a kept presentation space, paint messages and the nine
    // mouse messages. A child window with a surface that moves under the resting pointer (scrolled)
    // gets a pointer move at the pointer's new place in it.
    void createSurface(std::uint32_t backgroundRgb);
    // Any thread. Repaints the window.
    void setBackgroundRgb(std::uint32_t rgb);

    // What happens to an event no handler took. Paint messages of a window with a surface fill the
    // area with the background colour.
    virtual bool defaultProcedure(IEvent& event);
    // The widget that enabling acts on: the window's own, or the template control a wrapper stands for.
    virtual QWidget* enableTarget() const { return widget_; }
    // The widget that children's widgets go into, and the notice that a child has arrived.
    virtual QWidget* childContainer() const { return widget_; }
    virtual void childAttached(IWindow*) {}

private:
    friend class IHandler;
    void addHandler(IHandler* handler);
    void removeHandler(IHandler* handler);

    bool noteResize();
    bool mouseEvent(QMouseEvent* event);
    void dispatchMouse(ULONG eventId, int qtX, int qtY);
    void checkPointerLater();
    void schedulePaintDelivery();
    void deliverPaint();
    void refreshTree();

    unsigned long id_ = 0;
    IWindow* parent_ = nullptr;
    IWindow* owner_ = nullptr;
    QWidget* widget_ = nullptr;
    bool autoDelete_ = false;
    bool destroying_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<IHandler*> handlers_;
    std::vector<IWindow*> children_;

    // Width in the low, height in the high half; read by any thread.
    std::atomic<std::uint64_t> size_{0};
    ISize dispatchedSize_;

    IString fontFace_;
    int fontPoints_ = 0;

    std::unique_ptr<WindowSurface> surface_;
    mutable std::mutex keptMutex_;
    mutable std::unique_ptr<WindowPresSpace> kept_;
    mutable int keptUses_ = 0;
    bool paintDeliveryQueued_ = false;

    struct ButtonState {
        bool down = false;
        bool dragged = false;
        bool doubleClick = false;
        int x = 0, y = 0;
    };
    ButtonState buttons_[2];
    bool pointerCheckDue_ = false;
};
