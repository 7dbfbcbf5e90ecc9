#pragma once
// Dialogs run by a dialog procedure: a modal dialog built from a template of the resource library whose
// messages all go to one function of the program, and the calls such a function uses on the dialog and
// its controls. User-interface thread only; WinDlgBox carries itself over when called elsewhere.
//
// The procedure sees WM_INITDLG first (parameter 2: the creation data), then the dialog's messages:
// WM_COMMAND for push buttons (parameter 1: the button's id; Enter presses OK, Escape Cancel) and
// WM_CONTROL for notifications of list boxes and check boxes (parameter 1: the control's id in the low,
// the notification in the high half), and WM_DESTROY last, after the modal run has ended, however it
// ended. What it leaves to WinDefDlgProc gets the dialog's default processing. Controls are named by
// their ids inside the template (DialogTemplate.h).
#include <cstdint>

#include "platform/gui/IEvent.h"
#include "platform/gui/WindowHandle.h"

using BOOL = bool;
using HMODULE = std::uintptr_t;  // module of a resource library
using MPARAM = IEventData;
using MRESULT = IEventData;
using PFNWP = MRESULT (*)(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// The user resource library as a module handle. There is one resource library: every module handle
// names it, this one as well as 0.
HMODULE userResourceModule();

inline constexpr ULONG WM_DESTROY = 0x0002;

// What WinDlgBox answers when the dialog could not be made (no such template).
inline constexpr ULONG DID_ERROR = 0xFFFF;

// Runs the dialog modally over its owner and returns the result given to WinDismissDlg. The dialog is
// always a window of its own: the parent only says where a dialog of the old kind would have lived.
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP procedure, HMODULE module, ULONG templateId,
                void* creationData);
// Ends the dialog's modal run with the result; the procedure gets no command or notification after it.
BOOL WinDismissDlg(HWND dialog, ULONG result);
// The default processing of a dialog's message: a close request (WM_CLOSE, the system menu's Close)
// becomes the command DID_CANCEL, a command ends the dialog with its id; anything else goes to the
// dialog window's own processing.
MRESULT WinDefDlgProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
// Queues the message for the window (any thread); it is dispatched later, in turn with other messages.
BOOL WinPostMsg(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// The one pointer the program may keep with a dialog that a procedure runs; null until set.
inline constexpr LONG QWL_USER = 0;
BOOL WinSetWindowPtr(HWND dialog, LONG index, void* pointer);
void* WinQueryWindowPtr(HWND dialog, LONG index);

// Notifications (the high half of WM_CONTROL's parameter 1).
inline constexpr std::uint16_t BN_CLICKED = 1;  // a check box was clicked (its state has changed)
inline constexpr std::uint16_t LN_ENTER = 5;    // double click or Enter in a list box

// Messages to a dialog's controls, with what their parameters and results mean.
inline constexpr ULONG LM_INSERTITEM = 0x0161;      // mp1 index or LIT_END, mp2 the text: its index
inline constexpr ULONG LM_SELECTITEM = 0x0164;      // mp1 index, mp2 select (1) or deselect (0)
inline constexpr ULONG LM_QUERYSELECTION = 0x0165;  // mp1 LIT_FIRST or the index to search after:
                                                    // the next selected index, or LIT_NONE
inline constexpr ULONG BM_SETCHECK = 0x0125;        // mp1 1 ticks, 0 clears: the state before
inline constexpr ULONG BM_QUERYCHECK = 0x0124;      // 1 ticked, 0 not
inline constexpr LONG LIT_END = -1;
inline constexpr LONG LIT_FIRST = -1;
inline constexpr LONG LIT_NONE = -1;
inline constexpr LONG LIT_ERROR = -3;

// Sends the message to the control with the id; 0 when the dialog has no such control or the control
// does not know the message.
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG message, MPARAM mp1, MPARAM mp2);
// Copies the control's text into the buffer, cut to bufferSize - 1 bytes (never inside a character)
// and terminated; answers the bytes copied, without the terminator.
LONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferSize, char* buffer);
BOOL WinSetDlgItemText(HWND dialog, ULONG id, const char* text);

// A control of a dialog, as WinWindowFromID finds it; it names the control by its id and does not keep it.
struct DialogItem {
    HWND dialog = nullptr;
    ULONG id = 0;
};
DialogItem WinWindowFromID(HWND dialog, ULONG id);
// Shows or hides the control; false when there is no such control.
BOOL WinShowWindow(DialogItem item, BOOL show);
