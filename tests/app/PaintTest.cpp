// Painting in paint threads: the raster dots, the objects in their colours, the guide lines kept
// across a repaint, the paint-thread count and its limit, and paint requests put off while the
// user-interface thread holds drawingMutex or cannot wait for a paint place.
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <chrono>
#include <thread>

#include "CanvasFixture.h"
#include "model/Applicators.h"
#include "model/BoxObject.h"
#include "model/PictureObjectList.h"
#include "platform/core/UiThread.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class Painting : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        showSmallPage();
        ASSERT_EQ(canvas->surface()->area(), QRect(0, 0, 300, 200)) << "the page must be wholly visible";
    }
};

TEST_F(Painting, RasterDotsOnEverySecondRasterLine) {
    const struct {
        IRectangle area;
        int dots;
    } cases[] = {
        // Columns 0 to 4, rows 0 to 2; no dot at (20, 20) and (60, 20).
        {{0, 0, 100, 60}, 13},
        // x = 20 and y = 20 are not below 20.
        {{0, 0, 20, 20}, 1},
        // The first raster point at or above (21, 21) is (40, 40), which is not below 40.
        {{21, 21, 40, 40}, 0},
    };
    const IRectangle page(0, 0, 300, 200);
    for (const auto& c : cases) {
        WinFillRect(canvas->keptPresSpace, &page, CLR_WHITE);
        const QImage image = paintAndRead(c.area);
        EXPECT_EQ(countNonWhite(image), c.dots) << c.area;
    }
}

TEST_F(Painting, RasterDotPositions) {
    const QImage image = paintAndRead({0, 0, 100, 60});
    for (int x = 0; x <= 80; x += 20) {
        for (int y = 0; y <= 40; y += 20) {
            const bool oddOdd = (x / 20) % 2 != 0 && (y / 20) % 2 != 0;
            EXPECT_EQ(pixel(image, x, y) & 0xFFFFFF, oddOdd ? 0xFFFFFFu : 0x000000u) << x << "," << y;
        }
    }
}

// Where the zoom would put the dots closer than four pixels they would run together into a grey page:
// only every second, fourth, ... raster point is shown, still on the full raster's dotted lines.
TEST_F(Painting, RasterThinnedWhereTheDotsWouldCrowd) {
    const struct {
        std::int32_t unit;
        double zoom;
        int spacing;  // pixels between neighbouring dots on the page
    } cases[] = {
        {20, 0.0625, 5},  // 1.25 pixels apart: every fourth raster point
        {10, 0.125, 5},   // the same at a finer raster
        {20, 0.125, 5},   // 2.5 pixels apart: every second point
        {20, 0.25, 5},    // 5 pixels apart already: every point
        {20, 1.0, 20},    // 20 pixels apart: every point
    };
    const std::int32_t oldUnit = RasterUnit;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "raster " << c.unit << " at zoom " << c.zoom);
        RasterUnit = c.unit;
        // The same 300 x 200 pixels of page at every zoom.
        paperWidth = static_cast<std::int32_t>(300 / c.zoom);
        paperHeight = static_cast<std::int32_t>(200 / c.zoom);
        canvas->setZoom(c.zoom);
        canvas->updateTransform(canvas->keptPresSpace);
        canvas->updateCanvasSize();
        settleWindows();
        ASSERT_EQ(canvas->surface()->area(), QRect(0, 0, 300, 200));
        const QImage image = paintAndRead({0, 0, 300, 200});
        // Every dot on the grid of the spacing, none where an odd column meets an odd row of it.
        int dots = 0, misplaced = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
                if ((pixel(image, x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
                ++dots;
                const int col = x / c.spacing, row = y / c.spacing;
                if (x % c.spacing != 0 || y % c.spacing != 0 || (col % 2 != 0 && row % 2 != 0)) ++misplaced;
            }
        }
        const int cols = (300 + c.spacing - 1) / c.spacing, rows = (200 + c.spacing - 1) / c.spacing;
        EXPECT_EQ(misplaced, 0);
        EXPECT_EQ(dots, cols * rows - (cols / 2) * (rows / 2));
    }
    RasterUnit = oldUnit;
}

TEST_F(Painting, NoRasterWhenItIsHidden) {
    ShowRaster = 0;
    EXPECT_EQ(countNonWhite(paintAndRead({0, 0, 300, 200})), 0);
}

TEST_F(Painting, OnlyTheDamagedAreaIsCleared) {
    // Something drawn outside the area survives the repaint.
    const IRectangle outside(200, 100, 210, 110);
    WinFillRect(canvas->keptPresSpace, &outside, CLR_RED);
    ShowRaster = 0;
    const QImage image = paintAndRead({0, 0, 100, 60});
    EXPECT_EQ(pixel(image, 205, 105) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(countNonWhite(image), 100);
}

TEST_F(Painting, SelectedObjectsRedOthersDefaultOutsideNotDrawn) {
    addProbe({10, 10, 50, 50}, true);
    addProbe({60, 10, 90, 50}, false);
    addProbe({150, 150, 160, 160}, true);
    ShowRaster = 0;
    paintAndRead({0, 0, 100, 60});
    EXPECT_EQ(probeLog.drawColours, (std::vector<LONG>{CLR_RED, CLR_DEFAULT}));
    EXPECT_EQ(GpiQueryColor(canvas->keptPresSpace), CLR_DEFAULT);
}

TEST_F(Painting, ObjectsOnTheSurfaceInTheirColours) {
    ShowRaster = 0;
    auto selected = std::make_unique<BoxObject>(IPoint(10, 10), 30, 30, 0);
    selected->select();
    canvas->objectList->addAsLast(std::move(selected));
    canvas->objectList->addAsLast(std::make_unique<BoxObject>(IPoint(60, 10), 30, 30, 0));
    const QImage image = paintAndRead({0, 0, 300, 200});
    EXPECT_EQ(pixel(image, 10, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixel(image, 60, 20) & 0xFFFFFF, 0x000000u);
}

TEST_F(Painting, UpdateRectangleIsConvertedToPictureUnits) {
    canvas->setZoom(0.6);
    addProbe({0, 0, 10, 10});
    ShowRaster = 0;
    paintAndRead({0, 0, 1259, 1781});
    paintAndRead({100, 100, 200, 200});
    ASSERT_EQ(probeLog.testedAreas.size(), 2u);
    EXPECT_EQ(probeLog.testedAreas[0], IRectangle(0, 0, 2098, 2968));
    EXPECT_EQ(probeLog.testedAreas[1], IRectangle(166, 166, 333, 333));
}

TEST_F(Painting, GuideLinesDrawnTwiceLeaveTheSurfaceAsItWas) {
    paintAndRead({0, 0, 300, 200});
    const QImage before = surfaceImage();
    canvas->lastPoint = IPoint(40, 40);
    DrawingTool& tool = *canvas->tools[0];
    tool.drawGuides(canvas->keptPresSpace);
    const QImage with = surfaceImage();
    EXPECT_NE(with, before);
    // Brown exclusive-or on white, across the whole canvas.
    EXPECT_EQ(pixel(with, 299, 40) & 0xFFFFFF, 0xFFFFFFu ^ 0x808000u);
    EXPECT_EQ(pixel(with, 40, 199) & 0xFFFFFF, 0xFFFFFFu ^ 0x808000u);
    tool.drawGuides(canvas->keptPresSpace);
    EXPECT_EQ(surfaceImage(), before);
}

TEST_F(Painting, GuideLinesSurviveARepaint) {
    paintAndRead({0, 0, 300, 200});
    const QImage plain = surfaceImage();
    canvas->lastPoint = IPoint(40, 40);
    DrawingTool& tool = *canvas->tools[0];
    tool.drawGuides(canvas->keptPresSpace);
    const QImage withGuides = surfaceImage();
    paintAndRead({0, 0, 100, 100});
    EXPECT_EQ(surfaceImage(), withGuides);
    tool.drawGuides(canvas->keptPresSpace);
    EXPECT_EQ(surfaceImage(), plain);
}

TEST_F(Painting, CountBackAfterEveryRepaint) {
    ASSERT_EQ(paintThreads(), 0);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(sendPaint({0, 0, 300, 200}));
    waitForPaintThreads();
    EXPECT_EQ(paintThreads(), 0);
}

TEST_F(Painting, AtThreadMaxTheNextPaintWaitsForAPlace) {
    ThreadMax = 1;
    // Another thread holds drawingMutex, so the first paint thread waits for it.
    std::atomic<bool> held{false}, letGo{false};
    std::atomic<steady_clock::rep> releasedAt{0};
    std::thread holder([&] {
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        held = true;
        while (!letGo) std::this_thread::sleep_for(milliseconds(1));
        std::this_thread::sleep_for(milliseconds(300));
        releasedAt = steady_clock::now().time_since_epoch().count();
        DosReleaseMutexSem(canvas->drawingMutex);
    });
    while (!held) std::this_thread::sleep_for(milliseconds(1));

    EXPECT_TRUE(sendPaint({0, 0, 100, 100}));
    EXPECT_EQ(paintThreads(), 1);
    letGo = true;
    EXPECT_TRUE(sendPaint({100, 100, 200, 200}));
    const auto returnedAt = steady_clock::now().time_since_epoch().count();
    // The second paint message came back only after the first thread could finish.
    EXPECT_NE(releasedAt.load(), 0);
    EXPECT_GE(returnedAt, releasedAt.load());
    EXPECT_LE(paintThreads(), 1);
    holder.join();
    waitForPaintThreads();
    EXPECT_EQ(paintThreads(), 0);
}

TEST_F(Painting, PaintWhileTheUserInterfaceThreadHoldsTheSemaphoreIsPutOff) {
    ThreadMax = 1;
    ShowRaster = 0;
    addProbe({10, 10, 20, 20});
    ASSERT_EQ(DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT), NO_ERROR);
    // A paint thread already waits for the semaphore and fills the only place.
    paintHandler.launchPaintThread(canvas, {0, 0, 50, 50});
    ASSERT_EQ(paintThreads(), 1);
    // Waiting for a place here would never end: the place frees only when this thread lets go.
    const auto start = steady_clock::now();
    EXPECT_TRUE(sendPaint({0, 0, 100, 100}));
    EXPECT_LT(steady_clock::now() - start, milliseconds(1000));
    EXPECT_EQ(paintThreads(), 1);
    EXPECT_TRUE(probeLog.drawColours.empty());

    canvas->releaseDrawingMutex();
    waitForPaintThreads();
    // Both repaints happened: the waiting one and the one put off.
    EXPECT_EQ(probeLog.drawColours.size(), 2u);
    EXPECT_EQ(paintThreads(), 0);
}

// While the window serves another thread's request (a message that a file thread shows, waiting for the
// user), that thread waits, perhaps holding drawingMutex: a paint takes a free paint place at once, and
// its thread draws as soon as the semaphore is free, the page behind a message included. Without a free
// place the paint is put off until the request has ended, as waiting for one could last for ever.
TEST_F(Painting, APaintWhileAnotherThreadsRequestIsServedNeverWaitsForAPlace) {
    ShowRaster = 0;
    addProbe({10, 10, 20, 20});
    const struct {
        const char* name;
        bool askerHolds;    // the asking thread holds drawingMutex while it waits for its request
        bool placesTaken;   // a paint thread waiting for that semaphore fills the only place
        int drawnMeanwhile; // repaints done while the request was served
        int countedIn;      // paint threads counted in once the paint message has been handled
    } cases[] = {
        // The paint thread counts itself out once it has drawn: only the drawing is looked at.
        {"a message of a thread that holds nothing", false, false, 1, -1},
        {"a request of a thread that holds drawingMutex", true, false, 0, 1},
        {"every place taken by a paint thread waiting for that thread", true, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThreadMax = c.placesTaken ? 1 : 4;
        probeLog.drawColours.clear();
        int drawnMeanwhile = -1, countedIn = -1;
        steady_clock::duration paintTook{};
        std::atomic<bool> holding{false}, done{false};
        std::thread asking([&] {
            if (c.askerHolds) DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
            holding = true;
            runOnUserInterfaceThread([&] {
                const auto start = steady_clock::now();
                EXPECT_TRUE(sendPaint({0, 0, 100, 100}));
                paintTook = steady_clock::now() - start;
                if (c.countedIn >= 0) countedIn = paintThreads();
                // A paint thread that could draw has counted itself out once it has drawn.
                const auto deadline = steady_clock::now() + std::chrono::seconds(10);
                while (!c.askerHolds && paintThreads() != 0 && steady_clock::now() < deadline) DosSleep(1);
                drawnMeanwhile = static_cast<int>(probeLog.drawColours.size());
            });
            if (c.askerHolds) DosReleaseMutexSem(canvas->drawingMutex);
            done = true;
            wakeUserInterfaceWait();
        });
        while (!holding) std::this_thread::sleep_for(milliseconds(1));
        if (c.placesTaken) {
            paintHandler.launchPaintThread(canvas, {0, 0, 50, 50});
            ASSERT_EQ(paintThreads(), 1);
        }
        ASSERT_TRUE(waitServingRequests([&] { return done.load(); }, steady_clock::now() + std::chrono::seconds(20)));
        asking.join();
        EXPECT_LT(paintTook, milliseconds(1000)) << "the window waited for a paint place";
        EXPECT_EQ(drawnMeanwhile, c.drawnMeanwhile);
        EXPECT_EQ(countedIn, c.countedIn) << "paint threads counted in while the request was served";
        // Whatever was put off starts once no request is served; every repaint happens.
        serveUserInterfaceRequests();
        waitForPaintThreads();
        EXPECT_EQ(probeLog.drawColours.size(), c.placesTaken ? 2u : 1u);
    }
}

// Two selected objects in opposite corners of a crowded page are taken off by painting what lies under
// each of them, not the page between them: a mark between them stays, and the page ends as a Redraw
// without them shows it. Few objects under them are drawn at once, in this thread; more than a command
// draws itself, in a paint thread.
TEST_F(Painting, SelectedObjectsFarApartAreTakenOffWithoutThePageBetween) {
    const struct {
        const char* name;
        int perCorner;  // objects piled up in each corner, one of them selected
        bool atOnce;
    } cases[] = {{"few under them", 40, true}, {"many under them", 3000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->objectList->removeAll();
        // Boxes overlapping in both corners; 6000 more in the middle, more than a command draws.
        for (int i = 0; i < c.perCorner; ++i) {
            addBox({10 + i % 7, 10 + i % 5}, 12, 9, i == c.perCorner / 2);
            addBox({260 + i % 7, 170 + i % 5}, 12, 9, i == c.perCorner / 2);
        }
        for (int i = 0; i < 6000; ++i) addBox({100 + i % 60, 60 + i % 50}, 20, 15);
        const IRectangle all(0, 0, 300, 200);
        WinFillRect(canvas->keptPresSpace, &all, CLR_WHITE);
        paintAndRead(all);
        const IRectangle mark(40, 140, 44, 144);
        WinFillRect(canvas->keptPresSpace, &mark, CLR_BLUE);

        ASSERT_EQ(DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT), NO_ERROR);
        canvas->eraseSelected();
        const QImage atOnce = surfaceImage();
        canvas->releaseDrawingMutex();
        // Any update of the window asked for is painted too.
        settleWindows();
        waitForPaintThreads();
        const QImage taken = surfaceImage();
        EXPECT_EQ(pixel(taken, 42, 142) & 0xFFFFFF, 0x0000FFu) << "the page between them was painted again";

        canvas->objectList->removeAllMatching(objectIsSelected);
        WinFillRect(canvas->keptPresSpace, &all, CLR_WHITE);
        paintAndRead(all);
        WinFillRect(canvas->keptPresSpace, &mark, CLR_BLUE);
        const QImage redrawn = surfaceImage();
        EXPECT_EQ(taken, redrawn);
        if (c.atOnce) {
            EXPECT_EQ(atOnce, redrawn) << "not taken off at once";
        }
    }
}

TEST_F(Painting, NestedHoldsDeliverOnlyAtTheLastRelease) {
    ShowRaster = 0;
    addProbe({10, 10, 20, 20});
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    EXPECT_TRUE(sendPaint({0, 0, 100, 100}));
    canvas->releaseDrawingMutex();
    EXPECT_EQ(paintThreads(), 0) << "still held once: nothing may start yet";
    canvas->releaseDrawingMutex();
    waitForPaintThreads();
    EXPECT_EQ(probeLog.drawColours.size(), 1u);
}

TEST_F(Painting, DestroyingTheCanvasWaitsForItsPaintThreads) {
    addProbe({10, 10, 20, 20});
    const HMTX drawing = canvas->drawingMutex;
    std::atomic<bool> held{false};
    std::thread holder([&] {
        DosRequestMutexSem(drawing, SEM_INDEFINITE_WAIT);
        held = true;
        std::this_thread::sleep_for(milliseconds(200));
        DosReleaseMutexSem(drawing);
    });
    while (!held) std::this_thread::sleep_for(milliseconds(1));
    EXPECT_TRUE(sendPaint({0, 0, 300, 200}));
    ASSERT_EQ(paintThreads(), 1);
    // The paint thread still waits for the semaphore and will draw through the canvas.
    delete viewPort;
    viewPort = nullptr;
    canvas = nullptr;
    holder.join();
    EXPECT_EQ(probeLog.drawColours.size(), 1u);
    // Every semaphore could be closed: none was still held or waited for.
    EXPECT_EQ(semaphoreName(drawing), "");
}

}  // namespace
