// The window presentation space: a retained surface that any thread draws into and that shows without a
// paint message; paint messages only for the areas that need the program; a view port's scrolling keeps
// the drawn pixels; memory follows the visible area, not the canvas.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <atomic>
#include <thread>
#include <vector>

#include "GuiTestSupport.h"
#include "common/ModalDialogs.h"
#include "platform/core/PresSpace.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/IFont.h"
#include "platform/gui/IMessageBox.h"
#include "platform/gui/IPaintEvent.h"
#include "platform/gui/IStaticText.h"
#include "platform/gui/IViewPort.h"
#include "platform/gui/PaintHandler.h"
#include "platform/gui/UiWakeup.h"
#include "platform/gui/WindowSurface.h"

namespace {

constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

class PaintLog : public PaintHandler {
public:
    std::vector<IRectangle> rects;
    IString fontFace;
    int fontPoints = 0;
    bool consume = false;

protected:
    bool handlePaint(IPaintEvent& event) override {
        rects.push_back(event.rect());
        fontFace = event.presSpaceHandle()->fontFace();
        fontPoints = event.presSpaceHandle()->fontPoints();
        return consume;
    }
};

// Fills the device rectangle (x1, y1)-(x2, y2), both corners included, in the colour.
void fillBox(HPS hps, int x1, int y1, int x2, int y2, LONG colour) {
    const IPoint from(x1, y1), to(x2, y2);
    GpiSetColor(hps, colour);
    GpiMove(hps, &from);
    GpiBox(hps, DRO_FILL, &to, 0, 0);
    GpiSetColor(hps, CLR_DEFAULT);
}

// The screen pixel at a window point given from the lower left.
QRgb shownAt(const QWidget* widget, int x, int y) {
    return screenImage(widget).pixel(x, widget->height() - 1 - y);
}

using WindowPaintTest = GuiTest;

TEST_F(WindowPaintTest, FirstShowRefreshAndResizeAskForTheWholeWindowAndNothingElse) {
    ICanvas window(1, nullptr, nullptr, onDesktop(200, 100));
    PaintLog paints;
    paints.handleEventsFor(&window);
    showOnScreen(window.widget());
    ASSERT_TRUE(processEventsUntil([&] { return !paints.rects.empty(); }));
    processEventsFor(50);
    EXPECT_EQ(paints.rects, std::vector<IRectangle>{IRectangle(0, 0, 200, 100)});

    window.widget()->update();  // Qt repaints from the kept pixels; the program is not asked
    processEventsFor(50);
    EXPECT_EQ(paints.rects.size(), 1u);

    window.windowRefresh();
    ASSERT_TRUE(processEventsUntil([&] { return paints.rects.size() == 2; }));
    EXPECT_EQ(paints.rects[1], IRectangle(0, 0, 200, 100));

    window.windowSizeTo(ISize(150, 120));
    ASSERT_TRUE(processEventsUntil([&] { return paints.rects.size() == 3; }));
    EXPECT_EQ(paints.rects[2], IRectangle(0, 0, 150, 120));
    processEventsFor(50);
    EXPECT_EQ(paints.rects.size(), 3u);
}

TEST_F(WindowPaintTest, AWindowKeepsNoPixelsBeforeItIsShown) {
    // A frame is laid out through several sizes before it first shows; none of them may cost an image.
    ICanvas window(1, nullptr, nullptr, onDesktop(200, 100));
    window.setColor(ICanvas::background, IColor(IColor::white));
    PaintLog paints;
    paints.handleEventsFor(&window);
    for (const ISize size : {ISize(640, 480), ISize(770, 610), ISize(200, 100)}) {
        window.windowSizeTo(size);
        EXPECT_TRUE(window.surface()->imageSize().isEmpty()) << size.width() << "x" << size.height();
    }
    processEventsFor(20);
    EXPECT_TRUE(paints.rects.empty());

    showOnScreen(window.widget());
    ASSERT_TRUE(processEventsUntil([&] { return !paints.rects.empty(); }));
    EXPECT_EQ(window.surface()->imageSize(), QSize(200, 100));
    EXPECT_EQ(paints.rects, std::vector<IRectangle>{IRectangle(0, 0, 200, 100)});
    ASSERT_TRUE(processEventsUntil([&] { return shownAt(window.widget(), 150, 80) == kWhite; }));
}

TEST_F(WindowPaintTest, HugeTopLevelWindowKeepsAnImageOfTheDesktopAtMost) {
    // A placement read from a settings file may be any size; only the desktop's part can be seen. The
    // window is shown (a hidden one keeps no image), so its size is one that Qt's own backing store can
    // still hold: several times the desktop in each direction.
    ICanvas window(1, nullptr, nullptr, onDesktop(200, 100));
    const QSize desktop = window.widget()->screen()->virtualGeometry().size();
    window.windowSizeTo(ISize(4 * desktop.width(), 4 * desktop.height()));
    showOnScreen(window.widget());
    processEventsFor(20);
    const QSize image = window.surface()->imageSize();
    EXPECT_LE(image.width(), desktop.width());
    EXPECT_LE(image.height(), desktop.height());
    EXPECT_GT(image.width() * image.height(), 0);
}

TEST_F(WindowPaintTest, WorkerDrawingShowsOnScreenWithoutAPaintMessage) {
    ICanvas window(1, nullptr, nullptr, onDesktop(200, 100));
    window.setColor(ICanvas::background, IColor(IColor::white));
    PaintLog paints;
    paints.handleEventsFor(&window);
    showOnScreen(window.widget());
    ASSERT_TRUE(processEventsUntil([&] { return shownAt(window.widget(), 20, 20) == kWhite; }));
    processEventsFor(30);
    const std::size_t paintsBefore = paints.rects.size();

    const HPS hps = window.presSpace();
    std::thread worker([&] { fillBox(hps, 10, 10, 49, 29, CLR_RED); });
    worker.join();
    ASSERT_TRUE(processEventsUntil([&] { return shownAt(window.widget(), 20, 20) == kRed; }));
    EXPECT_EQ(shownAt(window.widget(), 10, 10), kRed);  // lower-left corner of the box
    EXPECT_EQ(shownAt(window.widget(), 49, 29), kRed);  // upper-right corner
    EXPECT_EQ(shownAt(window.widget(), 50, 29), kWhite);
    EXPECT_EQ(shownAt(window.widget(), 20, 30), kWhite);
    processEventsFor(30);
    EXPECT_EQ(paints.rects.size(), paintsBefore);
    window.releasePresSpace(hps);
}

// Another thread's request that shows a message is served from a wake-up of the user-interface thread,
// and the message's loop runs until the user answers. A worker's drawing handed over in the same wake-up,
// behind the request, shows while the message is up, as anything handed over once it is up does.
TEST_F(WindowPaintTest, WorkerDrawingHandedOverBehindAMessageShowsWhileTheMessageIsUp) {
    ICanvas window(1, nullptr, nullptr, onDesktop(200, 100));
    window.setColor(ICanvas::background, IColor(IColor::white));
    showOnScreen(window.widget());
    ASSERT_TRUE(processEventsUntil([&] { return shownAt(window.widget(), 20, 20) == kWhite; }));
    processEventsFor(30);

    // Both are handed over before this thread runs its event loop again: the message first, as the
    // wake-up of a thread's request hands it over.
    bool answered = false;
    postToUserInterface(nullptr, [&] {
        IMessageBox(&window).show("Not a picture", MB_OK | MB_ERROR);
        answered = true;
    });
    const HPS hps = window.presSpace();
    std::thread worker([&] { fillBox(hps, 10, 10, 49, 29, CLR_RED); });
    worker.join();

    bool shownBehindMessage = false;
    whenModalDialogShows([&](QWidget* message) {
        shownBehindMessage = processEventsUntil([&] { return shownAt(window.widget(), 20, 20) == kRed; }, 5000);
        static_cast<QMessageBox*>(message)->button(QMessageBox::Ok)->click();
    });
    ASSERT_TRUE(processEventsUntil([&] { return answered; }));
    EXPECT_TRUE(shownBehindMessage) << "the drawing waited for the message's answer";
    EXPECT_EQ(shownAt(window.widget(), 20, 20), kRed);
    window.releasePresSpace(hps);
}

TEST_F(WindowPaintTest, KeptPresentationSpaceIsOneWhoseStatePersists) {
    ICanvas window(1, nullptr, nullptr, onDesktop(50, 50));
    const HPS kept = window.presSpace();
    IFont("Times New Roman", 23).beginUsingFont(kept);
    MATRIXLF m;
    m.fxM11 = m.fxM22 = 39321;
    GpiSetModelTransformMatrix(kept, 9, &m, TRANSFORM_REPLACE);
    const HPS again = window.presSpace();
    EXPECT_EQ(again, kept);
    window.releasePresSpace(again);
    // Still held once: the same space, with its font and transform.
    EXPECT_EQ(kept->fontFace(), "Times New Roman");
    EXPECT_EQ(kept->fontPoints(), 23);
    EXPECT_EQ(kept->modelTransform().fxM22, 39321);
    window.releasePresSpace(kept);
}

TEST_F(WindowPaintTest, PaintMessagePresentationSpaceUsesTheWindowFont) {
    ICanvas window(1, nullptr, nullptr, onDesktop(100, 34));
    window.setFont(IFont("Helv", 8));
    PaintLog paints;
    paints.consume = true;
    paints.handleEventsFor(&window);
    showOnScreen(window.widget());
    ASSERT_TRUE(processEventsUntil([&] { return !paints.rects.empty(); }));
    EXPECT_EQ(paints.fontFace, "Helv");
    EXPECT_EQ(paints.fontPoints, 8);
}

TEST_F(WindowPaintTest, StaticTextPaintsItsTextByDefault) {
    IStaticText text(1, nullptr, nullptr, onDesktop(200, 40));
    text.setText("Pictavo");
    showOnScreen(text.widget());
    auto darkPixels = [&] {
        const QImage shown = screenImage(text.widget());
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, y)) < 128;
        return dark;
    };
    ASSERT_TRUE(processEventsUntil([&] { return darkPixels() > 20; }));
    EXPECT_EQ(text.text(), "Pictavo");
    text.setText("");
    EXPECT_TRUE(processEventsUntil([&] { return darkPixels() == 0; }));
}

// A canvas in a view port, as the drawing canvas sits in its view port.
class ViewPortPaintTest : public GuiTest {
protected:
    void build(int canvasWidth, int canvasHeight) {
        viewPort_ = std::make_unique<IViewPort>(5004, nullptr, nullptr, onDesktop(400, 300));
        canvas_ = new ICanvas(5005, viewPort_.get(), viewPort_.get());
        canvas_->setAutoDeleteObject();
        canvas_->setColor(ICanvas::background, IColor(IColor::white));
        canvas_->windowSizeTo(ISize(canvasWidth, canvasHeight));
        paints_.handleEventsFor(canvas_);
        showOnScreen(viewPort_->widget());
        ASSERT_TRUE(processEventsUntil([&] { return !paints_.rects.empty(); }));
        processEventsFor(50);
    }
    QScrollArea* area() const { return static_cast<QScrollArea*>(viewPort_->widget()); }
    QWidget* view() const { return area()->viewport(); }
    // The visible part of the canvas in its own lower-left coordinates.
    IRectangle visibleCanvas() const {
        const QRect r = QRect(-canvas_->widget()->pos(), view()->size()) & canvas_->widget()->rect();
        const int h = canvas_->widget()->height();
        return IRectangle(r.x(), h - (r.y() + r.height()), r.x() + r.width(), h - r.y());
    }

    std::unique_ptr<IViewPort> viewPort_;
    ICanvas* canvas_ = nullptr;
    PaintLog paints_;
};

TEST_F(ViewPortPaintTest, FirstPaintCoversOnlyTheVisiblePart) {
    build(1000, 800);
    EXPECT_EQ(paints_.rects, std::vector<IRectangle>{visibleCanvas()});
    EXPECT_EQ(visibleCanvas().maxY(), 800);  // the view starts at the top of the canvas
}

TEST_F(ViewPortPaintTest, ScrollingKeepsDrawnPixelsAndAsksOnlyForTheExposedStrip) {
    build(1000, 800);
    const HPS hps = canvas_->presSpace();
    struct ScrollCase {
        int dx, dy;  // scroll bar steps (Qt: down and right are positive)
    };
    for (const ScrollCase& c : {ScrollCase{0, 10}, ScrollCase{10, 0}, ScrollCase{0, -7}, ScrollCase{-3, 0}}) {
        // A marker inside the view, 20 pixels from its lower-left corner.
        const IRectangle before = visibleCanvas();
        const int mx = before.minX() + 20, my = before.minY() + 20;
        fillBox(hps, mx, my, mx + 4, my + 4, CLR_RED);
        ASSERT_TRUE(processEventsUntil([&] {
            const QPoint at = canvas_->widget()->mapTo(view(), QPoint(mx + 2, 800 - 1 - (my + 2)));
            return screenImage(view()).pixel(at) == kRed;
        }));
        paints_.rects.clear();

        area()->horizontalScrollBar()->setValue(area()->horizontalScrollBar()->value() + c.dx);
        area()->verticalScrollBar()->setValue(area()->verticalScrollBar()->value() + c.dy);
        const IRectangle after = visibleCanvas();
        IRectangle strip;
        if (c.dy > 0) strip = IRectangle(after.minX(), after.minY(), after.maxX(), before.minY());
        if (c.dy < 0) strip = IRectangle(after.minX(), before.maxY(), after.maxX(), after.maxY());
        if (c.dx > 0) strip = IRectangle(before.maxX(), after.minY(), after.maxX(), after.maxY());
        if (c.dx < 0) strip = IRectangle(after.minX(), after.minY(), before.minX(), after.maxY());
        ASSERT_TRUE(processEventsUntil([&] { return !paints_.rects.empty(); })) << c.dx << "," << c.dy;
        processEventsFor(30);
        EXPECT_EQ(paints_.rects, std::vector<IRectangle>{strip}) << c.dx << "," << c.dy;
        EXPECT_EQ(strip.width() * strip.height(),
                  (c.dx ? std::abs(c.dx) * after.height() : std::abs(c.dy) * after.width()));
        // The marker stayed where it was on the canvas, so it moved on the screen. Qt's own scrolling
        // moves what the screen shows; repainting the whole view shows what the surface kept.
        canvas_->widget()->repaint();
        const QPoint at = canvas_->widget()->mapTo(view(), QPoint(mx + 2, 800 - 1 - (my + 2)));
        EXPECT_TRUE(processEventsUntil([&] { return screenImage(view()).pixel(at) == kRed; }))
            << c.dx << "," << c.dy;
    }
    canvas_->releasePresSpace(hps);
}

TEST_F(ViewPortPaintTest, SizingTheViewPortToNothingAndBackKeepsThePixels) {
    build(1000, 800);
    const HPS hps = canvas_->presSpace();
    const IRectangle visible = visibleCanvas();
    fillBox(hps, visible.minX() + 5, visible.minY() + 5, visible.minX() + 9, visible.minY() + 9, CLR_RED);
    processEventsFor(30);
    paints_.rects.clear();
    const ISize s = viewPort_->windowSize();
    viewPort_->windowSizeTo(ISize(0, 0));
    viewPort_->windowSizeTo(s);
    processEventsFor(50);
    EXPECT_TRUE(paints_.rects.empty());
    canvas_->widget()->repaint();  // from the kept pixels
    const QPoint at =
        canvas_->widget()->mapTo(view(), QPoint(visible.minX() + 7, 800 - 1 - (visible.minY() + 7)));
    EXPECT_EQ(screenImage(view()).pixel(at), kRed);
    canvas_->releasePresSpace(hps);
}

TEST_F(ViewPortPaintTest, WorkerDrawsWhileTheViewScrollsAndPaints) {
    // The surface's pixels and placement change under the user-interface thread (scrolling, default
    // painting of exposed strips, showing) while a worker draws; its lock keeps the two apart.
    build(1000, 800);
    const HPS hps = canvas_->presSpace();
    std::atomic<bool> stop = false;
    std::thread worker([&] {
        for (int i = 0; !stop; ++i) {
            const int x = (i * 37) % 990, y = (i * 53) % 790;
            fillBox(hps, x, y, x + 9, y + 9, i % 2 ? CLR_RED : CLR_BLUE);
        }
    });
    QScrollBar* bar = area()->verticalScrollBar();
    for (int step = 0; step < 30; ++step) {
        bar->setValue(step % 3 == 0 ? bar->maximum() : bar->value() / 2);
        processEventsFor(3);
    }
    stop = true;
    worker.join();
    const IRectangle visible = visibleCanvas();
    fillBox(hps, visible.minX() + 30, visible.minY() + 30, visible.minX() + 39, visible.minY() + 39, CLR_RED);
    const QPoint at =
        canvas_->widget()->mapTo(view(), QPoint(visible.minX() + 35, 800 - 1 - (visible.minY() + 35)));
    ASSERT_TRUE(processEventsUntil([&] { return screenImage(view()).pixel(at) == kRed; }));
    canvas_->widget()->repaint();
    EXPECT_EQ(screenImage(view()).pixel(at), kRed);
    canvas_->releasePresSpace(hps);
}

TEST_F(ViewPortPaintTest, HugeCanvasKeepsAnImageOfTheVisibleAreaOnly) {
    // A 6500 x 6500 mm page at zoom 1.0.
    build(65000, 65000);
    const QSize image = canvas_->surface()->imageSize();
    EXPECT_LE(image.width(), view()->width());
    EXPECT_LE(image.height(), view()->height());
    EXPECT_GT(image.width() * image.height(), 0);

    // To the far lower-right corner of the page: drawing there shows, and only the view is painted.
    area()->horizontalScrollBar()->setValue(area()->horizontalScrollBar()->maximum());
    area()->verticalScrollBar()->setValue(area()->verticalScrollBar()->maximum());
    paints_.rects.clear();
    ASSERT_TRUE(processEventsUntil([&] { return !paints_.rects.empty(); }));
    processEventsFor(30);
    const IRectangle visible = visibleCanvas();
    EXPECT_EQ(visible.maxX(), 65000);
    EXPECT_EQ(visible.minY(), 0);
    for (const IRectangle& r : paints_.rects) {
        EXPECT_GE(r.minX(), visible.minX());
        EXPECT_LE(r.maxY(), visible.maxY());
    }
    EXPECT_LE(canvas_->surface()->imageSize().width(), view()->width());
    EXPECT_LE(canvas_->surface()->imageSize().height(), view()->height());

    const HPS hps = canvas_->presSpace();
    fillBox(hps, 64990, 0, 64999, 9, CLR_RED);
    const QPoint at = canvas_->widget()->mapTo(view(), QPoint(64995, 65000 - 1 - 5));
    EXPECT_TRUE(processEventsUntil([&] { return screenImage(view()).pixel(at) == kRed; }));
    canvas_->releasePresSpace(hps);
}

}  // namespace
