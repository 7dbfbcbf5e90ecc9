// The title shows "object text - view text" and the info line its texts, both set from other threads
// too; the info line places itself below the client.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <memory>
#include <thread>

#include "GuiTestSupport.h"
#include "platform/core/IException.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/IFont.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IInfoArea.h"
#include "platform/gui/ITitle.h"

namespace {

class TitleInfoAreaTest : public GuiTest {
protected:
    void SetUp() override {
        frame_ = std::make_unique<IFrameWindow>(5000);
        frame_->frameMoveSizeTo(IRectangle(0, 0, 400, 300));
    }
    // Runs fn in another thread while this one serves the requests it carries over.
    static void fromAnotherThread(const std::function<void()>& fn) {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            fn();
            done = true;
        });
        EXPECT_TRUE(processEventsUntil([&] { return done.load(); }));
        worker.join();
    }
    std::unique_ptr<IFrameWindow> frame_;
};

TEST_F(TitleInfoAreaTest, TheTitleJoinsObjectAndViewText) {
    ITitle title(frame_.get(), "Pictavo", "Untitled");
    EXPECT_EQ(title.text(), "Pictavo - Untitled");
    EXPECT_EQ(frame_->widget()->windowTitle().toStdString(), "Pictavo - Untitled");
    title.setViewText("");
    EXPECT_EQ(frame_->widget()->windowTitle().toStdString(), "Pictavo");
    // A file name is shown as it is, whatever Qt makes of "[*]" in other titles.
    title.setViewText("/tmp/odd[*]name.PIC");
    showOnScreen(frame_->widget());
    EXPECT_EQ(frame_->widget()->windowHandle()->title().toStdString(), "Pictavo - /tmp/odd[*]name.PIC");

    fromAnotherThread([&] {
        title.setViewText("/home/me/DRAWING.PIC");
        title.setObjectText("Drawing");
    });
    EXPECT_EQ(title.objectText(), "Drawing");
    EXPECT_EQ(title.viewText(), "/home/me/DRAWING.PIC");
    EXPECT_EQ(frame_->widget()->windowTitle().toStdString(), "Drawing - /home/me/DRAWING.PIC");
    IString readThere;
    fromAnotherThread([&] { readThere = title.text(); });
    EXPECT_EQ(readThere, "Drawing - /home/me/DRAWING.PIC");
}

TEST_F(TitleInfoAreaTest, TheInfoLinePlacesItselfBelowTheClientAndShowsItsTexts) {
    ICanvas client(1, frame_.get(), frame_.get());
    frame_->setClient(&client);
    IInfoArea info(frame_.get());
    info.setFont(IFont("Helv", 8));
    const unsigned long height = info.fontMaxCharHeight();
    EXPECT_EQ(height, static_cast<unsigned long>(QFontMetrics(info.widget()->font()).height()));
    EXPECT_GT(height, 6u);
    EXPECT_LT(height, 30u);
    EXPECT_TRUE(frame_->isAnExtension(&info));
    frame_->setExtensionSize(&info, height);
    EXPECT_EQ(info.windowRect(), IRectangle(0, 0, 400, static_cast<std::int32_t>(height)));
    // Its separator lies between it and the client.
    EXPECT_EQ(client.windowRect(), IRectangle(0, static_cast<std::int32_t>(height) + 2, 400, 300));

    info.setText(4000);
    EXPECT_EQ(info.text(), loadString(4000));
    fromAnotherThread([&] { info.setText(4011); });
    EXPECT_EQ(info.text(), loadString(4011));
    fromAnotherThread([&] { info.setText("Reading /tmp/x.PIC ..."); });
    EXPECT_EQ(info.text(), "Reading /tmp/x.PIC ...");
    EXPECT_THROW(info.setText(999999ul), IException);
    EXPECT_EQ(info.text(), "Reading /tmp/x.PIC ...");
    unsigned long thereHeight = 0;
    fromAnotherThread([&] { thereHeight = info.fontMaxCharHeight(); });
    EXPECT_EQ(thereHeight, height);
}

}  // namespace
