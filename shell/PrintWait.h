#pragma once
// Printing and the printer set-up need the print system's answer, which may take long or never come: the
// window does not wait for it. A command that finds a spooler query running is taken up again once the
// query has ended; meanwhile the info line says that the print system is asked and the pointer is busy.
// When the print system has not answered within spoolerPatience(), a message says so and the command
// ends there.
#include <functional>

class IWindow;
class MainWindow;

// Kinds of command that wait: a second command of a kind that already waits is dropped, so that keys
// pressed again while the window waits bring up one dialog or message, not several.
enum class PrintWaitKind { print, printerSetup, jobProperties };

// True when no spooler query runs and the last one was answered: the command goes on at once. Otherwise
// false, and `then` runs in the user-interface thread once the query has ended; when the last one was
// given up on, the window asks for its printers again first. User-interface thread only.
bool printSystemAnswered(MainWindow* window, PrintWaitKind kind, std::function<void()> then);
// The window's waiting commands are dropped (it closes or goes).
void forgetPrintWaits(const MainWindow* window);

// A button of a dialog that needs the print system: `query` asks it in a spooler query, and `then` runs
// in the dialog once it has answered. Meanwhile the window's info line (when there is a window) says that
// the print system is asked and the pointer is busy; after spoolerPatience() the message that it does not
// answer stands over the dialog, which stays. Pressed again while it waits: dropped. User-interface
// thread only.
void askPrintSystemForDialog(MainWindow* window, IWindow* dialog, std::function<void()> query,
                             std::function<void()> then);
// The dialog ends: nothing of its wait runs any more.
void forgetDialogPrintWaits(IWindow* dialog);
