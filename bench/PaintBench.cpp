// Painting the canvas: a full repaint of an A4 page at zoom 0.6 through the paint handler and a paint
// thread; and the tools' steps on a large picture, routed through the mouse handler as the pointer sends
// them: a rubber-band step of the box tool (guide lines and the box erased and drawn again in
// FM_INVERT), a click of the select tool, a drag step of the copy tool.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <memory>
#include <random>
#include <thread>

#include "BenchWindow.h"
#include "canvas/CanvasMouseHandler.h"
#include "canvas/CanvasPaintHandler.h"
#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingViewPort.h"
#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/DiskObject.h"
#include "model/FramedText.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/PictureObjectList.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"
#include "picfile/Settings.h"
#include "platform/core/ApplicationArguments.h"
#include "platform/core/DosSemaphores.h"
#include "platform/gui/IInfoArea.h"
#include "platform/gui/IMenuBar.h"
#include "platform/gui/IPaintEvent.h"
#include "platform/gui/ITitle.h"
#include "platform/gui/UserInterface.h"
#include "platform/gui/WindowSurface.h"
#include "shell/MainWindow.h"
#include "shell/StatusEventHandler.h"
#include "tools/StatusEvents.h"
#include "tools/StatusLine.h"
#include "tools/ToolPalette.h"

namespace {

// Objects of every kind, of a few millimetres to a few centimetres, spread over the page; `selected`
// of them selected, evenly spread over the list (every 50th by default).
void fillPicture(PictureObjectList& list, int count, std::uint32_t seed, int selected = -1) {
    if (selected < 0) selected = count / 50;
    std::mt19937 random(seed);
    auto within = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < count; ++i) {
        const IPoint at(within(0, 1900), within(0, 2770));
        const int a = within(20, 200), b = within(20, 200);
        std::unique_ptr<PictureObject> object;
        switch (i % 11) {
            case 0:
                object = std::make_unique<LineObject>(at, 1, within(0, 6), a);
                break;
            case 1:
                object = std::make_unique<VectorObject>(at, within(1, 4), 1, a);
                break;
            case 2:
                object = std::make_unique<BoxObject>(at, a, b, i % 2 ? 0 : 20);
                break;
            case 3:
                object = std::make_unique<TextBoxObject>(at, a, b, 0, "box", "tl");
                break;
            case 4:
                object = std::make_unique<CircleObject>(at, a);
                break;
            case 5:
                object = std::make_unique<DiskObject>(at, a / 4);
                break;
            case 6:
                object = std::make_unique<OvalObject>(at, a, b, "");
                break;
            case 7:
                object = std::make_unique<BezierCurve>(at, at + IPoint(a, b), at + IPoint(2 * a, 0), 0);
                break;
            case 8:
                object = std::make_unique<TextObject>(at, "x_1");
                break;
            case 9:
                object = std::make_unique<FramedText>(at, "F");
                break;
            default:
                object = std::make_unique<LineObject>(at, 0, 1, b);
                break;
        }
        if (static_cast<std::int64_t>(i) * selected % count < selected) object->select();
        list.addAsLast(std::move(object));
    }
}

void waitUntilNoPaintThread(DrawingCanvas* canvas) {
    for (;;) {
        DosRequestMutexSem(canvas->threadCountMutex, SEM_INDEFINITE_WAIT);
        const std::int32_t running = paintThreadCount;
        DosReleaseMutexSem(canvas->threadCountMutex);
        if (running == 0) return;
        std::this_thread::yield();
    }
}

// An A4 page at zoom 0.6, wholly visible, with a picture of `objects` objects.
class Page {
public:
    explicit Page(int objects, int selected = -1) {
        ensureUserInterface();
        paperWidth = 2100;
        paperHeight = 2970;
        landscape = 0;
        zoomMode = 2;
        viewPort_ = new DrawingViewPort(nullptr, nullptr, &toolIndex_, canvas);
        canvas->setZoom(0.6);
        canvas->updateTransform(canvas->keptPresSpace);
        canvas->updateCanvasSize();
        viewPort_->windowSizeTo(ISize(1300, 1830));
        viewPort_->show();
        settle();
        fillPicture(*canvas->objectList, objects, 4711, selected);
        paint.handleEventsFor(canvas);
    }
    ~Page() {
        waitForPaintThreads();
        delete viewPort_;
        settle();
    }

    void waitForPaintThreads() {
        waitUntilNoPaintThread(canvas);
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        DosReleaseMutexSem(canvas->drawingMutex);
    }

    // Makes tool i current, as the palette does, and lets the mouse reach it.
    void chooseTool(std::int32_t i) {
        toolIndex_ = i;
        canvas->tools[static_cast<std::size_t>(i)]->activate();
        mouse_ = std::make_unique<CanvasMouseHandler>(canvas);
        mouse_->handleEventsFor(canvas);
    }
    void send(ULONG message, std::uint16_t x, std::uint16_t y) {
        IEvent event(canvas, message, IEventData(x, y));
        canvas->dispatch(event);
    }

    DrawingCanvas* canvas = nullptr;
    CanvasPaintHandler paint;

private:
    std::unique_ptr<CanvasMouseHandler> mouse_;
    std::int32_t toolIndex_ = 0;
    DrawingViewPort* viewPort_ = nullptr;
};

// Arguments: the number of objects, and whether the raster is shown.
void BM_FullRepaintA4Zoom06(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)));
    ShowRaster = static_cast<int>(state.range(1));
    const ISize size = page.canvas->windowSize();
    const IRectangle all(0, 0, size.width(), size.height());
    for (auto _ : state) {
        IPaintEvent event(page.canvas, all, IPresSpaceHandle());
        page.canvas->dispatch(event);
        page.waitForPaintThreads();
    }
    // The device pixels the page's surface holds: the whole page, times the square of the desktop's scale.
    const QSize pixels = page.canvas->surface()->imageSize();
    state.counters["device_pixels"] = static_cast<double>(pixels.width()) * pixels.height();
    ShowRaster = 1;
}
BENCHMARK(BM_FullRepaintA4Zoom06)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

constexpr std::int32_t kSelectTool = 0;
constexpr std::int32_t kCopyTool = 3;
constexpr std::int32_t kMoveTool = 4;
constexpr std::int32_t kBoxTool = 10;

// A first click of the tool, then the measured pointer moves to ever new points (snapping off, so
// that each move is a new point), and button 2 at the end.
void dragSteps(Page& page, std::int32_t tool, benchmark::State& state) {
    SnapToRaster = 0;
    page.chooseTool(tool);
    page.send(WM_BUTTON1CLICK, 500, 500);
    std::uint16_t x = 400;
    for (auto _ : state) {
        x = x >= 900 ? 400 : x + 1;
        page.send(WM_MOUSEMOVE, x, std::uint16_t(x / 2));
    }
    page.send(WM_BUTTON2CLICK, x, std::uint16_t(x / 2));
    SnapToRaster = 1;
}

// The box tool's pointer move with a box under construction: guide lines off, the rubber band erased
// and drawn at the new point, guide lines on again.
void BM_RubberBandStep(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)));
    page.waitForPaintThreads();
    dragSteps(page, kBoxTool, state);
}
BENCHMARK(BM_RubberBandStep)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A left click of the select tool at places all over the page: it searches the picture from the top
// object down and selects the first it finds under the pointer (or none, after testing every object).
void BM_SelectClick(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)));
    page.waitForPaintThreads();
    page.chooseTool(kSelectTool);
    std::mt19937 random(17);
    std::uniform_int_distribution<int> across(0, 1250), up(0, 1780);
    for (auto _ : state) {
        const auto x = static_cast<std::uint16_t>(across(random)), y = static_cast<std::uint16_t>(up(random));
        // A move first, so that each click starts a new search instead of taking the last one back.
        page.send(WM_MOUSEMOVE, x, y);
        page.send(WM_BUTTON1CLICK, x, y);
    }
}
BENCHMARK(BM_SelectClick)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A pointer move of the copy tool while it drags clones of the selection (arguments: the number of
// objects, the number of them selected): the clones' inverted image taken off and shown at the new place.
void BM_CopyDragStep(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    page.waitForPaintThreads();
    dragSteps(page, kCopyTool, state);
    state.counters["dragged"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_CopyDragStep)
    ->Args({10000, 200})
    ->Args({10000, 5000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The move tool's first click and the right click that cancels it (every 50th object is selected): the
// sources are taken off, the area under them painted again without them, and then put back.
void BM_MoveClickAndCancel(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)));
    page.waitForPaintThreads();
    SnapToRaster = 0;
    page.chooseTool(kMoveTool);
    for (auto _ : state) {
        page.send(WM_BUTTON1CLICK, 500, 500);
        page.send(WM_BUTTON2CLICK, 500, 500);
    }
    SnapToRaster = 1;
}
BENCHMARK(BM_MoveClickAndCancel)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Select all as the user gives it: the command to the main window, with an A4 page at zoom 0.6 wholly
// shown and every 50th object selected before, until the window has shown the repainted page.
void BM_SelectAll(benchmark::State& state) {
    ensureUserInterface();
    char settingsDir[] = "/tmp/pictavo_bench_XXXXXX";
    if (!mkdtemp(settingsDir)) {
        state.SkipWithError("no settings folder");
        return;
    }
    setenv("PVO_INIPATH", settingsDir, 1);
    static char name[] = "pictavo_bench";
    static char* argv[] = {name, nullptr};
    ApplicationArguments::set(1, argv);
    initSettings();
    paperWidth = 2100;
    paperHeight = 2970;
    landscape = 0;
    auto* window = new MainWindow(5000);
    mainWindow = window;
    auto command = [&](unsigned long id) {
        IEvent event(window, WM_COMMAND, IEventData(id));
        window->dispatch(event);
    };
    window->windowSizeTo(ISize(1400, 2000));
    settle();
    command(6203);  // zoom 0.6
    settle();
    DrawingCanvas* canvas = window->canvas;
    const int count = static_cast<int>(state.range(0));
    fillPicture(*canvas->objectList, count, 4711);
    auto waitForPaints = [&] {
        for (int i = 0; i < 3; ++i) {
            settle();
            waitUntilNoPaintThread(canvas);
        }
    };
    command(6206);  // redraw
    waitForPaints();
    for (auto _ : state) {
        state.PauseTiming();
        // Back to every 50th selected, as the page shows after a repaint.
        selectEveryFiftieth(*canvas->objectList);
        command(6206);
        waitForPaints();
        state.ResumeTiming();
        command(6108);
        settle();
    }
    waitForPaints();
    deleteMainWindow(window);
    std::filesystem::remove_all(settingsDir);
    unsetenv("PVO_INIPATH");
}
BENCHMARK(BM_SelectAll)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
