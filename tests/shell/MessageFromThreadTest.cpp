// Another thread's message is shown by the user-interface thread while that thread waits, perhaps
// holding locks. The user resizes the window and paints come due meanwhile: nothing may wait for that
// thread then, and what was put off (the zoom refit, the paints) happens once the message is answered.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "ShellTestSupport.h"
#include "canvas/DrawingViewPort.h"
#include "common/ModalDialogs.h"
#include "common/Watchdog.h"
#include "model/BoxObject.h"
#include "picfile/Settings.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IMessageBox.h"

namespace {

class MessageFromThreadTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        build();
    }

    // While the next message is up: grows the view port step by step and makes more paints due than
    // there are paint places, then answers OK.
    void resizeAndPaintWhileTheMessageIsUp() {
        whenModalDialogShows([this](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr) << "not a message box";
            messageText = box->text().toStdString();
            for (int step = 1; step <= 2 * ThreadMax; ++step) {
                const ISize view = window->viewPort->windowSize();
                window->viewPort->windowSizeTo(ISize(view.width() + 16, view.height() + 12));
                window->canvas->windowRefresh();
                processEventsFor(20);
            }
            box->defaultButton()->click();
            answered = true;
        });
    }

    double fitZoom() const {
        const ISize view = window->viewPort->windowSize();
        return static_cast<double>(std::min(static_cast<long double>(view.width()) / paperWidth,
                                            static_cast<long double>(view.height()) / paperHeight));
    }

    TempDir files;
    bool answered = false;
    std::string messageText;
};

// Zoom to fit refits on every resize and needs drawingMutex for it; at zoom 0.6 the paints alone fill
// the paint places while paint threads wait for drawingMutex. Either way the message must be answerable,
// whether its thread is a file thread reading a bad file or any thread that holds drawingMutex.
TEST_F(MessageFromThreadTest, WhileAThreadsMessageIsUpResizesAndPaintsWaitForNothing) {
    files.write("bad.PIC", "this is no picture\n");
    for (const unsigned long zoomCommand : {6201ul, 6203ul}) {
        for (const bool fileThread : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "zoom command " << zoomCommand
                                              << (fileThread ? ", file thread" : ", thread holding drawingMutex"));
            ASSERT_TRUE(sendCommand(zoomCommand));
            waitForPaintThreads();
            answered = false;
            const StallWatchdog watchdog(std::chrono::seconds(20), "answering a thread's message");
            resizeAndPaintWhileTheMessageIsUp();
            std::thread holder;
            if (fileThread) {
                ASSERT_TRUE(sendCommand(6500, IEventData(new IString(files.file("bad.PIC")))));
            } else {
                holder = std::thread([this] {
                    DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
                    IMessageBox(window).show("held", MB_OK | MB_ERROR);
                    DosReleaseMutexSem(window->canvas->drawingMutex);
                });
            }
            EXPECT_TRUE(processEventsUntil([&] { return answered && ioMutexFree(); }, 10000));
            if (holder.joinable()) holder.join();
            EXPECT_EQ(messageText, fileThread ? loadString(4102).str() : "held");
            // The put-off refit and paints follow the answer.
            EXPECT_TRUE(processEventsUntil([&] {
                return zoomCommand != 6201 || window->canvas->zoom == fitZoom();
            }));
            waitForPaintThreads();
            EXPECT_EQ(window->canvas->zoom, zoomCommand == 6201 ? fitZoom() : 0.6);
        }
    }
}

}  // namespace
