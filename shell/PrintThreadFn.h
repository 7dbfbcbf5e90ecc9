#pragma once
// The body of a print thread: one print job of the main window's picture on the printer it was given.
//
// Print threads are counted per window from their start until their job is done, so that the window
// and its PrinterSetup can wait for them before they go. Each print is counted in as work of the window
// (WorkInFlight.h) by the command that starts its thread, and is that thread's work while it runs.
#include <memory>

#include "platform/core/IThreadFn.h"
#include "shell/WorkInFlight.h"

class MainWindow;
class PrinterSetup;

class PrintThreadFn : public IThreadFn {
public:
    using Operation = void (MainWindow::*)(PrinterSetup*);

    // Counts the print in as the window's work, going where `work` says.
    PrintThreadFn(MainWindow* target, Operation operation, PrinterSetup* argument, const WorkItem& work);

    void run() override;

    MainWindow* target;
    Operation operation;
    PrinterSetup* argument;

private:
    ~PrintThreadFn() override;

    std::unique_ptr<WorkInFlight> work_;
};

// Starts a print thread that runs the operation on the window with the printer setup, the print counted in
// as the window's work before the thread starts. When no thread can be started, the IException goes on
// to the caller and nothing stays counted.
void startPrintThread(MainWindow* window, PrintThreadFn::Operation operation, PrinterSetup* setup,
                      const WorkItem& work);
// The window's print threads that have not finished their job yet.
int runningPrintThreads(const MainWindow* window);
// Returns once the window has no print thread left. In the user-interface thread the threads' requests
// (texts, titles, device contexts) are served meanwhile, so they can finish.
void waitForPrintThreads(const MainWindow* window);
