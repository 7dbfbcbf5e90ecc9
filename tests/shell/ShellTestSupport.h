#pragma once
// What the shell's tests share: running the event loop with a time limit, a private settings directory,
// automatic answers for message boxes, tools and objects that note how the commands use them, and a main
// window built the way the program builds it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "canvas/CanvasMouseHandler.h"
#include "canvas/CanvasPaintHandler.h"
#include "canvas/DrawingCanvas.h"
#include "common/EventLoop.h"
#include "model/PictureObject.h"
#include "model/PictureObjectList.h"
#include "picfile/SettingsGuard.h"
#include "platform/core/ApplicationArguments.h"
#include "platform/core/DosProcess.h"
#include "platform/core/DosSemaphores.h"
#include "platform/gui/IHandler.h"
#include "platform/gui/IInfoArea.h"
#include "platform/gui/IMenuBar.h"
#include "platform/gui/ITitle.h"
#include "shell/MainWindow.h"
#include "shell/PrintThreadFn.h"
#include "shell/StatusEventHandler.h"
#include "tools/DrawingTool.h"
#include "tools/StatusEvents.h"
#include "tools/StatusLine.h"
#include "tools/ToolPalette.h"

// A handler made of a function.
class FunctionHandler : public IHandler {
public:
    explicit FunctionHandler(std::function<bool(IEvent&)> fn) : fn_(std::move(fn)) {}
    bool dispatchHandlerEvent(IEvent& event) override { return fn_(event); }

private:
    std::function<bool(IEvent&)> fn_;
};

// Message boxes answered without being shown, in order. Each list is a new value of the variable, so
// that it starts afresh even when it reads like the last one.
inline void answerMessageBoxes(const std::string& answers) {
    static int lists = 0;
    setenv("PVO_TEST_MSGBOX_ANSWERS", (std::string(static_cast<std::size_t>(++lists), '0') + answers).c_str(),
           1);
}

inline int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A directory of its own for one test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pvo-shell-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};

// A tool that notes its activations, and whether drawingMutex was held for them.
class ProbeTool : public DrawingTool {
public:
    ProbeTool(DrawingCanvas* canvas, IString name)
        : DrawingTool(canvas, canvas->objectList.get()), name_(name) {}
    void activate() override {
        ++activations;
        activatedUnderMutex = currentThreadHolds(canvas->drawingMutex);
    }
    IString toolName() const override { return name_; }

    int activations = 0;
    bool activatedUnderMutex = false;

private:
    IString name_;
};

// An object that notes the colours it is drawn in by the test's thread (paint threads draw it too) and
// which object of the picture its property editing was asked of.
class ProbeObject : public PictureObject {
public:
    struct Log {
        std::thread::id thread = std::this_thread::get_id();
        std::vector<LONG> drawColours;
        std::vector<const ProbeObject*> edited;
        IWindow* editOwner = nullptr;
        bool editedUnderMutex = false;
        bool editResult = false;
        HMTX drawingMutex = 0;
    };
    explicit ProbeObject(Log& log) : log_(&log) {}
    // A copy notes the object it was made from: its editing counts as editing that object.
    std::unique_ptr<PictureObject> clone() const override {
        auto copy = std::make_unique<ProbeObject>(*log_);
        copy->original_ = original_ ? original_ : this;
        return copy;
    }
    void draw(IPresSpaceHandle hps) override {
        if (std::this_thread::get_id() == log_->thread) log_->drawColours.push_back(GpiQueryColor(hps));
    }
    bool editProperties(IWindow* owner) override {
        log_->edited.push_back(original_ ? original_ : this);
        log_->editOwner = owner;
        log_->editedUnderMutex = currentThreadHolds(log_->drawingMutex);
        return log_->editResult;
    }

private:
    Log* log_;
    const ProbeObject* original_ = nullptr;
};

// Builds the main window as the program does, with a settings directory of its own (written first
// when a test gives it a settings file) and argument 0 only, unless a test names a picture file.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        startDirectory = std::filesystem::current_path();
        setenv("PVO_INIPATH", settingsDir.path().c_str(), 1);
        unsetenv("PVO_TEST_MSGBOX_ANSWERS");
        setArguments({});
        initSettings();
    }
    void TearDown() override {
        destroyWindow();
        finishSavingSettings();
        unsetenv("PVO_TEST_MSGBOX_ANSWERS");
        unsetenv("PVO_INIPATH");
        std::filesystem::current_path(startDirectory);
    }

    // Argument 0 is this program; the others follow it.
    static void setArguments(const std::vector<std::string>& more) {
        std::vector<std::string> args{ApplicationArguments::argument(0).str()};
        args.insert(args.end(), more.begin(), more.end());
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        ApplicationArguments::set(static_cast<int>(argv.size()), argv.data());
    }

    // Closing writes the settings beside the window: these wait until it has.
    bool settingsWritten() const {
        finishSavingSettings();
        return std::filesystem::exists(settingsDir.file("PVO.INI"));
    }
    std::string settingsText() const {
        finishSavingSettings();
        return settingsDir.read("PVO.INI");
    }

    // A settings file with all fourteen stored settings.
    void writeSettings(int x, int y, int width, int height, int maximized, int showStatus = 1,
                       int showInfo = 1, int showRaster = 1, int snap = 1,
                       const std::string& sourcePath = "") {
        std::string text = "[Pictavo]\n";
        text += "Window X=" + std::to_string(x) + "\nWindow Y=" + std::to_string(y) +
                "\nWindow Width=" + std::to_string(width) + "\nWindow Height=" + std::to_string(height) +
                "\nWindow Maximized=" + std::to_string(maximized) +
                "\nShowStatus=" + std::to_string(showStatus) + "\nShowInfo=" + std::to_string(showInfo) +
                "\nThreadMax=4\nShowRaster=" + std::to_string(showRaster) +
                "\nSnapToRaster=" + std::to_string(snap) +
                "\nRasterUnit=20\nFilterTexAdaptObjects=1\nSourcePath=" +
                (sourcePath.empty() ? settingsDir.path() : sourcePath) + "\nKeepWorkingDir=1\n";
        settingsDir.write("PVO.INI", text);
    }

    template <class Window = MainWindow>
    Window* build() {
        auto* built = new Window(5000);
        window = built;
        mainWindow = built;
        setStatusEventTarget(built);
        // On the screen, as the program's window is once its message loop runs.
        processEventsUntil([&] {
            return window->widget() && window->widget()->windowHandle() &&
                   window->widget()->windowHandle()->isExposed();
        });
        return built;
    }

    // Counts the paint messages the canvas gets while the action runs and a moment after; they go on to
    // its paint handler.
    int paintsAfter(const std::function<void()>& action) {
        int paints = 0;
        FunctionHandler counter([&](IEvent& e) {
            if (e.eventId() == WM_PAINT) ++paints;
            return false;
        });
        counter.handleEventsFor(window->canvas);
        action();
        processEventsFor(150);
        return paints;
    }

    // Until every paint thread has counted itself out and given drawingMutex back.
    void waitForPaintThreads() {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            DosRequestMutexSem(window->canvas->threadCountMutex, SEM_INDEFINITE_WAIT);
            const std::int32_t running = paintThreadCount;
            DosReleaseMutexSem(window->canvas->threadCountMutex);
            if (running == 0) break;
            ASSERT_LT(timer.elapsed(), 10000) << "paint threads never finished";
            DosSleep(1);
        }
        // A tool or command that never gave drawingMutex back fails here, not at ctest's time-out.
        ASSERT_EQ(DosRequestMutexSem(window->canvas->drawingMutex, 10000), NO_ERROR) << "drawingMutex is never given back";
        DosReleaseMutexSem(window->canvas->drawingMutex);
    }

    // Puts a probe tool at a palette position, as the canvas holds its tools.
    ProbeTool* probeTool(int index, const char* name) {
        auto tool = std::make_unique<ProbeTool>(window->canvas, name);
        ProbeTool* probe = tool.get();
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        window->canvas->tools[static_cast<std::size_t>(index)] = std::move(tool);
        window->canvas->releaseDrawingMutex();
        return probe;
    }

    ProbeObject* addProbe(bool selected = false) {
        probeLog.drawingMutex = window->canvas->drawingMutex;
        auto probe = std::make_unique<ProbeObject>(probeLog);
        ProbeObject* raw = probe.get();
        if (selected) probe->select();
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        window->canvas->objectList->addAsLast(std::move(probe));
        window->canvas->releaseDrawingMutex();
        return raw;
    }

    // Whether no file operation holds ioMutex now.
    bool ioMutexFree() {
        if (DosRequestIoLock(window->canvas->ioMutex, SEM_IMMEDIATE_RETURN) != NO_ERROR) return false;
        DosReleaseIoLock(window->canvas->ioMutex);
        return true;
    }

    // Until no file operation holds ioMutex: the read of a file named on the command line, which the
    // window starts as it comes up and which goes on beside it, has ended and its message is answered.
    bool fileOperationEnds(int timeoutMs = 30000) {
        return processEventsUntil([&] { return ioMutexFree(); }, timeoutMs);
    }

    bool sendCommand(unsigned long id, IEventData parameter2 = {}) {
        IEvent event(window, WM_COMMAND, IEventData(id), parameter2);
        return window->dispatch(event);
    }

    // The program keeps its main window and what it made at start-up until the process ends; a test
    // gives them back. The view port and the canvas go with the frame's window. `windowFirst`: the
    // window's own destructor goes first and is the only wait, for tests of what it waits for;
    // `afterWindow` then sees the address the window had.
    void destroyWindow(bool windowFirst = false, const std::function<void(MainWindow*)>& afterWindow = {}) {
        if (!window) return;
        setStatusEventTarget(nullptr);
        mainWindow = nullptr;
        if (!windowFirst && window->widget()) {
            waitForPaintThreads();
            // A print thread may still ask the window for the title's text: then, and whenever a wait
            // failed, the window's own destructor goes first and waits for what still runs.
            if (!processEventsUntil([&] { return runningPrintThreads(window) == 0; }, 30000)) {
                ADD_FAILURE() << "print threads never finished";
                windowFirst = true;
            }
            if (::testing::Test::HasFatalFailure()) windowFirst = true;
        }
        MainWindow* w = std::exchange(window, nullptr);
        ITitle* title = w->title;
        IMenuBar* menuBar = w->menuBar;
        if (!windowFirst) {
            delete std::exchange(title, nullptr);
            delete std::exchange(menuBar, nullptr);
        }
        StatusLine* statusLine = w->statusLine;
        ToolPalette* palette = w->toolPalette;
        IInfoArea* infoArea = w->infoArea;
        StatusEventHandler* statusHandler = w->statusEventHandler;
        CanvasPaintHandler* paintHandler = w->canvasPaintHandler;
        CanvasMouseHandler* mouseHandler = w->canvasMouseHandler;
        delete w;
        if (afterWindow) afterWindow(w);
        delete title;
        delete menuBar;
        delete statusHandler;
        delete paintHandler;
        delete mouseHandler;
        delete statusLine;
        delete palette;
        delete infoArea;
    }

    SettingsGuard settings;
    TempDir settingsDir;
    std::filesystem::path startDirectory;
    MainWindow* window = nullptr;
    ProbeObject::Log probeLog;
};
