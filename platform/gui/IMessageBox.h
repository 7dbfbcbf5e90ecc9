#pragma once
// A modal message box: a text, buttons and an icon chosen by the MB_* style, the answer as the button
// pressed. Owned by a window it stays above it; without an owner it stands alone. May be shown from any
// thread: the box is carried to the user-interface thread and the caller waits for the answer.
//
// In builds made for the tests, the environment variable PVO_TEST_MSGBOX_ANSWERS answers boxes without
// showing them: a comma-separated list of results (e.g. "6,2"), taken one per box in order; once it is
// used up, boxes are shown again. Each answer given so is reported on standard error. Setting the
// variable to another value starts its list afresh.
#include "platform/core/IString.h"

class IWindow;

// Buttons (one of these).
inline constexpr unsigned long MB_OK = 0x0000;
inline constexpr unsigned long MB_OKCANCEL = 0x0001;
inline constexpr unsigned long MB_YESNO = 0x0004;
inline constexpr unsigned long MB_YESNOCANCEL = 0x0005;
// Icons (one of these).
inline constexpr unsigned long MB_QUERY = 0x0010;
inline constexpr unsigned long MB_WARNING = 0x0020;
inline constexpr unsigned long MB_INFORMATION = 0x0030;
inline constexpr unsigned long MB_ERROR = 0x0040;
// The user may move the box. Every box can be moved here: window managers move any window.
inline constexpr unsigned long MB_MOVEABLE = 0x4000;

class IMessageBox {
public:
    enum Response : unsigned long { unknown = 0, ok = 1, cancel = 2, yes = 6, no = 7 };

    explicit IMessageBox(IWindow* owner = nullptr) : owner_(owner) {}

    IMessageBox& setTitle(const IString& title) {
        title_ = title;
        return *this;
    }
    // Closing the box without a button (Escape, the window manager's close) answers Cancel, or No when
    // there is no Cancel button, or OK when there is only OK.
    Response show(const IString& text, unsigned long style);
    // The text with this id of the user resource library (raises IException when it has none).
    Response messageBoxShowId(unsigned long resourceId, unsigned long style);

    // The session ends: from now on no box is shown, each answering as closing it would, and every modal
    // window that is up (a box, a dialog) is closed as its close button would. User-interface thread.
    static void endQuestions();
    // Boxes are shown again: where the process goes on after a session's end (a test).
    static void resumeQuestions();

private:
    Response showHere(const IString& text, unsigned long style) const;

    IWindow* owner_;
    IString title_;
};
