// The zoom, its transform and the canvas size; fitting the page into the view port; the semaphores.
#include <gtest/gtest.h>

#include "CanvasFixture.h"

namespace {

using CanvasZoom = CanvasFixture;

// A zoom above 1.0 is cut to 1.0; values at or below it, down to 0.05 here, are stored as given,
// so no lower bound shows.
TEST_F(CanvasZoom, SetZoomBoundsOnlyFromAbove) {
    const struct { double value, stored; } cases[] = {{1.5, 1.0}, {1.0, 1.0}, {0.6, 0.6}, {0.05, 0.05}};
    for (const auto& c : cases) {
        canvas->setZoom(c.value);
        EXPECT_EQ(canvas->zoom, c.stored) << c.value;
    }
}

// The fixed value is the zoom times 65536 with the fraction dropped: 0.6 gives 39321.6, stored as
// 39321, and 0.05 gives 3276.8, stored as 3276.
TEST_F(CanvasZoom, FixedZoomTruncatesTheFraction) {
    const struct {
        double zoom;
        FIXED fixed;
    } cases[] = {{1.0, 65536}, {0.6, 39321}, {0.5, 32768}, {0.3, 19660}, {0.05, 3276}};
    for (const auto& c : cases) {
        canvas->setZoom(c.zoom);
        EXPECT_EQ(canvas->fixedZoom(), c.fixed) << c.zoom;
    }
}

// The portrait page is 2100 by 2970 at zoom 1.0 and landscape swaps the sides; 0.6 gives
// 1259.99... and 1781.99..., truncated to 1259 and 1781.
TEST_F(CanvasZoom, CanvasSizeIsThePageTimesTheZoomTruncated) {
    const struct {
        double zoom;
        int landscape;
        ISize size;
    } cases[] = {
        {1.0, 0, {2100, 2970}},
        {0.5, 0, {1050, 1485}},
        // The double nearest 0.6 lies just below it.
        {0.6, 0, {1259, 1781}},
        {0.6, 1, {1781, 1259}},
    };
    for (const auto& c : cases) {
        landscape = static_cast<std::uint8_t>(c.landscape);
        canvas->setZoom(c.zoom);
        canvas->updateCanvasSize();
        EXPECT_EQ(canvas->windowSize(), c.size) << c.zoom << " landscape " << c.landscape;
    }
}

// One applyZoom call sets the stored zoom, the canvas size of the 0.6 case above, and a model
// transform that scales both axes by 39321 with no shear or shift.
TEST_F(CanvasZoom, ApplyZoomSetsZoomTransformFontAndSize) {
    canvas->applyZoom(0.6);
    EXPECT_EQ(canvas->zoom, 0.6);
    EXPECT_EQ(canvas->windowSize(), ISize(1259, 1781));
    const MATRIXLF& m = canvas->keptPresSpace->modelTransform();
    EXPECT_EQ(m.fxM11, 39321);
    EXPECT_EQ(m.fxM22, 39321);
    EXPECT_EQ(m.fxM12, 0);
    EXPECT_EQ(m.fxM21, 0);
    EXPECT_EQ(m.lM31, 0);
    EXPECT_EQ(m.lM32, 0);
    EXPECT_EQ(canvas->keptPresSpace->fontFace(), "Times New Roman");
    EXPECT_EQ(canvas->keptPresSpace->fontPoints(), 23);
    // The semaphore is given back.
    EXPECT_FALSE(currentThreadHolds(canvas->drawingMutex));
}

// zoomToFit takes the smaller of the width ratio and the height ratio; for 800 by 600 that is
// 600/2970, about 0.202, against 0.381, giving 424.2 and 599.99..., truncated to 424 and 599.
TEST_F(CanvasZoom, ZoomToFitTakesTheSmallerRatio) {
    const struct {
        int landscape;
        ISize view;
        double zoom;
        ISize canvasSize;
    } cases[] = {
        // Both ratios 0.3: the height ratio is taken, the double nearest 0.3.
        {0, {630, 891}, 0.3, {629, 890}},
        {0, {800, 600}, static_cast<double>(600.0L / 2970.0L), {424, 599}},
        {0, {2000, 891}, 0.3, {629, 890}},
        {1, {891, 630}, 0.3, {890, 629}},
    };
    for (const auto& c : cases) {
        landscape = static_cast<std::uint8_t>(c.landscape);
        canvas->zoomToFit(c.view);
        EXPECT_EQ(canvas->zoom, c.zoom) << c.view;
        EXPECT_EQ(canvas->windowSize(), c.canvasSize) << c.view;
        // Truncation keeps the canvas no larger than the view in either direction.
        EXPECT_LE(canvas->windowSize().width(), c.view.width());
        EXPECT_LE(canvas->windowSize().height(), c.view.height());
    }
}

// A view with no width or no height leaves the zoom and canvas size from the earlier applyZoom
// untouched, so no zero ratio is taken.
TEST_F(CanvasZoom, AViewWithoutWidthOrHeightKeepsTheZoom) {
    canvas->applyZoom(0.6);
    for (const ISize view : {ISize(0, 600), ISize(800, 0), ISize(0, 0)}) {
        canvas->zoomToFit(view);
        EXPECT_EQ(canvas->zoom, 0.6) << view;
        EXPECT_EQ(canvas->windowSize(), ISize(1259, 1781)) << view;
    }
}

// Modes 1 and 2 keep the zoom on a resize; only mode 0 refits, here to the 0.3 of a 630 by 891
// view.
TEST_F(CanvasZoom, ViewPortRefitsOnlyInFitMode) {
    canvas->applyZoom(0.6);
    for (const std::uint8_t mode : {std::uint8_t{1}, std::uint8_t{2}}) {
        zoomMode = mode;
        viewPort->windowSizeTo(ISize(630, 891));
        EXPECT_EQ(canvas->zoom, 0.6) << int(mode);
        EXPECT_EQ(viewPort->refitSuppressed, 0);
        // Sizing away before the next round makes that round's 630 by 891 a real change of size.
        viewPort->windowSizeTo(ISize(700, 500));
    }
    zoomMode = 0;
    viewPort->windowSizeTo(ISize(630, 891));
    EXPECT_EQ(canvas->zoom, 0.3);
    EXPECT_EQ(canvas->windowSize(), ISize(629, 890));
}

// Once fitted, a resize to zero width or to nothing keeps the fitted zoom and canvas size.
TEST_F(CanvasZoom, ARealResizeToNothingKeepsTheZoomInFitMode) {
    zoomMode = 0;
    viewPort->windowSizeTo(ISize(630, 891));
    ASSERT_EQ(canvas->zoom, 0.3);
    viewPort->windowSizeTo(ISize(0, 891));
    EXPECT_EQ(canvas->zoom, 0.3);
    viewPort->windowSizeTo(ISize(0, 0));
    EXPECT_EQ(canvas->zoom, 0.3);
    EXPECT_EQ(canvas->windowSize(), ISize(629, 890));
}

// In fit mode too, relayout keeps the 0.5 set by hand and does not change the view port's size.
TEST_F(CanvasZoom, RelayoutNeverRefitsAndLeavesTheSize) {
    zoomMode = 0;
    viewPort->windowSizeTo(ISize(800, 600));
    canvas->setZoom(0.5);
    canvas->updateCanvasSize();
    viewPort->relayout();
    EXPECT_EQ(canvas->zoom, 0.5);
    EXPECT_EQ(viewPort->windowSize(), ISize(800, 600));
    EXPECT_EQ(viewPort->refitSuppressed, 0);
    // The next real resize refits again.
    viewPort->windowSizeTo(ISize(630, 891));
    EXPECT_EQ(canvas->zoom, 0.3);
}

TEST_F(CanvasZoom, RelayoutOfAViewPortWithoutSizeDoesNotSwallowTheNextRefit) {
    // Sizing to (0, 0) and back to (0, 0) changes nothing, so no resize event clears the mark.
    zoomMode = 0;
    ASSERT_EQ(viewPort->windowSize(), ISize(0, 0));
    viewPort->relayout();
    viewPort->windowSizeTo(ISize(630, 891));
    EXPECT_EQ(canvas->zoom, 0.3);
}

// After a fit, applyZoom keeps the 1.0 and the full page size instead of refitting to the view.
TEST_F(CanvasZoom, ApplyZoomInFitModeDoesNotRefitThroughRelayout) {
    zoomMode = 0;
    viewPort->windowSizeTo(ISize(630, 891));
    canvas->applyZoom(1.0);
    EXPECT_EQ(canvas->zoom, 1.0);
    EXPECT_EQ(canvas->windowSize(), ISize(2100, 2970));
}

TEST_F(CanvasZoom, ClearSelectionDrawsTheFormerlySelectedInBlack) {
    RecordingPresSpace recording;
    const IPresSpaceHandle kept = canvas->keptPresSpace;
    // The probes draw into the recording space so that their colours can be read; the kept space
    // is put back at the end.
    canvas->keptPresSpace = &recording;
    addProbe({0, 0, 10, 10}, true);
    addProbe({20, 20, 30, 30}, false);
    addProbe({40, 40, 50, 50}, true);
    GpiSetColor(&recording, CLR_RED);

    canvas->clearSelection();
    // Only the two selected probes are drawn, each in black, and the colour is then reset to the
    // default rather than back to red.
    EXPECT_EQ(probeLog.drawColours, (std::vector<LONG>{CLR_BLACK, CLR_BLACK}));
    EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
    PictureObjectList::Cursor cursor(*canvas->objectList);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        EXPECT_FALSE(canvas->objectList->elementAt(cursor).isSelected());

    probeLog.drawColours.clear();
    GpiSetColor(&recording, CLR_RED);
    canvas->clearSelection();
    EXPECT_TRUE(probeLog.drawColours.empty());
    EXPECT_EQ(GpiQueryColor(&recording), CLR_RED) << "nothing selected: nothing drawn, nothing set";
    canvas->keptPresSpace = kept;
}

// A fresh canvas has zoom 1.0, no last point, no size and no objects; every tool points back at
// this canvas and its object list.
TEST_F(CanvasZoom, ConstructionState) {
    EXPECT_EQ(canvas->zoom, 1.0);
    EXPECT_EQ(canvas->lastPoint, IPoint(-1, -1));
    EXPECT_EQ(canvas->windowSize(), ISize(0, 0));
    EXPECT_TRUE(canvas->objectList->isEmpty());
    EXPECT_TRUE(canvas->keptPresSpace);
    EXPECT_EQ(canvas->currentToolIndex, &toolIndex);
    EXPECT_EQ(canvas->windowOwner(), viewPort);
    EXPECT_EQ(canvas->id(), 5005u);
    EXPECT_EQ(viewPort->id(), 5004u);
    for (const auto& tool : canvas->tools) {
        ASSERT_TRUE(tool);
        EXPECT_EQ(tool->canvas, canvas);
        EXPECT_EQ(tool->objectList, canvas->objectList.get());
    }
}

// Two rounds show that deleting the view port closes all three semaphores, so a second canvas can
// take the same process-unique names.
TEST(CanvasSemaphores, NamedWithTheProcessIdAndClosedWithTheCanvas) {
    SettingsGuard settings;
    std::int32_t index = 0;
    const IString pid = IString::fromInt(currentProcessId());
    HMTX drawing = 0, counting = 0;
    HIOLOCK io{};
    for (int round = 0; round < 2; ++round) {
        DrawingCanvas* canvas = nullptr;
        auto* viewPort = new DrawingViewPort(nullptr, nullptr, &index, canvas);
        drawing = canvas->drawingMutex;
        counting = canvas->threadCountMutex;
        io = canvas->ioMutex;
        EXPECT_EQ(semaphoreName(drawing), "\\sem32\\drawing." + pid);
        EXPECT_EQ(semaphoreName(counting), "\\sem32\\threadcount." + pid);
        EXPECT_EQ(semaphoreName(io), "\\sem32\\io." + pid);
        // Owned and nesting: another thread cannot take it while this one holds it twice.
        ASSERT_EQ(DosRequestMutexSem(drawing, SEM_IMMEDIATE_RETURN), NO_ERROR);
        ASSERT_EQ(DosRequestMutexSem(drawing, SEM_IMMEDIATE_RETURN), NO_ERROR);
        DosReleaseMutexSem(drawing);
        APIRET other = NO_ERROR;
        // With an immediate return, another thread is refused at once while this one still holds
        // the mutex.
        std::thread([&] { other = DosRequestMutexSem(drawing, SEM_IMMEDIATE_RETURN); }).join();
        EXPECT_EQ(other, ERROR_TIMEOUT);
        // Gives back the second of the two requests, so the mutex is free again.
        DosReleaseMutexSem(drawing);
        // The io lock may be given back by another thread.
        ASSERT_EQ(DosRequestIoLock(io, SEM_IMMEDIATE_RETURN), NO_ERROR);
        // Unlike the mutex, the io lock taken here is released by a different thread without an
        // error.
        std::thread([&] { other = DosReleaseIoLock(io); }).join();
        EXPECT_EQ(other, NO_ERROR);
        delete viewPort;
        // Closed: the names are free for the next canvas of the second round.
        EXPECT_EQ(semaphoreName(drawing), "");
        EXPECT_EQ(semaphoreName(counting), "");
        EXPECT_EQ(semaphoreName(io), "");
    }
}

}  // namespace
