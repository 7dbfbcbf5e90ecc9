// The everyday commands on a picture of 100,000 and 300,000 objects, beside a full repaint of the same
// picture: Select all, Deselect all, Delete, and the copy and move tools' two clicks, given to the main
// window as the user gives them, each timed until the window has shown what it changed. The picture has
// small lines and boxes and, every third object, a text of its own (T0, T1, ...), so that nothing one
// text's measure answers for all of them hides a cost per text.
//
// largePictureCommandsCheck (BenchMain's --check_large_commands) runs the same commands in rounds and
// fails when one of them takes more than 1.5 times the repaint: the median processor time of each over
// the rounds is compared, which the other programs of a busy machine hardly lengthen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "BenchWindow.h"
#include "canvas/CanvasMouseHandler.h"
#include "canvas/CanvasPaintHandler.h"
#include "canvas/DrawingCanvas.h"
#include "model/BoxObject.h"
#include "model/LineObject.h"
#include "model/PictureObjectList.h"
#include "model/TextObject.h"
#include "picfile/Settings.h"
#include "platform/core/ApplicationArguments.h"
#include "platform/core/DosSemaphores.h"
#include "platform/gui/IInfoArea.h"
#include "platform/gui/IMenuBar.h"
#include "platform/gui/IPaintEvent.h"
#include "platform/gui/ITitle.h"
#include "platform/gui/UserInterface.h"
#include "shell/MainWindow.h"
#include "shell/StatusEventHandler.h"
#include "tools/StatusEvents.h"
#include "tools/StatusLine.h"
#include "tools/ToolPalette.h"

namespace {

constexpr unsigned long kSelectAll = 6108;
constexpr unsigned long kZoom06 = 6203;
constexpr unsigned long kDeselectAll = 7002;
constexpr unsigned long kDelete = 7005;
constexpr unsigned long kCopyTool = 7003;
constexpr unsigned long kMoveTool = 7004;
constexpr unsigned long kSelectTool = 7000;

// Small lines and boxes over the whole page, every third object a text of its own; every 50th object
// selected.
void fillLargePicture(PictureObjectList& list, int count) {
    for (int i = 0; i < count; ++i) {
        const IPoint at(50 + (i * 37) % 2000, 50 + (i * 53) % 2850);
        std::unique_ptr<PictureObject> object;
        if (i % 3 == 0)
            object = std::make_unique<TextObject>(at, IString("T") + IString::fromInt(i / 3));
        else if (i % 3 == 1)
            object = std::make_unique<LineObject>(at, 1, 0, 40);
        else
            object = std::make_unique<BoxObject>(at, 30, 20, 0);
        if (i % 50 == 0) object->select();
        list.addAsLast(std::move(object));
    }
}

// The main window with an A4 page at zoom 0.6, wholly shown, and the large picture in it.
class LargePictureWindow {
public:
    explicit LargePictureWindow(int objects) : objects_(objects) {
        ensureUserInterface();
        char dir[] = "/tmp/pictavo_bench_XXXXXX";
        if (mkdtemp(dir)) settingsDir_ = dir;
        setenv("PVO_INIPATH", settingsDir_.c_str(), 1);
        static char name[] = "pictavo_bench";
        static char* argv[] = {name, nullptr};
        ApplicationArguments::set(1, argv);
        initSettings();
        paperWidth = 2100;
        paperHeight = 2970;
        landscape = 0;
        SnapToRaster = 0;
        window_ = new MainWindow(5000);
        mainWindow = window_;
        window_->windowSizeTo(ISize(1400, 2000));
        settle();
        command(kZoom06);
        settle();
        canvas = window_->canvas;
        refill();
    }
    ~LargePictureWindow() {
        waitForPaints();
        SnapToRaster = 1;
        deleteMainWindow(window_);
        std::error_code ignored;
        std::filesystem::remove_all(settingsDir_, ignored);
        unsetenv("PVO_INIPATH");
    }

    void command(unsigned long id) {
        IEvent event(window_, WM_COMMAND, IEventData(id));
        window_->dispatch(event);
    }
    void click(ULONG message, std::uint16_t x, std::uint16_t y) {
        IEvent event(canvas, message, IEventData(x, y));
        canvas->dispatch(event);
    }
    // Until the window has taken every update and every paint thread has ended.
    void waitForPaints() {
        for (int i = 0; i < 3; ++i) {
            settle();
            for (;;) {
                DosRequestMutexSem(canvas->threadCountMutex, SEM_INDEFINITE_WAIT);
                const std::int32_t running = paintThreadCount;
                DosReleaseMutexSem(canvas->threadCountMutex);
                if (running == 0) break;
                // Not a spin: on a busy machine it would take the time the paint thread needs.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }
    // The whole page painted again, in a paint thread as the window has it painted.
    void repaint() {
        const ISize size = canvas->windowSize();
        IPaintEvent event(canvas, IRectangle(0, 0, size.width(), size.height()), IPresSpaceHandle());
        canvas->dispatch(event);
        waitForPaints();
    }
    // The picture as it was made, shown, with the select tool current.
    void refill() {
        command(kSelectTool);
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        canvas->objectList->removeAll();
        fillLargePicture(*canvas->objectList, objects_);
        canvas->releaseDrawingMutex();
        command(kSelectTool);
        repaint();
    }
    // Every 50th object selected again, shown, with the select tool current.
    void reselect() {
        command(kSelectTool);
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        selectEveryFiftieth(*canvas->objectList);
        canvas->releaseDrawingMutex();
        command(kSelectTool);
        repaint();
    }

    DrawingCanvas* canvas = nullptr;

private:
    int objects_;
    std::string settingsDir_;
    MainWindow* window_ = nullptr;
};

// A command as the user gives it: what prepares the picture for it (not timed) and the command itself.
struct LargeCommand {
    const char* name;
    void (*prepare)(LargePictureWindow&);
    void (*run)(LargePictureWindow&);
};

void toolClicks(LargePictureWindow& w) {
    w.click(WM_BUTTON1CLICK, 500, 500);
    w.waitForPaints();
    w.click(WM_BUTTON1CLICK, 620, 560);
}

const LargeCommand kCommands[] = {
    {"SelectAll", [](LargePictureWindow& w) { w.reselect(); }, [](LargePictureWindow& w) { w.command(kSelectAll); }},
    {"DeselectAll", [](LargePictureWindow& w) { w.reselect(); },
     [](LargePictureWindow& w) { w.command(kDeselectAll); }},
    {"Delete", [](LargePictureWindow& w) { w.refill(); }, [](LargePictureWindow& w) { w.command(kDelete); }},
    {"CopyClicks",
     [](LargePictureWindow& w) {
         w.refill();
         w.command(kCopyTool);
         w.waitForPaints();
     },
     toolClicks},
    {"MoveClicks",
     [](LargePictureWindow& w) {
         w.refill();
         w.command(kMoveTool);
         w.waitForPaints();
     },
     toolClicks},
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The time the command takes until the window shows what it changed: by the clock, and in processor
// time of every thread of the program (the user-interface thread's and the paint threads'), which the
// other programs of a busy machine do not lengthen.
struct Timing {
    double seconds, cpu;
};
Timing timeOf(LargePictureWindow& w, void (*run)(LargePictureWindow&)) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    run(w);
    w.waitForPaints();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            cpuSeconds() - cpuStart};
}
double secondsOf(LargePictureWindow& w, void (*run)(LargePictureWindow&)) { return timeOf(w, run).seconds; }

void BM_LargeRepaint(benchmark::State& state) {
    LargePictureWindow w(static_cast<int>(state.range(0)));
    for (auto _ : state) state.SetIterationTime(secondsOf(w, [](LargePictureWindow& x) { x.repaint(); }));
}
BENCHMARK(BM_LargeRepaint)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LargeCommand(benchmark::State& state, const LargeCommand& c) {
    LargePictureWindow w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        c.prepare(w);
        state.SetIterationTime(secondsOf(w, c.run));
    }
}
BENCHMARK_CAPTURE(BM_LargeCommand, SelectAll, kCommands[0])
    ->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LargeCommand, DeselectAll, kCommands[1])
    ->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LargeCommand, Delete, kCommands[2])
    ->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LargeCommand, CopyClicks, kCommands[3])
    ->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LargeCommand, MoveClicks, kCommands[4])
    ->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int largePictureCommandsCheck(int objects, int rounds, double limit) {
    LargePictureWindow w(objects);
    const auto repaint = [](LargePictureWindow& x) { x.repaint(); };
    std::vector<double> repaints;
    std::vector<std::vector<double>> times(std::size(kCommands));
    // Round 0 is not counted: it renders every text once and finds the commands' code cold.
    // Interleaved, so that a stretch of load falls on the repaint and on the commands alike.
    for (int round = 0; round <= rounds; ++round) {
        w.waitForPaints();
        const Timing r = timeOf(w, repaint);
        std::printf("round %d: repaint %.1f ms (processor %.1f ms)", round, r.seconds * 1e3, r.cpu * 1e3);
        if (round > 0) repaints.push_back(r.cpu);
        for (std::size_t i = 0; i < std::size(kCommands); ++i) {
            kCommands[i].prepare(w);
            const Timing t = timeOf(w, kCommands[i].run);
            std::printf(", %s %.1f (%.1f)", kCommands[i].name, t.seconds * 1e3, t.cpu * 1e3);
            if (round > 0) times[i].push_back(t.cpu);
        }
        std::printf("\n");
    }
    // Medians: a round that a paint thread began twice (it gives way when the window wants the picture)
    // or that shared the processor's caches with a busy neighbour weighs no more than any other.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n == 0 ? 0.0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    const double repaintMedian = median(repaints);
    int failed = 0;
    std::printf("%d objects, median processor time of %d rounds: repaint %.1f ms\n", objects, rounds,
                repaintMedian * 1e3);
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        const double m = median(times[i]);
        const double ratio = m / repaintMedian;
        const bool over = !(ratio <= limit);
        std::printf("  %-12s %8.1f ms  %.2f x repaint%s\n", kCommands[i].name, m * 1e3, ratio,
                    over ? "  TOO SLOW" : "");
        failed += over;
    }
    return failed == 0 ? 0 : 1;
}
