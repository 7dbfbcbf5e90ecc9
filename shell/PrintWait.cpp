/*
 * Keeps track, in the user-interface thread, of the commands and dialog buttons waiting for a
 * spooler query. waiting() holds (window, kind) pairs and dialogsWaiting() maps each waiting
 * dialog to its window. Each wait registers two callbacks with whenSpoolerQueryEnds, one for an
 * answer and one for silence. Each callback first ends the wait, which restores the ready text
 * once the window has no other wait, then runs the command or shows the silence message. The
 * forget functions drop the entries and cancel the callbacks when a window or a dialog goes.
 */
#include "shell/PrintWait.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/gui/IInfoArea.h"
#include "platform/gui/IMessageBox.h"
#include "platform/gui/PrintDevices.h"
#include "shell/MainWindow.h"

namespace {

constexpr unsigned long kReadyText = 4000;
constexpr unsigned long kAskingPrintSystemText = 4030;
constexpr unsigned long kPrintSystemSilent = 4110;

// The commands that wait, per window. User-interface thread only.
std::vector<std::pair<const MainWindow*, PrintWaitKind>>& waiting() {
    static std::vector<std::pair<const MainWindow*, PrintWaitKind>> w;
    return w;
}

bool isWaiting(const MainWindow* window) {
    return std::ranges::any_of(waiting(), [window](const auto& w) { return w.first == window; });
}

// The dialogs that wait, with the window whose info line says so (null when none). User-interface thread
// only.
std::map<IWindow*, MainWindow*>& dialogsWaiting() {
    static std::map<IWindow*, MainWindow*> d;
    return d;
}

void endWait(MainWindow* window, PrintWaitKind kind) {
    // std::erase removes every pair equal to this one. The info line goes back to ready only when
    // nothing else of this window still waits.
    std::erase(waiting(), std::pair<const MainWindow*, PrintWaitKind>(window, kind));
    if (!isWaiting(window)) window->infoArea->setText(kReadyText);
}

}  // namespace

bool printSystemAnswered(MainWindow* window, PrintWaitKind kind, std::function<void()> then) {
    // No query is running and the last one was answered, so there is nothing to wait for.
    if (!spoolerQueryRunning() && !printSystemSilent()) return true;
    const std::pair<const MainWindow*, PrintWaitKind> entry(window, kind);
    // The same window and kind already wait: the repeat is dropped, and false stops the caller.
    if (std::ranges::find(waiting(), entry) != waiting().end()) return false;
    // The print system was given up on last time: "try again later" means asking it again now.
    if (!spoolerQueryRunning()) window->askForPrinters();
    waiting().push_back(entry);
    window->infoArea->setText(kAskingPrintSystemText);
    whenSpoolerQueryEnds(
        window,
        [window, kind, then = std::move(then)] {
            endWait(window, kind);
            then();
        },
        [window, kind] {
            endWait(window, kind);
            IMessageBox(window).messageBoxShowId(kPrintSystemSilent, MB_OK | MB_ERROR);
        });
    // False even though the wait is now set up: the caller stops here, and `then` carries the
    // command on later.
    return false;
}

void forgetPrintWaits(const MainWindow* window) {
    cancelSpoolerWaits(window);
    std::erase_if(waiting(), [window](const auto& w) { return w.first == window; });
}

void askPrintSystemForDialog(MainWindow* window, IWindow* dialog, std::function<void()> query,
                             std::function<void()> then) {
    // A dialog that already waits drops the press before a second query is started.
    if (dialogsWaiting().contains(dialog)) return;
    startSpoolerQuery(std::move(query));
    // Stored before the callbacks are registered, because ended() looks the window up here. A null
    // window is stored as well.
    dialogsWaiting()[dialog] = window;
    if (window) {
        // Pushed without checking for an equal pair; endWait removes all equal pairs at once.
        waiting().emplace_back(window, PrintWaitKind::jobProperties);
        window->infoArea->setText(kAskingPrintSystemText);
    }
    const auto ended = [dialog] {
        // The window is looked up when the wait ends. operator[] gives null for a missing entry,
        // and the erase on the next line removes it again.
        MainWindow* const window = dialogsWaiting()[dialog];
        dialogsWaiting().erase(dialog);
        if (window) endWait(window, PrintWaitKind::jobProperties);
    };
    whenSpoolerQueryEnds(
        dialog,
        [ended, then = std::move(then)] {
            ended();
            then();
        },
        [ended, dialog] {
            ended();
            IMessageBox(dialog).messageBoxShowId(kPrintSystemSilent, MB_OK | MB_ERROR);
        });
}

void forgetDialogPrintWaits(IWindow* dialog) {
    // Only a dialog that still waits has anything to cancel. Its entry goes before its spooler
    // waits are cancelled.
    const auto found = dialogsWaiting().find(dialog);
    if (found == dialogsWaiting().end()) return;
    MainWindow* const window = found->second;
    dialogsWaiting().erase(found);
    cancelSpoolerWaits(dialog);
    if (window) endWait(window, PrintWaitKind::jobProperties);
}
