#pragma once
// The body of a file thread: one read or write of the main window's picture, with a name of its own.
#include <memory>

#include "platform/core/IString.h"
#include "platform/core/IThreadFn.h"
#include "shell/WorkInFlight.h"

class MainWindow;

class FileThreadFn : public IThreadFn {
public:
    // readPicture or writePicture.
    using Operation = void (MainWindow::*)(IString);

    FileThreadFn(const IString& fileName, MainWindow* window, Operation operation);

    void run() override;

private:
    ~FileThreadFn() override;

    IString fileName;
    MainWindow* window;
    Operation operation;
    // Counted from the start until the operation has returned: closing names it and waits for it.
    std::unique_ptr<WorkInFlight> work;
};

// Starts a file thread that runs the operation on the window with the name; the caller has taken
// ioMutex, which the operation gives back. When no thread can be started, ioMutex is given back here
// and the user is told; the command then ends as if cancelled.
void startFileThread(MainWindow* window, const IString& fileName, FileThreadFn::Operation operation);

// Takes the window's ioMutex for a command or for closing. A file operation that still runs is waited
// for a moment only, for the window must keep answering: then the user is told that one runs, and false.
bool takeIoLockForCommand(MainWindow* window);
