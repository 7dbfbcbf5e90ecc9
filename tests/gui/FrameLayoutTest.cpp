// The frame lays out its client and extensions from the edges inwards, in the order of adding, at once
// and also while hidden; placement on the desktop counts from the lower left and survives a round trip,
// maximizing and restoring.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IInfoArea.h"

namespace {

bool shown(const IWindow& w) { return w.widget() && w.widget()->isVisible(); }

// Frame size without a menu bar, so that the client area is the whole frame.
constexpr int kWidth = 600, kHeight = 400;

class FrameLayoutTest : public GuiTest {
protected:
    void SetUp() override {
        frame_ = std::make_unique<IFrameWindow>(5000);
        frame_->frameMoveSizeTo(IRectangle(50, 60, 50 + kWidth, 60 + kHeight));
        info_ = std::make_unique<ICanvas>(1, frame_.get(), frame_.get());
        status_ = std::make_unique<ICanvas>(2, frame_.get(), frame_.get());
        palette_ = std::make_unique<ICanvas>(3, frame_.get(), frame_.get());
        client_ = std::make_unique<ICanvas>(4, frame_.get(), frame_.get());
        frame_->setClient(client_.get());
    }
    void TearDown() override {
        // The windows go before their frame, as their owners would delete them.
        client_.reset();
        palette_.reset();
        status_.reset();
        info_.reset();
        frame_.reset();
    }
    // As a program's main window builds its frame.
    void addAll() {
        frame_->addExtension(info_.get(), IFrameWindow::belowClient, 14, IFrameWindow::thinLine);
        frame_->addExtension(status_.get(), IFrameWindow::aboveClient, 34, IFrameWindow::none);
        frame_->addExtension(palette_.get(), IFrameWindow::leftOfClient, 78, IFrameWindow::thinLine);
    }
    std::vector<IRectangle> rects() const {
        std::vector<IRectangle> r;
        for (const ICanvas* w : {info_.get(), status_.get(), palette_.get(), client_.get()})
            r.push_back(w->windowRect());
        return r;
    }

    std::unique_ptr<IFrameWindow> frame_;
    std::unique_ptr<ICanvas> info_, status_, palette_, client_;
};

using Rects = std::vector<IRectangle>;  // info, status, palette, client; window pixels, lower left

TEST_F(FrameLayoutTest, ExtensionsTakeTheirSidesInTheOrderTheyWereAdded) {
    struct Step {
        const char* what;
        std::function<void()> act;
        Rects expected;
    };
    const Step steps[] = {
        {"all three",
         [this] { addAll(); },
         // The info line with a 2-pixel separator above it, the status line without one, the palette
         // between them with its separator on its right.
         {{0, 0, 600, 14}, {0, 366, 600, 400}, {0, 16, 78, 366}, {80, 16, 600, 366}}},
        {"status line removed",
         [this] { frame_->removeExtension(status_.get()); },
         {{0, 0, 600, 14}, {0, 366, 600, 400}, {0, 16, 78, 400}, {80, 16, 600, 400}}},
        {"status line added again: now inside the palette's side",
         [this] { frame_->addExtension(status_.get(), IFrameWindow::aboveClient, 34, IFrameWindow::none); },
         {{0, 0, 600, 14}, {80, 366, 600, 400}, {0, 16, 78, 400}, {80, 16, 600, 366}}},
        {"palette removed and added again after it",
         [this] {
             frame_->removeExtension(palette_.get());
             frame_->addExtension(palette_.get(), IFrameWindow::leftOfClient, 78, IFrameWindow::thinLine);
         },
         {{0, 0, 600, 14}, {0, 366, 600, 400}, {0, 16, 78, 366}, {80, 16, 600, 366}}},
        {"info line thicker",
         [this] { frame_->setExtensionSize(info_.get(), 20); },
         {{0, 0, 600, 20}, {0, 366, 600, 400}, {0, 22, 78, 366}, {80, 22, 600, 366}}},
        {"a separator taken away by adding again",
         [this] { frame_->addExtension(info_.get(), IFrameWindow::belowClient, 20, IFrameWindow::none); },
         {{0, 0, 600, 20}, {0, 366, 600, 400}, {0, 20, 78, 366}, {80, 20, 600, 366}}},
    };
    for (bool onScreen : {false, true}) {
        TearDown();
        SetUp();
        if (onScreen) showOnScreen(frame_->widget());
        for (const Step& s : steps) {
            s.act();
            EXPECT_EQ(rects(), s.expected) << s.what << (onScreen ? ", shown" : ", hidden");
        }
        EXPECT_TRUE(frame_->isAnExtension(info_.get()));
        EXPECT_EQ(frame_->extensionSize(status_.get()), 34u);
        frame_->removeExtension(status_.get());
        EXPECT_FALSE(frame_->isAnExtension(status_.get()));
        EXPECT_EQ(frame_->extensionSize(status_.get()), 0u);
        // A removed window survives, hidden.
        EXPECT_FALSE(shown(*status_));
        EXPECT_EQ(status_->id(), 2u);
    }
}

TEST_F(FrameLayoutTest, AnExtensionLargerThanTheFrameLeavesNothingForTheClient) {
    frame_->addExtension(info_.get(), IFrameWindow::belowClient, 1000, IFrameWindow::thinLine);
    frame_->addExtension(palette_.get(), IFrameWindow::leftOfClient, 78, IFrameWindow::thinLine);
    EXPECT_EQ(info_->windowRect(), IRectangle(0, 0, 600, 400));
    EXPECT_EQ(palette_->windowSize(), ISize(78, 0));
    EXPECT_EQ(client_->windowSize(), ISize(520, 0));
}

TEST_F(FrameLayoutTest, TheWindowsOwnThicknessComesFromItsChildrenOrItsKind) {
    // Children laid out as a palette lays out its columns: 2 pixels from the left, 76 wide in all, and
    // the same margin on the right.
    std::vector<std::unique_ptr<ICanvas>> buttons;
    for (int i = 0; i < 3; ++i)
        buttons.push_back(std::make_unique<ICanvas>(10 + i, palette_.get(), palette_.get(),
                                                    IRectangle(2 + 25 * i, 10, 26 + 25 * i, 34)));
    frame_->frameAddExtensionDefaultSize(palette_.get(), IFrameWindow::leftOfClient);
    EXPECT_EQ(frame_->extensionSize(palette_.get()), 78u);
    EXPECT_EQ(palette_->windowSize(), ISize(78, kHeight));
    EXPECT_EQ(client_->windowRect(), IRectangle(80, 0, 600, 400));

    IInfoArea info(frame_.get());
    const unsigned long own = frame_->extensionSize(&info);
    EXPECT_EQ(own, info.fontMaxCharHeight() + 4);
    frame_->setExtensionSize(&info, 3);
    frame_->removeExtension(&info);
    frame_->frameAddExtensionDefaultSize(&info, IFrameWindow::belowClient);
    EXPECT_EQ(frame_->extensionSize(&info), own);
}

TEST_F(FrameLayoutTest, TheMenuBarTakesItsPlaceAboveTheClientArea) {
    IFrameWindow main(5000, IFrameWindow::defaultStyle() | IFrameWindow::menuBar);
    main.frameMoveSizeTo(IRectangle(10, 10, 10 + kWidth, 10 + kHeight));
    ICanvas client(1, &main, &main);
    ICanvas status(2, &main, &main);
    main.setClient(&client);
    main.addExtension(&status, IFrameWindow::aboveClient, 34, IFrameWindow::none);
    const int menuHeight = main.mainWindowWidget()->menuWidget()->height();
    EXPECT_GT(menuHeight, 0);
    EXPECT_EQ(client.windowRect(), IRectangle(0, 0, kWidth, kHeight - menuHeight - 34));
    EXPECT_EQ(status.windowRect(), IRectangle(0, kHeight - menuHeight - 34, kWidth, kHeight - menuHeight));
    showOnScreen(main.widget());
    EXPECT_EQ(client.windowRect(), IRectangle(0, 0, kWidth, kHeight - menuHeight - 34));
}

TEST_F(FrameLayoutTest, PlacementCountsFromTheLowerLeftAndRoundTrips) {
    const IRectangle placed(120, 80, 520, 380);
    frame_->frameMoveSizeTo(placed);
    EXPECT_EQ(frame_->frameRect(), placed);
    EXPECT_EQ(frame_->frameRestoreRect(), placed);
    // The lower-left corner stays when the size changes, the size when the frame moves.
    frame_->frameSizeTo(ISize(300, 200));
    EXPECT_EQ(frame_->frameRect(), IRectangle(120, 80, 420, 280));
    frame_->frameMoveTo(IPoint(40, 30));
    EXPECT_EQ(frame_->frameRect(), IRectangle(40, 30, 340, 230));
    // The client follows the frame's size even while the frame is hidden.
    EXPECT_EQ(client_->windowSize(), ISize(300, 200));
    // Top-left origin underneath: the upper edge is the desktop's height minus maxY.
    const QRect g = frame_->widget()->geometry();
    EXPECT_EQ(g.y(), frame_->widget()->screen()->geometry().height() - 230);

    frame_->frameMoveSizeTo(placed);
    showOnScreen(frame_->widget());
    EXPECT_EQ(frame_->frameRect(), placed);
    // What was read is set again: the same window.
    frame_->frameMoveSizeTo(frame_->frameRect());
    processEventsFor(20);
    EXPECT_EQ(frame_->frameRect(), placed);
}

TEST_F(FrameLayoutTest, AFrameNeverPlacedGetsASizeOfItsOwn) {
    IFrameWindow fresh(5000, IFrameWindow::defaultStyle() | IFrameWindow::menuBar);
    const QSize screen = fresh.widget()->screen()->availableGeometry().size();
    const IRectangle r = fresh.frameRect();
    EXPECT_EQ(r.width(), screen.width() * 2 / 3);
    EXPECT_EQ(r.height(), screen.height() * 2 / 3);
    showOnScreen(fresh.widget());
    EXPECT_EQ(fresh.frameRect().width(), r.width());
}

TEST_F(FrameLayoutTest, AnyPlacementASettingsFileMayHoldIsTakenWithoutOverflow) {
    constexpr std::int32_t lo = INT32_MIN, hi = INT32_MAX;
    const QSize desktop = frame_->widget()->screen()->virtualSize();
    for (const IPoint& at : {IPoint(lo, lo), IPoint(hi, hi), IPoint(lo, hi), IPoint(-5, -5)}) {
        for (const ISize& size : {ISize(hi, hi), ISize(lo, lo), ISize(0, 0)}) {
            frame_->frameMoveTo(at);
            frame_->frameSizeTo(size);
            const IRectangle r = frame_->frameRect();
            // At most the desktop's size, and within the window system's reach.
            EXPECT_GE(r.width(), 0);
            EXPECT_LE(r.width(), desktop.width());
            EXPECT_LE(r.height(), desktop.height());
            EXPECT_LE(std::abs(r.minX()), 32767);
        }
    }
    // A usable placement afterwards round-trips.
    frame_->frameMoveSizeTo(IRectangle(-5, -5, 395, 295));
    EXPECT_EQ(frame_->frameRect(), IRectangle(-5, -5, 395, 295));
}

TEST_F(FrameLayoutTest, MaximizingKeepsThePlacementToRestoreTo) {
    const IRectangle placed(120, 80, 520, 380);
    for (bool beforeShowing : {true, false}) {
        TearDown();
        SetUp();
        frame_->frameMoveSizeTo(placed);
        if (beforeShowing) {
            // As a program starts: placed, maximized, then shown.
            frame_->maximize();
            showOnScreen(frame_->widget());
        } else {
            showOnScreen(frame_->widget());
            frame_->sendEvent(WM_SYSCOMMAND, IEventData(SC_MAXIMIZE));
        }
        EXPECT_TRUE(frame_->isMaximized());
        EXPECT_FALSE(frame_->isMinimized());
        EXPECT_TRUE(processEventsUntil([&] { return frame_->frameRect() != placed; }));
        EXPECT_EQ(frame_->frameRestoreRect(), placed);
        // The client fills the maximized frame.
        EXPECT_EQ(client_->windowSize(),
                  ISize(int(frame_->frameRect().width()), int(frame_->frameRect().height())));
        frame_->restore();
        EXPECT_FALSE(frame_->isMaximized());
        EXPECT_TRUE(processEventsUntil([&] { return frame_->frameRect() == placed; }));
        EXPECT_EQ(frame_->frameRect(), placed);
    }
}

TEST_F(FrameLayoutTest, FocusAskedForBeforeShowingMakesTheShownFrameActive) {
    frame_->setFocus();
    showOnScreen(frame_->widget());
    EXPECT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == frame_->widget(); }));
}

}  // namespace
