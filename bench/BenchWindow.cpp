/*
 * Shared setup and teardown for the window benchmarks. ensureUserInterface makes one application
 * per process and must run before any window is built. settle drains posted events between steps.
 * deleteMainWindow unhooks the global main window and the status target before freeing the window
 * and the parts it does not delete itself. selectEveryFiftieth rewrites every object's selection
 * into one fixed pattern.
 */
#include "BenchWindow.h"

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "canvas/CanvasMouseHandler.h"
#include "canvas/CanvasPaintHandler.h"
#include "model/PictureObjectList.h"
#include "platform/gui/IInfoArea.h"
#include "platform/gui/IMenuBar.h"
#include "platform/gui/ITitle.h"
#include "platform/gui/UserInterface.h"
#include "shell/MainWindow.h"
#include "shell/StatusEventHandler.h"
#include "tools/StatusEvents.h"
#include "tools/StatusLine.h"
#include "tools/ToolPalette.h"

// The platform's default offscreen screen (800 x 600 device pixels) would show only a part of the page,
// and a smaller part at scale 2, so that a scaled run would not draw every device pixel of the same page.
void ensureUserInterface() {
    // Static because the application keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "pictavo_bench";
    static char* argv[] = {name, nullptr};
    // Later calls return here, so the screen configuration and startUserInterface happen only once
    // per process.
    if (QApplication::instance()) return;
    // A platform the user set is kept as it is; the per-process file name keeps parallel runs from
    // sharing one file.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        const std::filesystem::path config =
            std::filesystem::temp_directory_path() / ("pictavo_bench_screen_" + std::to_string(getpid()) + ".json");
        {
            std::ofstream out(config);
            // 2800 x 4000 holds the 1400 x 2000 window the window benchmarks size to, even at a
            // desktop scale of 2.
            out << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 2800, "height": 4000,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96}]})";
        }
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray(config.c_str()));
        new QApplication(argc, argv);
        // Removed as soon as the application exists; the error_code overload means a failed
        // removal is ignored rather than thrown.
        std::error_code ignored;
        std::filesystem::remove(config, ignored);
    } else {
        new QApplication(argc, argv);
    }
    startUserInterface();
}

// Handling one posted event can post another, so several rounds are run instead of one.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

void deleteMainWindow(MainWindow* window) {
    // Cleared first, so no status event and no user of the global reaches the window while it is
    // being deleted.
    setStatusEventTarget(nullptr);
    mainWindow = nullptr;
    delete window->title;
    delete window->menuBar;
    // Read out before the window is deleted, because its fields cannot be read afterwards.
    StatusLine* statusLine = window->statusLine;
    ToolPalette* palette = window->toolPalette;
    IInfoArea* infoArea = window->infoArea;
    StatusEventHandler* statusHandler = window->statusEventHandler;
    CanvasPaintHandler* paintHandler = window->canvasPaintHandler;
    CanvasMouseHandler* mouseHandler = window->canvasMouseHandler;
    delete window;
    delete statusHandler;
    delete paintHandler;
    delete mouseHandler;
    delete statusLine;
    delete palette;
    delete infoArea;
    // Delivers whatever the deletions posted before the next benchmark starts.
    settle();
}

void selectEveryFiftieth(PictureObjectList& list) {
    PictureObjectList::Cursor cursor(list);
    int i = 0;
    // i counts list positions from 0, so objects 0, 50, 100, ... are selected.
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext(), ++i) {
        PictureObject& object = list.elementAt(cursor);
        // Every other object is deselected explicitly, which clears any selection left by an
        // earlier command.
        if (i % 50 == 0)
            object.select();
        else
            object.deselect();
    }
}
