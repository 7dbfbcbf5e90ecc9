#include "shell/FileThreadFn.h"

#include <exception>

#include "canvas/DrawingCanvas.h"
#include "platform/core/DosSemaphores.h"
#include "platform/core/IException.h"
#include "platform/core/IThread.h"
#include "platform/gui/IMessageBox.h"
#include "shell/MainWindow.h"

namespace {
constexpr unsigned long kFileThreadNotStarted = 4128;
}  // namespace

FileThreadFn::FileThreadFn(const IString& fileName, MainWindow* window, Operation operation)
    : fileName(fileName),
      window(window),
      operation(operation),
      work(std::make_unique<WorkInFlight>(
          window, operation == &MainWindow::writePicture ? WorkKind::save : WorkKind::read, fileName)) {}

FileThreadFn::~FileThreadFn() = default;

void FileThreadFn::run() {
    takeAsThisThreads(work.get());
    (window->*operation)(IString(fileName));
    takeAsThisThreads(nullptr);
    work.reset();
}

void startFileThread(MainWindow* window, const IString& fileName, FileThreadFn::Operation operation) {
    try {
        auto* fn = new FileThreadFn(fileName, window, operation);
        try {
            IThread().start(fn);
        } catch (...) {
            fn->removeReference();
            throw;
        }
        // The running thread keeps its own reference; the object goes when the thread is done with it.
        fn->removeReference();
    } catch (const std::exception&) {
        // Out of threads or memory (an IException is one too). The operation never ran, so nothing else
        // gives the lock back: held on, it would refuse every later Open, Save, drop and closing. Nothing
        // was read or written; the user is told and may try again.
        DosReleaseIoLock(window->canvas->ioMutex);
        IMessageBox(window).messageBoxShowId(kFileThreadNotStarted, MB_OK | MB_ERROR);
    }
}
