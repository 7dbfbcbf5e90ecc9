/*
 * Runs modal dialogs driven by a single procedure function on top of Qt. WinDlgBox builds an
 * IFrameWindow from a template and attaches a ProcedureDialog handler that hands the frame's
 * messages to the procedure. It also registers that handler in a list, which the other Win* calls
 * search by window handle. connectNotifications turns check-box clicks and a list's Enter or
 * double click into WM_CONTROL notifications. WinDefDlgProc works with the handler through its
 * passOn flag, so a message the procedure leaves to it falls through to the frame's own
 * processing. When the run ends, the handler is marked ended and taken off the list, so late
 * commands and lookups find nothing.
 */
#include "platform/gui/DialogBox.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/IException.h"
#include "platform/core/IStringQt.h"
#include "platform/core/UiThread.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IHandler.h"
#include "platform/gui/IResourceId.h"

namespace {

// A dialog while WinDlgBox runs it: every message of its frame goes to the procedure first.
class ProcedureDialog : public IHandler {
public:
    ProcedureDialog(IFrameWindow* frame, PFNWP procedure) : frame(frame), procedure(procedure) {}

    bool dispatchHandlerEvent(IEvent& event) override {
        const ULONG message = event.eventId();
        // A command or notification still queued when the dialog ended belongs to no run any more.
        if (ended && (message == WM_COMMAND || message == WM_CONTROL)) return true;
        // A procedure may send messages that re-enter this handler, so the outer value is saved;
        // each nested call reads its own passOn, and the outer one is restored afterwards.
        const bool outer = passOn;
        passOn = false;
        const MRESULT result = procedure(frame, message, event.parameter1(), event.parameter2());
        const bool passed = passOn;
        passOn = outer;
        // Returning false lets the next handler, and finally the frame's default processing, take
        // the message; the procedure's return value is then dropped.
        if (passed) return false;
        event.setResult(result);
        return true;
    }

    IFrameWindow* frame;
    PFNWP procedure;
    void* userPointer = nullptr;
    bool ended = false;
    // Set by WinDefDlgProc: the message goes on to the frame's own processing.
    bool passOn = false;
};

// User-interface thread only; a procedure may run a dialog of its own, so several may run at once.
std::vector<ProcedureDialog*>& runningDialogs() {
    // A function-local static, so the list exists on first use; only RunningEntry adds and removes
    // entries.
    static std::vector<ProcedureDialog*> dialogs;
    return dialogs;
}

ProcedureDialog* runningDialog(HWND window) {
    // A linear search that answers the first dialog whose frame matches; a dismissed dialog is no
    // longer on the list, so it is not found.
    for (ProcedureDialog* d : runningDialogs())
        if (d->frame == window) return d;
    return nullptr;
}

// The id a template control carries in its object name; 0 for none.
ULONG controlId(const QObject* control) {
    const QString name = control->objectName();
    // For example "id_42" gives 42, while "ok" or "id_x" give 0.
    if (!name.startsWith(QLatin1String("id_"))) return 0;
    bool numbered = false;
    // The name "id_" alone leaves an empty rest; numbered stays false, so the answer is 0.
    const ULONG id = name.mid(3).toULong(&numbered);
    return numbered ? id : 0;
}

void notify(IFrameWindow* frame, ULONG id, std::uint16_t notification) {
    // Per DialogBox.h the id goes in the low half and the notification in the high half; the id is
    // cut to 16 bits, so id 70000 would arrive as 4464.
    frame->sendEvent(WM_CONTROL, IEventData(static_cast<std::uint16_t>(id), notification));
}

// Enter in a list box is the list's own: it notifies LN_ENTER and does not press the dialog's OK as well.
class ListEnterFilter : public QObject {
public:
    ListEnterFilter(QObject* parent, IFrameWindow* frame, ULONG id)
        : QObject(parent), frame_(frame), id_(id) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Keypad Enter carries KeypadModifier; masking it out lets both Enter keys count,
            // while Shift or Ctrl with Enter pass on to the dialog.
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                notify(frame_, id_, LN_ENTER);
                // The key is consumed here so it never reaches the dialog's default button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    IFrameWindow* frame_;
    ULONG id_;
};

void connectNotifications(IFrameWindow* frame) {
    QWidget* form = frame->widget();
    for (QListWidget* list : form->findChildren<QListWidget*>()) {
        const ULONG id = controlId(list);
        if (id == 0) continue;
        // The form is the context object, so Qt drops the connection when the form is destroyed
        // and the lambda's frame pointer is not used after that.
        QObject::connect(list, &QListWidget::itemDoubleClicked, form,
                         [frame, id](QListWidgetItem*) { notify(frame, id, LN_ENTER); });
        // The filter is parented to the list, so Qt deletes it together with the list.
        list->installEventFilter(new ListEnterFilter(list, frame, id));
    }
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        const ULONG id = controlId(button);
        // Push buttons send commands (IFrameWindow); the setting buttons notify.
        if (id == 0 || !button->isCheckable()) continue;
        QObject::connect(button, &QAbstractButton::clicked, form,
                         [frame, id] { notify(frame, id, BN_CLICKED); });
    }
}

// Takes the dialog off the running list however its run ends.
struct RunningEntry {
    explicit RunningEntry(ProcedureDialog* d) : dialog(d) { runningDialogs().push_back(d); }
    // ended is set before the dialog leaves the list, so commands and notifications still queued
    // are swallowed rather than handed to the procedure.
    ~RunningEntry() {
        dialog->ended = true;
        std::erase(runningDialogs(), dialog);
    }
    RunningEntry(const RunningEntry&) = delete;
    RunningEntry& operator=(const RunningEntry&) = delete;
    ProcedureDialog* dialog;
};

}  // namespace

// WinDlgBox ignores its module argument, so this value only needs to be passed through.
HMODULE userResourceModule() { return 1; }

ULONG WinDlgBox(HWND, HWND owner, PFNWP procedure, HMODULE, ULONG templateId, void* creationData) {
    // The answer stays DID_ERROR when the template cannot be loaded, because the lambda returns
    // before showModally.
    ULONG result = DID_ERROR;
    runOnUserInterfaceThread([&] {
        std::unique_ptr<IFrameWindow> frame;
        try {
            frame = std::make_unique<IFrameWindow>(IResourceId(templateId), owner);
        } catch (const IException&) {
            // Only IException becomes DID_ERROR; any other exception leaves the lambda.
            return;
        }
        // Declared after the frame: detaches from it before the frame goes.
        ProcedureDialog dialog(frame.get(), procedure);
        // The dialog is registered before WM_INITDLG, so the procedure can already use
        // WinSetWindowPtr and the dialog's controls while handling it.
        RunningEntry entry(&dialog);
        connectNotifications(frame.get());
        dialog.handleEventsFor(frame.get());
        // The procedure runs with WM_INITDLG and its creation data before the dialog is shown.
        frame->sendEvent(WM_INITDLG, IEventData(0), IEventData(creationData));
        result = frame->showModally();
        // ended is set before WM_DESTROY, so commands posted during the run and delivered later
        // are dropped, while WM_DESTROY itself still reaches the procedure.
        dialog.ended = true;
        frame->sendEvent(WM_DESTROY);
    });
    return result;
}

BOOL WinDismissDlg(HWND dialog, ULONG result) {
    // A dialog that is unknown or no longer running answers false and nothing is dismissed.
    ProcedureDialog* d = runningDialog(dialog);
    if (!d) return false;
    // ended is set before frameDismiss, so any command or notification delivered during the
    // dismissal is already dropped.
    d->ended = true;
    d->frame->frameDismiss(result);
    return true;
}

MRESULT WinDefDlgProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM) {
    ProcedureDialog* d = runningDialog(dialog);
    if (!d) return 0;
    // Both a plain WM_CLOSE and Close chosen from the system menu take this path.
    if (message == WM_CLOSE || (message == WM_SYSCOMMAND && mp1.number1() == SC_CLOSE)) {
        // The procedure hears of it as Cancel, so that it can let go of what it holds.
        WinPostMsg(dialog, WM_COMMAND, IEventData(DID_CANCEL), IEventData(0));
        return 0;
    }
    if (message == WM_COMMAND) {
        // The first number of parameter 1, the button's id, becomes the run's result; for example,
        // the DID_CANCEL posted above ends the run with DID_CANCEL.
        WinDismissDlg(dialog, mp1.number1());
        return 0;
    }
    // ProcedureDialog reads this flag after the procedure returns and passes the message on; the 0
    // returned here is then dropped.
    d->passOn = true;
    return 0;
}

BOOL WinPostMsg(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    if (!window) return false;
    window->windowPostEvent(message, mp1, mp2);
    return true;
}

BOOL WinSetWindowPtr(HWND dialog, LONG index, void* pointer) {
    ProcedureDialog* d = runningDialog(dialog);
    // Only the QWL_USER slot exists; any other index is refused.
    if (!d || index != QWL_USER) return false;
    d->userPointer = pointer;
    return true;
}

void* WinQueryWindowPtr(HWND dialog, LONG index) {
    ProcedureDialog* d = runningDialog(dialog);
    return d && index == QWL_USER ? d->userPointer : nullptr;
}

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG message, MPARAM mp1, MPARAM mp2) {
    QWidget* control = findControl(dialog, id);
    if (!control) return 0;
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        const int count = list->count();
        switch (message) {
            case LM_INSERTITEM: {
                const LONG at = mp1.asLong();
                // LIT_END appends: with 3 items the row is 3. An index from 0 to count inserts
                // before that row, and any other value answers LIT_ERROR.
                const int row = at == LIT_END ? count : at;
                if (row < 0 || row > count) return LIT_ERROR;
                const auto* text = static_cast<const char*>(mp2.asPointer());
                list->insertItem(row, toQString(IString(text)));
                return row;
            }
            case LM_SELECTITEM: {
                const LONG row = mp1.asLong();
                // A row out of range answers 0; a row in range answers 1.
                if (row < 0 || row >= count) return 0;
                QListWidgetItem* item = list->item(row);
                if (mp2.asLong() != 0) {
                    // Selecting also makes the row current; deselecting leaves the current row
                    // where it was.
                    list->setCurrentItem(item);
                    item->setSelected(true);
                } else {
                    item->setSelected(false);
                }
                return 1;
            }
            case LM_QUERYSELECTION: {
                const LONG after = mp1.asLong();
                // LIT_FIRST starts at row 0, otherwise the search starts just after the given row;
                // for example, after 2 with rows 3 and 5 selected answers 3. After -5 starts at
                // -4, so the loop stops at once and answers LIT_NONE.
                for (int row = after == LIT_FIRST ? 0 : after + 1; row >= 0 && row < count; ++row)
                    if (list->item(row)->isSelected()) return row;
                return LIT_NONE;
            }
            default:
                return 0;
        }
    }
    // Only checkable buttons answer these messages; push buttons fall through to 0.
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable()) {
        const bool ticked = button->isChecked();
        switch (message) {
            case BM_SETCHECK:
                button->setChecked(mp1.asLong() != 0);
                // The state read before setChecked is returned, so the answer is the previous
                // state.
                return ticked ? 1 : 0;
            case BM_QUERYCHECK:
                return ticked ? 1 : 0;
            default:
                return 0;
        }
    }
    return 0;
}

LONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferSize, char* buffer) {
    if (!buffer || bufferSize <= 0) return 0;
    // The buffer is emptied first, so a missing field still leaves a terminated empty string.
    buffer[0] = '\0';
    const auto* field = qobject_cast<QLineEdit*>(findControl(dialog, id));
    if (!field) return 0;
    const IString text = entryFieldText(field);
    // One byte is kept back for the terminator.
    auto n = std::min<std::size_t>(text.length(), static_cast<std::size_t>(bufferSize - 1));
    // A character of several bytes is left out whole rather than cut.
    while (n > 0 && n < text.length() && (static_cast<unsigned char>(text.str()[n]) & 0xC0) == 0x80) --n;
    // For example, "aé" is the bytes 61 C3 A9; with bufferSize 3, n starts at 2, byte A9 is a
    // continuation byte so n drops to 1, and only "a" is copied.
    std::memcpy(buffer, text.c_str(), n);
    buffer[n] = '\0';
    return static_cast<LONG>(n);
}

BOOL WinSetDlgItemText(HWND dialog, ULONG id, const char* text) {
    auto* field = qobject_cast<QLineEdit*>(findControl(dialog, id));
    if (!field) return false;
    setEntryFieldText(field, IString(text));
    return true;
}

// Only the pair is recorded; the control is looked up again each time the item is used, so an item
// whose control is gone just finds nothing.
DialogItem WinWindowFromID(HWND dialog, ULONG id) { return DialogItem{dialog, id}; }

BOOL WinShowWindow(DialogItem item, BOOL show) {
    QWidget* control = findControl(item.dialog, item.id);
    if (!control) return false;
    // BOOL is bool here, so the flag maps straight onto setVisible.
    control->setVisible(show);
    return true;
}
