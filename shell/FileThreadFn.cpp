#include "shell/FileThreadFn.h"

#include "canvas/DrawingCanvas.h"
#include "platform/core/DosSemaphores.h"
#include "platform/core/IException.h"
#include "platform/core/IThread.h"
#include "shell/MainWindow.h"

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
    auto* fn = new FileThreadFn(fileName, window, operation);
    try {
        IThread().start(fn);
    } catch (const IException&) {
        fn->removeReference();
        DosReleaseIoLock(window->canvas->ioMutex);
        throw;
    }
    // The running thread keeps its own reference; the object goes when the thread is done with it.
    fn->removeReference();
}
