#pragma once
// The body of a print thread: one print job of the main window's picture on the printer it was given.
//
// Print threads are counted per window from their start until their job is done, so that the window
// and its PrinterSetup can wait for them before they go.
#include "platform/core/IThreadFn.h"

class MainWindow;
class PrinterSetup;

class PrintThreadFn : public IThreadFn {
public:
    using Operation = void (MainWindow::*)(PrinterSetup*);

    PrintThreadFn(MainWindow* target, Operation operation, PrinterSetup* argument);

    void run() override;

    MainWindow* target;
    Operation operation;
    PrinterSetup* argument;

private:
    ~PrintThreadFn() override;
};

// Starts a print thread that runs the operation on the window with the printer setup. When no thread can
// be started, the IException goes on to the caller and nothing stays counted.
void startPrintThread(MainWindow* window, PrintThreadFn::Operation operation, PrinterSetup* setup);
// The window's print threads that have not finished their job yet.
int runningPrintThreads(const MainWindow* window);
// Returns once the window has no print thread left. In the user-interface thread the threads' requests
// (texts, titles, device contexts) are served meanwhile, so they can finish.
void waitForPrintThreads(const MainWindow* window);
