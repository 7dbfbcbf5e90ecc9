// The main window's command dispatcher and the commands that belong to no other part of the shell:
// choosing a tool, the raster and snapping switches, the zoom commands, redrawing, selecting,
// deselecting, deleting and editing objects, and closing the frame.
#include <cstdint>
#include <memory>

#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingViewPort.h"
#include "model/Applicators.h"
#include "model/PictureObjectList.h"
#include "picfile/Settings.h"
#include "platform/core/DosSemaphores.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IMenuBar.h"
#include "shell/MainWindow.h"
#include "shell/StatusTrace.h"
#include "tools/DrawingTool.h"
#include "tools/StatusLine.h"
#include "tools/ToolPalette.h"

namespace {

constexpr unsigned long kSelectToolCommand = 7000;
constexpr unsigned long kZoomToFitItem = 6201;
constexpr unsigned long kZoomOneItem = 6202;
constexpr unsigned long kZoomSixTenthsItem = 6203;

}  // namespace

bool MainWindow::frameCommand(ICommandEvent& event) { return MainWindow::command(event); }

bool MainWindow::command(ICommandEvent& event) {
    const unsigned long id = event.commandId();
    switch (id) {
        case 6003:
            saveFile();
            return true;
        case 6004:
            saveFileAs();
            return true;
        case 6005:
            printFile();
            return true;
        case 6006:
            setUpPrinter();
            return true;
        case 6007:
            askPictureSize();
            return true;
        case 6008:
            closeFrame();
            return true;
        case 6009:
            newPicture();
            return true;
        case 6010:
            openFile();
            return true;
        case 6108:
            selectAll();
            return true;
        case 6111:
            editSelectedObject();
            return true;
        case kZoomToFitItem:
            zoomToFitCommand();
            return true;
        case kZoomOneItem:
        case kZoomSixTenthsItem:
            fixedZoomCommand(id);
            return true;
        case 6204:
            editZoom();
            return true;
        case 6205:
            editOptions();
            return true;
        case 6206:
            redraw();
            return true;
        case 6500:
            openDroppedFile(static_cast<IString*>(event.parameter2().asPointer()));
            return true;
        case 7002:
            deselectAll();
            return true;
        case 7005:
            deleteSelected();
            return true;
        case 7022:
            switchRaster();
            return true;
        case 7023:
            switchSnapping();
            return true;
        default:
            if (id >= kSelectToolCommand && id <= 7021) {
                selectTool(static_cast<std::int32_t>(id - kSelectToolCommand));
                return true;
            }
            return false;
    }
}

void MainWindow::selectTool(std::int32_t i) {
    toolPalette->unhighlightCurrentButton();
    toolPalette->highlightButton(i);
    DrawingTool& tool = *canvas->tools[static_cast<std::size_t>(i)];
    // Paint threads look up the current tool while they hold drawingMutex, so it changes only under it.
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    // A drag of the tool left would stay on the page, and pick up where it was if the tool came back.
    canvas->interruptTool();
    currentToolIndex = i;
    tool.activate();
    canvas->releaseDrawingMutex();
    const IString name = tool.toolName();
    statusLine->setToolName(name);
    traceStatus("tool", name);
}

void MainWindow::switchRaster() {
    toolPalette->showSwitch(ToolPalette::rasterButton, ShowRaster == 0);
    ShowRaster = ShowRaster == 0 ? 1 : 0;
    canvas->windowRefresh();
}

void MainWindow::switchSnapping() {
    toolPalette->showSwitch(ToolPalette::snapButton, SnapToRaster == 0);
    SnapToRaster = SnapToRaster == 0 ? 1 : 0;
}

void MainWindow::zoomToFitCommand() {
    menuBar->checkItem(kZoomToFitItem + zoomMode, false);
    menuBar->checkItem(kZoomToFitItem, true);
    zoomMode = 0;
    canvas->zoomToFit(viewPort->windowSize());
}

void MainWindow::fixedZoomCommand(unsigned long commandId) {
    // The mark comes off before it goes on, so choosing the marked item keeps it marked.
    menuBar->checkItem(kZoomToFitItem + zoomMode, false);
    menuBar->checkItem(commandId, true);
    const bool one = commandId == kZoomOneItem;
    zoomMode = one ? 1 : 2;
    canvas->applyZoom(one ? 1.0 : 0.6);
}

void MainWindow::redraw() { canvas->windowRefresh(); }

void MainWindow::closeFrame() { close(); }

void MainWindow::selectAll() {
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    // Through the dispatcher, as the palette's select button would; drawingMutex nests for this thread.
    sendEvent(WM_COMMAND, IEventData(kSelectToolCommand));
    canvas->objectList->allElementsDo(selectObject);
    if (DrawingCanvas::drawsInline(canvas->objectList->numberOfElements())) {
        const IPresSpaceHandle hps = canvas->keptPresSpace;
        GpiSetColor(hps, CLR_RED);
        canvas->objectList->allElementsDo(drawIfSelected, hps);
        GpiSetColor(hps, CLR_DEFAULT);
    } else {
        canvas->windowRefresh();
    }
    canvas->tools[static_cast<std::size_t>(currentToolIndex)]->activate();
    canvas->releaseDrawingMutex();
}

void MainWindow::deselectAll() {
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    // The select tool goes first, as for select all: it takes the guide lines off, which the objects
    // drawn black would otherwise break up.
    sendEvent(WM_COMMAND, IEventData(kSelectToolCommand));
    canvas->objectList->allElementsDo(deselectObject);
    if (DrawingCanvas::drawsInline(canvas->objectList->numberOfElements()))
        canvas->objectList->allElementsDo(drawObject, canvas->keptPresSpace);
    else
        canvas->windowRefresh();
    canvas->tools[static_cast<std::size_t>(currentToolIndex)]->activate();
    canvas->releaseDrawingMutex();
}

void MainWindow::deleteSelected() {
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    canvas->deleteSelected();
    canvas->releaseDrawingMutex();
}

void MainWindow::editSelectedObject() {
    // The dialog edits a copy and runs without drawingMutex, so that paints go on behind it. Meanwhile a
    // file thread may replace the picture and paint threads draw the object; the copy takes the
    // object's place only under drawingMutex, and only while no object has left the picture since it
    // was found (then the object found is still the one at that address).
    const PictureObject* chosen = nullptr;
    std::unique_ptr<PictureObject> copy;
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    PictureObjectList& list = *canvas->objectList;
    const std::uint64_t generation = list.generation();
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToLast(); cursor.isValid(); cursor.setToPrevious()) {
        PictureObject& object = list.elementAt(cursor);
        if (!chosen) chosen = &object;
        if (object.isSelected()) {
            chosen = &object;
            break;
        }
    }
    if (chosen) {
        copy = chosen->clone();
        if (chosen->isSelected()) copy->select();
    }
    canvas->releaseDrawingMutex();
    if (!copy || !copy->editProperties(this)) return;

    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    PictureObjectList& now = *canvas->objectList;
    bool stored = false;
    if (now.generation() == generation) {
        PictureObjectList::Cursor at(now);
        for (at.setToFirst(); at.isValid() && !stored; at.setToNext()) {
            if (&now.elementAt(at) != chosen) continue;
            // A drag in progress may hold a clone of the object as it was.
            canvas->interruptTool();
            // The object goes here, under drawingMutex: no paint thread draws it any more.
            now.replaceAt(at, std::move(copy));
            stored = true;
        }
    }
    if (stored) {
        canvas->tools[static_cast<std::size_t>(currentToolIndex)]->activate();
        canvas->markChanged();
    }
    canvas->releaseDrawingMutex();
    if (stored) canvas->windowRefresh();
}
