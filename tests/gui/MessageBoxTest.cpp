// Message boxes: the MB_* styles give the buttons and icon, the button pressed gives the result (OK 1,
// Cancel 2, Yes 6, No 7), closing without a button gives the box's way out; boxes are carried over from
// other threads, and the test switch answers them without showing them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "GuiTestSupport.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IMessageBox.h"

namespace {

// Acts on the next message box that comes up, once it is there.
void whenBoxShows(std::function<void(QMessageBox*)> act) {
    // The timer polls every 5 ms. The box appears inside show()'s own modal loop, and that loop
    // runs the timer. The timer is created with new so it outlives this call, and it is deleted
    // later once a box has been found.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            // The timer stops before act runs, so act runs once and a box opened inside act does
            // not set it off again.
            poll->stop();
            poll->deleteLater();
            act(box);
        }
    });
    poll->start();
}

// Clicks the given button on the next box. The assertion fails if the box does not have that
// button.
void press(QMessageBox::StandardButton which) {
    whenBoxShows([which](QMessageBox* box) {
        ASSERT_NE(box->button(which), nullptr);
        box->button(which)->click();
    });
}

class MessageBoxTest : public GuiTest {
protected:
    // The answer switch is cleared before and after each test, so one test's answer list never
    // answers another test's boxes.
    void SetUp() override { qunsetenv("PVO_TEST_MSGBOX_ANSWERS"); }
    void TearDown() override { qunsetenv("PVO_TEST_MSGBOX_ANSWERS"); }
};

TEST_F(MessageBoxTest, TheStyleGivesButtonsAndIconAndTheButtonPressedTheResult) {
    using B = QMessageBox::StandardButton;
    struct Case {
        unsigned long style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        B pressed;
        IMessageBox::Response result;
    };
    // Each row gives a style, the buttons and icon it must produce, the button pressed and the
    // result expected. MB_MOVEABLE adds no button.
    const Case cases[] = {
        {MB_OK | MB_ERROR, B::Ok, QMessageBox::Critical, B::Ok, IMessageBox::ok},
        {MB_OK | MB_INFORMATION | MB_MOVEABLE, B::Ok, QMessageBox::Information, B::Ok, IMessageBox::ok},
        {MB_OKCANCEL | MB_QUERY, B::Ok | B::Cancel, QMessageBox::Question, B::Cancel, IMessageBox::cancel},
        {MB_YESNO | MB_WARNING, B::Yes | B::No, QMessageBox::Warning, B::Yes, IMessageBox::yes},
        {MB_YESNO | MB_WARNING, B::Yes | B::No, QMessageBox::Warning, B::No, IMessageBox::no},
        {MB_YESNOCANCEL | MB_WARNING, B::Yes | B::No | B::Cancel, QMessageBox::Warning, B::Cancel,
         IMessageBox::cancel},
        {MB_YESNOCANCEL | MB_WARNING, B::Yes | B::No | B::Cancel, QMessageBox::Warning, B::No,
         IMessageBox::no},
    };
    for (const Case& c : cases) {
        QMessageBox::StandardButtons shown;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        // The hook is set before show() is called. It records what the box showed and then presses
        // the row's button inside the box's modal loop.
        whenBoxShows([&](QMessageBox* box) {
            shown = box->standardButtons();
            icon = box->icon();
            text = box->text();
            box->button(c.pressed)->click();
        });
        EXPECT_EQ(IMessageBox().show("Question?", c.style), c.result) << std::hex << c.style;
        EXPECT_EQ(shown, c.buttons) << std::hex << c.style;
        EXPECT_EQ(icon, c.icon) << std::hex << c.style;
        EXPECT_EQ(text.toStdString(), "Question?");
    }
    // The results are the window system's numbers.
    EXPECT_EQ(IMessageBox::ok, 1u);
    EXPECT_EQ(IMessageBox::cancel, 2u);
    EXPECT_EQ(IMessageBox::yes, 6u);
    EXPECT_EQ(IMessageBox::no, 7u);
}

TEST_F(MessageBoxTest, ClosingWithoutAButtonGivesTheBoxsWayOut) {
    // The way out is Cancel where the box has one. Otherwise it is the button that declines, such
    // as No for MB_YESNO, or the only button, OK for MB_OK.
    const std::pair<unsigned long, IMessageBox::Response> cases[] = {
        {MB_OK, IMessageBox::ok},
        {MB_OKCANCEL, IMessageBox::cancel},
        {MB_YESNO, IMessageBox::no},
        {MB_YESNOCANCEL, IMessageBox::cancel},
    };
    for (const auto& [style, result] : cases) {
        // reject() stands for closing the box without pressing a button.
        whenBoxShows([](QMessageBox* box) { box->reject(); });
        EXPECT_EQ(IMessageBox().show("Closed", style), result) << style;
    }
}

TEST_F(MessageBoxTest, AnOwnedBoxStaysAboveItsOwnerAndShowsItsTitleAndResourceText) {
    IFrameWindow owner(5000);
    showOnScreen(owner.widget());
    QWidget* parent = nullptr;
    QString title, text;
    whenBoxShows([&](QMessageBox* box) {
        parent = box->parentWidget();
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // With an owner, the box's parent widget must be the owner's widget.
    IMessageBox box(&owner);
    box.setTitle("Line");
    // The text comes from string resource 4005, so it is compared with loadString(4005).
    EXPECT_EQ(box.messageBoxShowId(4005, MB_OK | MB_INFORMATION), IMessageBox::ok);
    EXPECT_EQ(parent, owner.widget());
    EXPECT_EQ(title.toStdString(), "Line");
    EXPECT_EQ(text.toStdString(), loadString(4005).str());
}

TEST_F(MessageBoxTest, ABoxAskedForByAnotherThreadIsShownHereAndItsAnswerGoesBack) {
    std::thread::id shownIn;
    whenBoxShows([&](QMessageBox* box) {
        shownIn = std::this_thread::get_id();
        box->button(QMessageBox::No)->click();
    });
    std::atomic<bool> done{false};
    IMessageBox::Response answer = IMessageBox::unknown;
    // The worker blocks in show() until the box is answered. Meanwhile the main thread runs the
    // events that show and answer the box.
    std::thread worker([&] {
        answer = IMessageBox().show("From a file thread", MB_YESNOCANCEL | MB_WARNING);
        done = true;
    });
    EXPECT_TRUE(processEventsUntil([&] { return done.load(); }));
    // join comes after done is set, so reading answer afterwards does not race with the worker.
    worker.join();
    EXPECT_EQ(answer, IMessageBox::no);
    EXPECT_EQ(shownIn, std::this_thread::get_id());
}

TEST_F(MessageBoxTest, TheTestSwitchAnswersBoxesInTurnThenLetsThemShow) {
    // The answers are result numbers taken in turn: 7 (No) for the first box and 2 (Cancel) for
    // the second. Neither box is shown.
    qputenv("PVO_TEST_MSGBOX_ANSWERS", "7,2");
    bool shown = false;
    QTimer watch;
    // Polls every millisecond and notes whether a modal widget ever came up while the listed
    // answers were in use.
    QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || QApplication::activeModalWidget(); });
    watch.start(1);
    EXPECT_EQ(IMessageBox().show("First", MB_YESNO), IMessageBox::no);
    EXPECT_EQ(IMessageBox().show("Second", MB_YESNOCANCEL), IMessageBox::cancel);
    EXPECT_FALSE(shown);
    // The list is used up, so the third box really shows and is answered by pressing Yes.
    press(QMessageBox::Yes);
    EXPECT_EQ(IMessageBox().show("Third", MB_YESNO), IMessageBox::yes);
    // Set again, the list starts afresh.
    qputenv("PVO_TEST_MSGBOX_ANSWERS", "6");
    EXPECT_EQ(IMessageBox().show("Fourth", MB_YESNO), IMessageBox::yes);
}

}  // namespace
