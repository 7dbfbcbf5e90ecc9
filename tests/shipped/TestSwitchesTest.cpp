// The program a user runs: built without the tests, the environment switches the tests drive the editor
// with do nothing. This test program links the switches as such a build compiles them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "gui/GuiTestSupport.h"
#include "platform/gui/IMessageBox.h"
#include "shell/StatusTrace.h"

namespace {

class ShippedProgramTest : public GuiTest {
protected:
    void TearDown() override {
        unsetenv("PVO_TEST_MSGBOX_ANSWERS");
        unsetenv("PVO_TRACE_STATUS");
    }
};

TEST_F(ShippedProgramTest, AMessageBoxWaitsForTheUserWhateverTheEnvironmentAnswers) {
    setenv("PVO_TEST_MSGBOX_ANSWERS", "6,6", 1);
    QString shownText;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        shownText = box->text();
        box->button(QMessageBox::No)->click();
    });
    poll.start(5);
    // A box nobody answers would wait here for ever: the time limit fails the test instead.
    QTimer::singleShot(10000, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
    });
    EXPECT_EQ(IMessageBox().show("Save the picture?", MB_YESNO | MB_QUERY), IMessageBox::no);
    EXPECT_EQ(shownText.toStdString(), "Save the picture?");
}

TEST_F(ShippedProgramTest, TheStatusLineIsNotTracedWhateverTheEnvironmentSays) {
    setenv("PVO_TRACE_STATUS", "1", 1);
    testing::internal::CaptureStderr();
    traceStatus("tool", "Line");
    traceStatus("text", "Width 1.00 cm");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
