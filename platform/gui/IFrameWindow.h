#pragma once
// A frame window: a top-level window with a title bar, optionally the menu bar of its resource id, a
// client window and frame extensions around the client.
//
// Commands of the menu items arrive at the frame's handlers as posted WM_COMMAND events. A close request
// (close(), or the window manager's close button, which arrives as the system command SC_CLOSE) goes to
// the handlers; the frame closes only through defaultClosing, which a frame handler may call, or which
// runs when no handler takes the request. A frame without an owner is a main frame: its default closing
// first sends it WM_SAVEAPPLICATION (once in the frame's life), then hides it, ends the application's
// message loop and destroys the frame's window, with the child windows marked for auto-deletion. A frame
// with an owner only hides, or ends its modal run with DID_CANCEL.
//
// Placement is in desktop pixels with the origin at the lower left. It is the frame's own area, without
// the border and title bar that a window manager may add, so that a placement that is read and set again
// gives the same window (windowRect and windowMoveTo, which a frame has as every window, count the
// window manager's border). Operations marked "any thread" are carried over to the user-interface thread.
#include <cstdint>
#include <memory>

#include "platform/gui/IResourceId.h"
#include "platform/gui/IWindow.h"

class QAction;
class QMainWindow;

// Results of a modal frame.
inline constexpr unsigned long DID_OK = 1;
inline constexpr unsigned long DID_CANCEL = 2;

class IFrameWindow : public IWindow {
public:
    class Style {
    public:
        constexpr Style(unsigned long bits = 0) : bits_(bits) {}
        constexpr unsigned long asUnsignedLong() const { return bits_; }
        constexpr bool contains(const Style& other) const { return (bits_ & other.bits_) == other.bits_; }
        friend constexpr Style operator|(const Style& a, const Style& b) { return Style(a.bits_ | b.bits_); }
        friend constexpr bool operator==(const Style&, const Style&) = default;

    private:
        unsigned long bits_;
    };
    // The title bar, system menu, border and buttons are the window system's; only menuBar changes what
    // the frame is built with.
    static const Style titleBar;
    static const Style systemMenu;
    static const Style sizingBorder;
    static const Style minimizeButton;
    static const Style maximizeButton;
    // The menu bar of the frame's resource id.
    static const Style menuBar;
    static Style defaultStyle() { return titleBar | systemMenu | sizingBorder; }

    // Not visible until shown; until it is placed, two thirds of the desktop in each direction, where the
    // window system puts new windows. The window id is the resource id; with menuBar the menu bar comes
    // from the user resource library (raises IException when it has none). A frame with an owner is a
    // dialog of the window that holds the owner: transient for it, above it, without minimize and
    // maximize buttons.
    explicit IFrameWindow(unsigned long resourceId, const Style& style = defaultStyle());
    IFrameWindow(unsigned long resourceId, IWindow* owner, const Style& style = defaultStyle());
    // A dialog frame holding every control of the dialog template (DialogTemplate.h), with the
    // template's title, at the size its layout asks for; raises IException when the library lacks the
    // template. Not visible until shown. A click on one of its push buttons posts WM_COMMAND with the
    // button's id to the frame; Enter presses OK (id DID_OK) unless a push button has the keyboard focus,
    // which Enter then presses, and Escape presses Cancel (id DID_CANCEL).
    IFrameWindow(const IResourceId& dialogTemplate, IWindow* owner);
    ~IFrameWindow() override;

    // --- client and extensions (any thread) ---
    // The client fills what the extensions leave of the frame. A client or extension is a child window
    // of the frame.
    IFrameWindow& setClient(IWindow* client);
    IWindow* client() const;

    enum Location { belowClient, aboveClient, leftOfClient, rightOfClient };
    enum SeparatorType { none, thinLine };
    // Extensions are laid out from the frame's edges inwards in the order they were added: one added
    // earlier takes the full length of its side. Adding a window that is an extension already moves it.
    // The window is shown; the frame lays itself out at once.
    IFrameWindow& addExtension(IWindow* window, Location location, unsigned long thickness,
                               SeparatorType separator = thinLine);
    // As addExtension, with the window's own minimum thickness: the thickness its kind of window
    // declares, or the minimum size it asks for, or else the extent of its child windows with the
    // margin they keep from its edge repeated on the far side.
    IFrameWindow& frameAddExtensionDefaultSize(IWindow* window, Location location,
                                               SeparatorType separator = thinLine);
    // The window survives, hidden; the frame lays itself out at once.
    IFrameWindow& removeExtension(IWindow* window);
    IFrameWindow& setExtensionSize(IWindow* window, unsigned long thickness);
    bool isAnExtension(const IWindow* window) const;
    // The thickness of an extension, 0 for a window that is none.
    unsigned long extensionSize(const IWindow* window) const;

    // --- placement (any thread) ---
    // A size beyond the desktop's is cut to it, and a position beyond the window system's reach (16-bit
    // coordinates) is pulled in to it: a placement may come from a file.
    IRectangle frameRect() const;
    // Moves the lower-left corner; the size stays.
    IFrameWindow& frameMoveTo(const IPoint& lowerLeft);
    // Sizes from the lower-left corner, which stays.
    IFrameWindow& frameSizeTo(const ISize& size);
    IFrameWindow& frameMoveSizeTo(const IRectangle& rect);
    // Where restore() returns the frame to: the frame's rectangle while it is neither maximized nor
    // minimized, else the last placement it had in that state, however it got there (the program, or
    // the user through the window manager).
    IRectangle frameRestoreRect() const;
    IFrameWindow& maximize();
    IFrameWindow& minimize();
    IFrameWindow& restore();
    bool isMaximized() const;
    bool isMinimized() const;
    // The frame becomes the active window with the keyboard focus, or does when it is next shown.
    IFrameWindow& setFocus();
    // Centres a frame with an owner over the window that holds the owner (for a child window such as the
    // canvas, the main window) and keeps it wholly within the available area of the screen that shows
    // that window, cutting a frame larger than the area to it. A frame without an owner is only pulled
    // onto its screen. showModally places every frame so before it shows it.
    IFrameWindow& placeOverOwner();

    // --- closing ---
    // A close request (WM_CLOSE) through the handlers, returning when it has been handled.
    IFrameWindow& close();
    // The library's closing of the frame (see above); a modal frame is dismissed with DID_CANCEL.
    // Returns true.
    bool defaultClosing();
    // As defaultClosing, except that a main frame's window and its child windows are not destroyed: they
    // stay, hidden, until the frame object goes. For a program that ends its process right after its
    // message loop while threads it no longer waits for still use those windows.
    bool closeKeepingWindows();

    // --- modal use ---
    // Shows the frame modally over the whole application and returns the result given to frameDismiss.
    unsigned long showModally();
    // Ends the modal run (hiding the frame) with the result.
    IFrameWindow& frameDismiss(unsigned long result);
    // The result of the last modal run, also after it has ended; 0 before any.
    unsigned long frameModalResult() const { return modalResult_; }

    // --- the platform side ---
    // A window whose widget carries this property (an int) has that as its own thickness.
    static constexpr const char* defaultThicknessProperty = "pvoDefaultThickness";
    QMainWindow* mainWindowWidget() const;
    // The menu item with the command id; nullptr when the frame has none.
    QAction* menuItem(unsigned long commandId) const;
    // Takes the menu bar off the frame and destroys it.
    void destroyMenuBar();
    bool widgetEvent(QEvent* event) override;
    void layoutFrame();
    void frameWidgetGoing();
    // Whether a main frame that has not closed exists.
    static bool anyMainFrameOpen();
    // Application end: every main frame that has not had WM_SAVEAPPLICATION gets it now.
    static void saveApplicationStates();

protected:
    bool defaultProcedure(IEvent& event) override;
    QWidget* childContainer() const override;

private:
    struct Private;

    void build(unsigned long resourceId, IWindow* owner, const Style& style, QWidget* dialogForm = nullptr);
    void pressDialogButton(unsigned long id);
    void addExtensionHere(IWindow* window, Location location, unsigned long thickness,
                          SeparatorType separator);
    void placeFrame(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
    void noteNormalPlacement();
    void sendSaveApplication();
    void closeFrame(bool keepWindows);
    bool isMainFrame() const { return windowOwner() == nullptr; }

    std::unique_ptr<Private> d_;
    unsigned long modalResult_ = 0;
};

inline const IFrameWindow::Style IFrameWindow::titleBar{0x0001};
inline const IFrameWindow::Style IFrameWindow::systemMenu{0x0002};
inline const IFrameWindow::Style IFrameWindow::sizingBorder{0x0004};
inline const IFrameWindow::Style IFrameWindow::minimizeButton{0x0008};
inline const IFrameWindow::Style IFrameWindow::maximizeButton{0x0010};
inline const IFrameWindow::Style IFrameWindow::menuBar{0x0020};
