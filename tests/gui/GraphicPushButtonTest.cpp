// Graphic push buttons: a click posts the button's id as a command to its owner, which passes it up to
// the frame; a highlighted button is shown pressed whatever the mouse does; a click takes the focus only
// without BS_NOPOINTERFOCUS; the bitmap shown is the one drawn for the device's pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/core/IException.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/ICurrentApplication.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IGraphicPushButton.h"

Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {

// A bitmap of the resource library, e.g. "6003@2x".
QImage libraryBitmap(const char* name) {
    const std::string data = loadResourceFile(IString("bitmaps/") + name + ".png");
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()), "PNG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

const IGraphicPushButton::Style kPaletteStyle =
    IGraphicPushButton::defaultStyle() | BS_NOPOINTERFOCUS | IGraphicPushButton::graphicStyle;

class GraphicPushButtonTest : public GuiTest {
protected:
    void SetUp() override {
        frame_ = std::make_unique<IFrameWindow>(5000);
        frame_->frameMoveSizeTo(IRectangle(0, 0, 300, 300));
        palette_ = std::make_unique<ICanvas>(5006, frame_.get(), frame_.get());
        frame_->addExtension(palette_.get(), IFrameWindow::leftOfClient, 78);
        button_ = std::make_unique<IGraphicPushButton>(7003, palette_.get(), palette_.get(), 6003,
                                                       IRectangle(0, 0, 24, 24), kPaletteStyle);
        button_->windowMoveTo(IPoint(2, 250));
        log_ = std::make_unique<FunctionHandler>([this](IEvent& e) {
            if (e.eventId() == WM_COMMAND)
                log_entries.push_back(name(e.window()) + ":" + std::to_string(e.parameter1().number1()));
            return e.window() == frame_.get();
        });
        log_->handleEventsFor(palette_.get());
        log_->handleEventsFor(frame_.get());
        showOnScreen(frame_->widget());
    }
    void TearDown() override {
        log_.reset();
        button_.reset();
        palette_.reset();
        frame_.reset();
    }
    std::string name(const IWindow* w) const {
        return w == frame_.get() ? "frame" : w == palette_.get() ? "palette" : "?";
    }
    // A press and release in the middle of the button, as the window system delivers them.
    void click(IGraphicPushButton& button) {
        QWidget* w = button.widget();
        QWindow* window = w->window()->windowHandle();
        const QPointF local = w->mapTo(w->window(), QPointF(12, 12));
        const QPointF global = w->mapToGlobal(QPointF(12, 12));
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, ++time_);
        processEventsFor(10);
        pressedImage = screenImage(w);
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, ++time_);
    }

    std::unique_ptr<IFrameWindow> frame_;
    std::unique_ptr<ICanvas> palette_;
    std::unique_ptr<IGraphicPushButton> button_;
    std::unique_ptr<FunctionHandler> log_;
    std::vector<std::string> log_entries;
    QImage pressedImage;
    int time_ = 1000;
};

TEST_F(GraphicPushButtonTest, AClickPostsTheButtonsIdToItsOwnerWhichPassesItUpToTheFrame) {
    click(*button_);
    EXPECT_TRUE(log_entries.empty());  // posted, not sent from inside the click
    ASSERT_TRUE(processEventsUntil([&] { return log_entries.size() >= 2; }));
    processEventsFor(20);
    EXPECT_EQ(log_entries, (std::vector<std::string>{"palette:7003", "frame:7003"}));
}

TEST_F(GraphicPushButtonTest, AHighlightedButtonIsShownPressedUntilUnhighlighted) {
    const QImage released = screenImage(button_->widget());
    button_->buttonHighlight();
    processEventsFor(20);
    EXPECT_TRUE(button_->isHighlighted());
    const QImage highlighted = screenImage(button_->widget());
    EXPECT_NE(highlighted, released);
    // A click on it neither releases nor changes it.
    click(*button_);
    EXPECT_EQ(pressedImage, highlighted);
    processEventsFor(20);
    EXPECT_TRUE(button_->isHighlighted());
    EXPECT_EQ(screenImage(button_->widget()), highlighted);
    button_->buttonUnhighlight();
    processEventsFor(20);
    EXPECT_FALSE(button_->isHighlighted());
    EXPECT_EQ(screenImage(button_->widget()), released);
    // Without a highlight a button shows pressed only while it is held.
    click(*button_);
    EXPECT_EQ(pressedImage, highlighted);
    processEventsFor(20);
    EXPECT_EQ(screenImage(button_->widget()), released);
}

TEST_F(GraphicPushButtonTest, AClickTakesTheFocusOnlyWithoutNoPointerFocus) {
    IGraphicPushButton plain(7004, palette_.get(), palette_.get(), 6004, IRectangle(27, 250, 51, 274));
    plain.show();
    frame_->widget()->activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == frame_->widget(); }));
    click(*button_);
    processEventsFor(20);
    EXPECT_NE(QApplication::focusWidget(), button_->widget());
    click(plain);
    processEventsFor(20);
    EXPECT_EQ(QApplication::focusWidget(), plain.widget());
}

// The icons are drawn afresh for finer pixels: at 2x a slope, a curve or a letter is no 1x icon with its
// pixels doubled.
TEST(PaletteBitmaps, EachScaleIsDrawnAtItsOwnPixels) {
    for (const char* id : {"6000", "6006", "6009", "6015", "6021"}) {
        SCOPED_TRACE(id);
        const QImage one = libraryBitmap(id);
        const QImage half = libraryBitmap((std::string(id) + "@1.5x").c_str());
        const QImage two = libraryBitmap((std::string(id) + "@2x").c_str());
        EXPECT_EQ(one.size(), QSize(24, 24));
        EXPECT_EQ(half.size(), QSize(36, 36));
        ASSERT_EQ(two.size(), QSize(48, 48));
        EXPECT_NE(two, one.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}

// Drawn for a device of 1, 1.5 and 2 device pixels per window pixel, the button shows the bitmap drawn
// for those pixels, pixel for pixel (its opaque pixels inside the button's edges).
TEST_F(GraphicPushButtonTest, TheBitmapShownIsTheOneForTheDevicePixels) {
    const struct {
        double scale;
        const char* bitmap;
    } cases[] = {{1, "6015"}, {1.5, "6015@1.5x"}, {2, "6015@2x"}};
    // A circle, which a 1x bitmap with its pixels doubled does not draw.
    IGraphicPushButton circle(7015, palette_.get(), palette_.get(), 6015, IRectangle(0, 0, 24, 24), kPaletteStyle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const QImage bitmap = libraryBitmap(c.bitmap);
        const int size = qRound(24 * c.scale);
        QPixmap drawn(size, size);
        drawn.setDevicePixelRatio(c.scale);
        drawn.fill(Qt::magenta);
        circle.widget()->render(&drawn);
        const QImage shown = drawn.toImage().convertToFormat(QImage::Format_ARGB32);
        const QRect inside = QRect(0, 0, size, size).adjusted(3, 3, -3, -3);
        int opaque = 0, same = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (qAlpha(bitmap.pixel(x, y)) != 255) continue;
                ++opaque;
                same += shown.pixel(x, y) == bitmap.pixel(x, y);
            }
        EXPECT_GT(opaque, 0);
        EXPECT_EQ(same, opaque) << "the button shows another bitmap, or this one unevenly";
    }
}

TEST_F(GraphicPushButtonTest, AMissingBitmapIsAnError) {
    EXPECT_THROW(IGraphicPushButton(7099, palette_.get(), palette_.get(), 6099, IRectangle(0, 0, 24, 24)),
                 IException);
}

TEST_F(GraphicPushButtonTest, AnExceptionFromTheCommandComesOutOfTheMessageLoop) {
    FunctionHandler failing([](IEvent& e) -> bool {
        if (e.eventId() == WM_COMMAND) throw IException("no such tool", "IInvalidRequest");
        return false;
    });
    failing.handleEventsFor(frame_.get());
    click(*button_);
    EXPECT_THROW(ICurrentApplication::current().run(), IException);
    EXPECT_EQ(log_entries, std::vector<std::string>{"palette:7003"});
}

}  // namespace
