// The page on a screen whose desktop is scaled (QT_SCALE_FACTOR 1.25 to 3): drawn at the screen's device
// pixels, the same size on the screen as at scale 1, and as exact there as at scale 1. These tests hold at
// every scale; ctest runs them again with QT_SCALE_FACTOR set (HiDpi.Scale1_25 ... HiDpi.Scale3) on a
// desktop of two screens, the second at one and a half times the first's scale, where
// TheSurfaceHoldsTheScreensDevicePixels checks that the platform really scales.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "CanvasFixture.h"
#include "FakeTextPrompter.h"
#include "model/LineObject.h"
#include "model/TextObject.h"
#include "picfile/Settings.h"
#include "platform/gui/RasterPresSpace.h"
#include "tools/BoxTool.h"

namespace {

// The scale the environment asks for; 1 without one.
double requestedScale() {
    const QByteArray v = qgetenv("QT_SCALE_FACTOR");
    return v.isEmpty() ? 1.0 : v.toDouble();
}

constexpr std::int32_t kPageWidth = 200, kPageHeight = 120;

class HiDpi : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        ShowRaster = 1;
        SnapToRaster = 0;
        RasterUnit = 20;
        // A box, a sloped line and a text: straight edges, a slope and glyphs.
        addBox({20, 20}, 80, 50);
        canvas->objectList->addAsLast(std::make_unique<LineObject>(IPoint(110, 10), 2, 1, 60));
        canvas->objectList->addAsLast(std::make_unique<TextObject>(IPoint(30, 90), "Click an object"));
        showSmallPage(kPageWidth, kPageHeight);
        ASSERT_EQ(canvas->surface()->area(), QRect(0, 0, kPageWidth, kPageHeight))
            << "the page must be wholly visible";
        ASSERT_TRUE(sendPaint({0, 0, kPageWidth, kPageHeight}));
        waitForPaintThreads();
    }

    double scale() const { return canvas->surface()->scale() / 65536.0; }
    int deviceSize(std::int32_t windowPixels) const { return int(std::ceil(windowPixels * scale())); }

    // The page drawn straight into an image of the device's size, without window, surface or threads.
    QImage reference(bool withSelected = true) {
        RasterPresSpace ps(deviceSize(kPageWidth), deviceSize(kPageHeight));
        ps.image().fill(0xFFFFFFFFu);
        canvas->updateTransform(&ps);
        ps.setDeviceScale(canvas->surface()->scale());
        CanvasPaintHandler::paintArea(*canvas, &ps, {0, 0, kPageWidth, kPageHeight}, withSelected);
        return ps.image();
    }
    // The same at scale 1 with the zoom times the scale: how the page must look with finer pixels.
    QImage referenceAtScaledZoom() {
        RasterPresSpace ps(deviceSize(kPageWidth), deviceSize(kPageHeight));
        ps.image().fill(0xFFFFFFFFu);
        DrawingCanvas::selectTextFont(&ps);
        const FIXED s = canvas->surface()->scale();
        const FIXED zs[2] = {s, s};  // zoom 1.0 times the scale
        const IPoint centre(0, 0);
        MATRIXLF m;
        GpiScale(&ps, &m, TRANSFORM_REPLACE, zs, &centre);
        GpiSetModelTransformMatrix(&ps, 9, &m, TRANSFORM_REPLACE);
        CanvasPaintHandler::paintArea(*canvas, &ps, {0, 0, kPageWidth, kPageHeight}, true);
        return ps.image();
    }
    QImage redrawn() {
        const IRectangle all(0, 0, kPageWidth, kPageHeight);
        WinFillRect(canvas->keptPresSpace, &all, CLR_WHITE);
        return paintAndRead(all);
    }

    // What the screen shows of the window, once every update has been shown.
    QImage shown() const {
        settleWindows();
        QWidget* window = canvas->widget()->window();
        return window->screen()->grabWindow(window->winId()).toImage();
    }

    // As the mouse router calls a tool.
    void routed(const std::function<void()>& call) {
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        call();
        canvas->releaseDrawingMutex();
        waitForPaintThreads();
    }

    // The page after each change equals a Redraw of it, on the surface and on the screen.
    void expectAsARedraw() {
        settleWindows();
        waitForPaintThreads();
        const QImage screen = shown();
        const QImage page = surfaceImage();
        canvas->widget()->update();
        EXPECT_EQ(screen, shown()) << "the screen missed part of the surface's change";
        EXPECT_EQ(page, redrawn());
    }

    // The canvas's tool at a palette position becomes current, as a click on its button makes it.
    DrawingTool& useTool(std::int32_t i) {
        DrawingTool& tool = *canvas->tools[std::size_t(i)];
        routed([&] {
            canvas->interruptTool();
            toolIndex = i;
            tool.activate();
        });
        return tool;
    }

    // Select, deselect, a drag, a rubber band and a text with the palette's tools and Deselect all, each
    // step checked; the drag and the band reach off the window's lower left.
    void everyChangeEqualsARedraw() {
        FakeTextPrompter prompter;
        const auto deselectAll = [&] { routed([&] { canvas->clearSelection(); }); };
        const auto click = [&](std::int32_t tool, IPoint p) {
            DrawingTool& t = useTool(tool);
            routed([&] { t.button1Click(p); });
        };
        const auto moveTo = [&](IPoint p) { routed([&] { canvas->tools[std::size_t(toolIndex)]->mouseMoved(p); }); };
        // A band or box opened at `from`, the page painted again while it is at `over`, closed at `to`: the
        // band is part of what a repaint takes off and puts back.
        const auto redrawWhileOpen = [&](std::int32_t tool, IPoint from, IPoint over, IPoint to) {
            click(tool, from);
            moveTo(over);
            paintAndRead({0, 0, kPageWidth, kPageHeight});
            moveTo(to);
            routed([&] { canvas->tools[std::size_t(tool)]->button1Click(to); });
        };
        const struct {
            const char* name;
            std::function<void()> act;
        } steps[] = {
            {"select the box", [&] { click(kSelect, {20, 41}); }},
            {"select the line", [&] { click(kSelect, {130, 20}); }},
            {"deselect all", deselectAll},
            {"drag the line off the lower left",
             [&] {
                 click(kSelect, {130, 20});
                 click(kMove, {130, 20});
                 moveTo({71, 43});
                 moveTo({-9, -4});
                 moveTo({13, 7});
             }},
            {"drop the line", [&] { routed([&] { canvas->tools[kMove]->button1Click({13, 7}); }); }},
            {"deselect all after the drag", deselectAll},
            // The box only, below the dropped line that crosses its lower edge.
            {"select the box with an area",
             [&] {
                 click(kArea, {15, 15});
                 moveTo({60, 50});
                 routed([&] { canvas->tools[kArea]->button1Click({105, 75}); });
             }},
            {"deselect the box", deselectAll},
            {"a Redraw while an area's box is open", [&] { redrawWhileOpen(kArea, {150, 5}, {190, 30}, {195, 35}); }},
            {"a box's rubber band past the lower left",
             [&] {
                 click(kBox, {157, 100});
                 moveTo({97, 61});
                 moveTo({-11, -6});
                 moveTo({9, 15});
                 routed([&] { canvas->tools[kBox]->button1Click({9, 15}); });
             }},
            {"a Redraw while a band is open", [&] { redrawWhileOpen(kBox, {170, 30}, {150, 50}, {140, 45}); }},
            // Its upper edge lies on a row of raster dots, which must come back where it was.
            {"drag the new box",
             [&] {
                 click(kSelect, {80, 100});
                 click(kMove, {80, 100});
                 moveTo({87, 107});
                 routed([&] { canvas->tools[kMove]->button1Click({87, 107}); });
             }},
            {"deselect the new box", deselectAll},
            {"a text",
             [&] {
                 prompter.answer(PositionedText("Tgy", ""));
                 click(kText, {131, 67});
             }},
            {"select the text", [&] { click(kSelect, {133, 70}); }},
            {"deselect it", deselectAll},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            step.act();
            expectAsARedraw();
        }
        // The line that reaches off the window is as exact there as the page at scale 1.
        EXPECT_EQ(surfaceImage(), referenceAtScaledZoom());
    }

    static constexpr std::int32_t kSelect = 0, kArea = 1, kMove = 4, kText = 9, kBox = 10;
};

TEST_F(HiDpi, EveryChangeEqualsARedraw) { everyChangeEqualsARedraw(); }

// The window moves to the second screen while the editor runs; a text drawn before the page is painted
// again (a click that came first) is drawn at the new scale.
TEST_F(HiDpi, AfterTheScaleChangesEveryChangeEqualsARedraw) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) GTEST_SKIP() << "needs the desktop of two screens that ctest's HiDpi runs have";
    QWidget* window = canvas->widget()->window();
    const double before = scale();
    window->move(screens[1]->geometry().topLeft() + QPoint(20, 20));
    window->windowHandle()->setScreen(screens[1]);
    ASSERT_EQ(window->screen(), screens[1]);
    canvas->surface()->sync();
    ASSERT_DOUBLE_EQ(scale(), before * 1.5) << "the second screen does not scale as the desktop file says";
    TextObject text(IPoint(150, 97), "Hg");
    routed([&] { text.draw(canvas->keptPresSpace); });
    RasterPresSpace alone(deviceSize(kPageWidth), deviceSize(kPageHeight));
    alone.image().fill(0xFFFFFFFFu);
    canvas->updateTransform(&alone);
    alone.setDeviceScale(canvas->surface()->scale());
    DrawingCanvas::selectTextFont(&alone);
    text.draw(&alone);
    EXPECT_EQ(surfaceImage(), alone.image()) << "the text is drawn at the old scale";
    expectAsARedraw();
    EXPECT_EQ(surfaceImage(), reference());
    everyChangeEqualsARedraw();
}

TEST_F(HiDpi, TheSurfaceHoldsTheScreensDevicePixels) {
    EXPECT_DOUBLE_EQ(canvas->widget()->devicePixelRatioF(), requestedScale())
        << "the platform does not scale as asked";
    EXPECT_DOUBLE_EQ(scale(), requestedScale());
    // The page keeps its size in window pixels, so its size on the screen stays.
    EXPECT_EQ(canvas->windowSize(), ISize(kPageWidth, kPageHeight));
    EXPECT_EQ(canvas->surface()->imageSize(), QSize(deviceSize(kPageWidth), deviceSize(kPageHeight)));
}

TEST_F(HiDpi, ThePageIsDrawnAtDeviceResolution) {
    const QImage page = surfaceImage();
    ASSERT_EQ(page, reference());
    // What the picture's transform gives at the scaled zoom, on a surface with pixels of one window pixel.
    EXPECT_EQ(page, referenceAtScaledZoom());

    // The box's lower edge, at picture y = 20, is one device pixel high.
    const int column = int(60 * scale()), edgeRow = page.height() - 1 - int(20 * scale());
    int dark = 0;
    for (int row = edgeRow - 4; row <= edgeRow + 4; ++row) dark += (page.pixel(column, row) & 0xFFFFFF) == 0;
    EXPECT_EQ(dark, 1);

    // The text is rasterised at device pixels: at scale 2 its glyphs are no 2 x 2 blocks (the raster's
    // dots, one device pixel each, are left out of this look).
    if (scale() >= 2) {
        ShowRaster = 0;
        const QImage text = redrawn();
        ShowRaster = 1;
        const int top = text.height() - 1 - int(120 * scale()), bottom = text.height() - 1 - int(80 * scale());
        int ragged = 0;
        for (int y = std::max(0, top) & ~1; y + 1 < bottom; y += 2)
            for (int x = int(30 * scale()) & ~1; x + 1 < text.width(); x += 2) {
                const QRgb a = text.pixel(x, y);
                ragged += text.pixel(x + 1, y) != a || text.pixel(x, y + 1) != a || text.pixel(x + 1, y + 1) != a;
            }
        EXPECT_GT(ragged, 0) << "the text is a logical rendering scaled up";
    }
}

TEST_F(HiDpi, PartsPaintedApartEqualTheWhole) {
    const QImage whole = surfaceImage();
    const IRectangle all(0, 0, kPageWidth, kPageHeight);
    WinFillRect(canvas->keptPresSpace, &all, CLR_WHITE);
    // Odd edges, which fall between device pixels at scale 1.5.
    for (const IRectangle& part : {IRectangle(0, 0, 67, 41), IRectangle(67, 0, 200, 41), IRectangle(0, 41, 101, 120),
                                   IRectangle(101, 41, 200, 120)})
        paintAndRead(part);
    EXPECT_EQ(surfaceImage(), whole);
}

TEST_F(HiDpi, SelectingAndDeselectingEqualsARedraw) {
    PictureObjectList::Cursor cursor(*canvas->objectList);
    cursor.setToFirst();
    PictureObject& box = canvas->objectList->elementAt(cursor);
    // As the select tool shows a selection: off the page, then drawn red where it was.
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    box.select();
    canvas->restoreSelected();
    canvas->releaseDrawingMutex();
    const QImage selected = surfaceImage();
    EXPECT_EQ(selected, redrawn());
    EXPECT_EQ(selected, reference());

    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    canvas->eraseSelected();
    canvas->releaseDrawingMutex();
    EXPECT_EQ(surfaceImage(), reference(false)) << "erasing left pixels of the selection";
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    canvas->restoreSelected();
    canvas->clearSelection();
    canvas->releaseDrawingMutex();
    EXPECT_EQ(surfaceImage(), redrawn());
}

TEST_F(HiDpi, GuideLinesAndRubberBandsLeaveNothingBehind) {
    const QImage page = surfaceImage();
    BoxTool tool(canvas, canvas->objectList.get());
    canvas->lastPoint = IPoint(73, 51);
    tool.drawGuides(canvas->keptPresSpace);
    const QImage withGuides = surfaceImage();
    // The vertical guide line is one device pixel wide.
    const int row = withGuides.height() - 1 - int(110 * scale());
    int changed = 0;
    for (int x = 0; x < withGuides.width(); ++x) changed += withGuides.pixel(x, row) != page.pixel(x, row);
    EXPECT_EQ(changed, 1);
    tool.drawGuides(canvas->keptPresSpace);
    EXPECT_EQ(surfaceImage(), page);
    canvas->lastPoint = IPoint(-1, -1);

    // A rubber band moved about and given up with the right button.
    tool.button1Click({41, 33});
    tool.mouseMoved({97, 71});
    tool.mouseMoved({151, 103});
    EXPECT_NE(surfaceImage(), page);
    tool.button2Click({151, 103});
    tool.drawGuides(canvas->keptPresSpace);
    canvas->lastPoint = IPoint(-1, -1);
    EXPECT_EQ(surfaceImage(), page);
}

}  // namespace
