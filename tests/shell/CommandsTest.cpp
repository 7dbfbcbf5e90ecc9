// The command dispatcher and the commands of the main window: choosing tools, the raster and snapping
// switches, the zoom commands with their check marks, selecting, deselecting, deleting and editing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FileDialogAnswer.h"
#include "ShellTestSupport.h"
#include "canvas/DrawingViewPort.h"
#include "common/ModalDialogs.h"
#include "common/Watchdog.h"
#include "model/BoxObject.h"
#include "model/LineObject.h"
#include "model/PropertyEditor.h"
#include "shell/DialogPropertyEditor.h"
#include "picfile/Settings.h"
#include "platform/gui/IGraphicPushButton.h"
#include "platform/gui/IPaintEvent.h"
#include "platform/gui/PrintDevices.h"
#include "platform/gui/WindowSurface.h"

namespace {

class CommandsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        build();
        selectProbe = probeTool(0, "Select probe");
        lineProbe = probeTool(6, "Line probe");
    }

    std::vector<int> highlighted() const {
        std::vector<int> on;
        for (int i = 0; i < ToolPalette::buttonCount; ++i)
            if (window->toolPalette->buttons[static_cast<std::size_t>(i)]->isHighlighted()) on.push_back(i);
        return on;
    }
    std::vector<bool> selection() const {
        std::vector<bool> flags;
        PictureObjectList& list = *window->canvas->objectList;
        PictureObjectList::Cursor cursor(list);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            flags.push_back(list.elementAt(cursor).isSelected());
        return flags;
    }

    ProbeTool* selectProbe = nullptr;
    ProbeTool* lineProbe = nullptr;
};

TEST_F(CommandsTest, ChoosingAToolHighlightsItsButtonActivatesItAndNamesIt) {
    for (int round = 1; round <= 2; ++round) {
        // The palette's button, as a click delivers it.
        EXPECT_TRUE(sendCommand(7006));
        EXPECT_EQ(window->currentToolIndex, 6);
        EXPECT_EQ(highlighted(), (std::vector<int>{6, 22, 23}));
        EXPECT_EQ(window->toolPalette->currentButton, 6);
        // Chosen again, the current tool is activated and named again.
        EXPECT_EQ(lineProbe->activations, round);
        EXPECT_TRUE(lineProbe->activatedUnderMutex);
        EXPECT_EQ(window->statusLine->shownToolName, "Line probe");
    }
    EXPECT_FALSE(currentThreadHolds(window->canvas->drawingMutex));
    // Every tool position of the palette is a tool command; 2, 5, 22 and 23 are not.
    for (int i = 0; i <= 21; ++i) {
        if (i == 2 || i == 5) continue;
        EXPECT_TRUE(sendCommand(7000u + static_cast<unsigned long>(i))) << i;
        EXPECT_EQ(window->currentToolIndex, i);
    }
}

TEST_F(CommandsTest, ZoomCommandsMoveTheCheckMark) {
    struct Step {
        unsigned long command;
        unsigned long marked;
        double zoom;
        int mode;
    };
    const Step steps[] = {
        {6202, 6202, 1.0, 1}, {6202, 6202, 1.0, 1}, {6203, 6203, 0.6, 2},
        {6203, 6203, 0.6, 2}, {6202, 6202, 1.0, 1},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(sendCommand(s.command));
        for (unsigned long item : {6201ul, 6202ul, 6203ul})
            EXPECT_EQ(window->menuBar->isItemChecked(item), item == s.marked)
                << s.command << " item " << item;
        EXPECT_DOUBLE_EQ(window->canvas->zoom, s.zoom);
        EXPECT_EQ(zoomMode, s.mode);
    }
    // At zoom 1.0 the canvas is the page in pixels.
    EXPECT_EQ(window->canvas->windowSize(), ISize(2100, 2970));
    // A resize of the view port keeps a fixed zoom ...
    window->viewPort->windowSizeTo(ISize(500, 400));
    EXPECT_DOUBLE_EQ(window->canvas->zoom, 1.0);
    // ... and refits once zoom to fit is chosen.
    EXPECT_TRUE(sendCommand(6201));
    for (unsigned long item : {6201ul, 6202ul, 6203ul})
        EXPECT_EQ(window->menuBar->isItemChecked(item), item == 6201);
    EXPECT_EQ(zoomMode, 0);
    const double fitted = window->canvas->zoom;
    EXPECT_LT(fitted, 1.0);
    window->viewPort->windowSizeTo(ISize(300, 300));
    EXPECT_LT(window->canvas->zoom, fitted);
}

TEST_F(CommandsTest, TheRasterSwitchRepaintsAndTheSnappingSwitchDoesNot) {
    EXPECT_GT(paintsAfter([&] { EXPECT_TRUE(sendCommand(7022)); }), 0);
    EXPECT_EQ(ShowRaster, 0);
    EXPECT_FALSE(window->toolPalette->buttons[22]->isHighlighted());
    EXPECT_EQ(paintsAfter([&] { EXPECT_TRUE(sendCommand(7023)); }), 0);
    EXPECT_EQ(SnapToRaster, 0);
    EXPECT_FALSE(window->toolPalette->buttons[23]->isHighlighted());

    EXPECT_GT(paintsAfter([&] { EXPECT_TRUE(sendCommand(7022)); }), 0);
    EXPECT_TRUE(sendCommand(7023));
    EXPECT_EQ(ShowRaster, 1);
    EXPECT_EQ(SnapToRaster, 1);
    EXPECT_EQ(highlighted(), (std::vector<int>{0, 22, 23}));
    // The switches leave the current tool alone.
    EXPECT_EQ(window->toolPalette->currentButton, 0);
    EXPECT_EQ(window->currentToolIndex, 0);
}

TEST_F(CommandsTest, SelectAllWithTheLineToolCurrentChoosesTheSelectToolAndDrawsEverythingRed) {
    addProbe();
    addProbe(true);
    addProbe();
    sendCommand(7006);
    probeLog.drawColours.clear();
    EXPECT_TRUE(sendCommand(6108));
    EXPECT_EQ(selection(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(probeLog.drawColours, (std::vector<LONG>{CLR_RED, CLR_RED, CLR_RED}));
    // Paint threads share the presentation space: read it as they do, under drawingMutex.
    DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    EXPECT_EQ(GpiQueryColor(window->canvas->keptPresSpace), CLR_DEFAULT);
    window->canvas->releaseDrawingMutex();
    EXPECT_EQ(window->currentToolIndex, 0);
    EXPECT_EQ(highlighted(), (std::vector<int>{0, 22, 23}));
    EXPECT_EQ(window->statusLine->shownToolName, "Select probe");
    // Chosen through the dispatcher, then activated once more.
    EXPECT_EQ(selectProbe->activations, 2);
    EXPECT_EQ(window->canvas->pictureSaved, 1);
    EXPECT_FALSE(currentThreadHolds(window->canvas->drawingMutex));
}

TEST_F(CommandsTest, DeselectAllDrawsEveryObjectAgainAndChoosesTheSelectTool) {
    addProbe(true);
    addProbe();
    sendCommand(7006);
    probeLog.drawColours.clear();
    EXPECT_TRUE(sendCommand(7002));
    EXPECT_EQ(selection(), (std::vector<bool>{false, false}));
    EXPECT_EQ(probeLog.drawColours, (std::vector<LONG>{CLR_DEFAULT, CLR_DEFAULT}));
    EXPECT_EQ(window->currentToolIndex, 0);
    EXPECT_EQ(selectProbe->activations, 2);
    EXPECT_EQ(window->statusLine->shownToolName, "Select probe");
    EXPECT_EQ(window->canvas->pictureSaved, 1);
    EXPECT_FALSE(currentThreadHolds(window->canvas->drawingMutex));
}

TEST_F(CommandsTest, DeleteErasesAndRemovesTheSelectedObjectsAndMarksThePictureModified) {
    struct Case {
        const char* name;
        std::vector<bool> selected;
        std::size_t left;
        std::size_t erased;
    };
    const Case cases[] = {
        {"nothing selected", {false, false}, 2, 0},
        {"two of three selected", {true, false, true}, 1, 2},
    };
    for (const Case& c : cases) {
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        window->canvas->objectList->removeAll();
        window->canvas->releaseDrawingMutex();
        std::vector<ProbeObject*> probes;
        for (bool s : c.selected) probes.push_back(addProbe(s));
        sendCommand(7006);
        const int activations = lineProbe->activations;
        window->canvas->pictureSaved = 1;
        probeLog.drawColours.clear();

        EXPECT_TRUE(sendCommand(7005)) << c.name;
        EXPECT_EQ(window->canvas->objectList->numberOfElements(), c.left) << c.name;
        EXPECT_EQ(probeLog.drawColours, std::vector<LONG>(c.erased, CLR_WHITE)) << c.name;
        EXPECT_EQ(selection(), std::vector<bool>(c.left, false)) << c.name;
        // The line tool stays current and is activated again; the picture counts as changed even when
        // nothing was removed.
        EXPECT_EQ(window->currentToolIndex, 6) << c.name;
        EXPECT_EQ(lineProbe->activations, activations + 1) << c.name;
        EXPECT_EQ(window->canvas->pictureSaved, 0) << c.name;
    }
}

TEST_F(CommandsTest, EditPicksTheLastSelectedObjectOrElseTheLastObject) {
    struct Case {
        const char* name;
        std::vector<bool> selected;
        int edited;  // index, -1: none
    };
    const Case cases[] = {
        {"two selected", {false, true, true, false}, 2},
        {"one selected", {true, false, false}, 0},
        {"none selected", {false, false, false}, 2},
        {"empty picture", {}, -1},
    };
    for (const Case& c : cases) {
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        window->canvas->objectList->removeAll();
        window->canvas->releaseDrawingMutex();
        std::vector<ProbeObject*> probes;
        for (bool s : c.selected) probes.push_back(addProbe(s));
        probeLog.edited.clear();
        probeLog.editResult = false;
        EXPECT_TRUE(sendCommand(6111)) << c.name;
        if (c.edited < 0) {
            EXPECT_TRUE(probeLog.edited.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(probeLog.edited.size(), 1u) << c.name;
        EXPECT_EQ(probeLog.edited[0], probes[static_cast<std::size_t>(c.edited)]) << c.name;
        EXPECT_EQ(probeLog.editOwner, window) << c.name;
        // The dialog runs without drawingMutex.
        EXPECT_FALSE(probeLog.editedUnderMutex) << c.name;
    }
}

TEST_F(CommandsTest, AnEditEndedWithOkMarksThePictureModifiedAndRepaintsCancelChangesNothing) {
    addProbe();
    const int before = selectProbe->activations;
    probeLog.editResult = false;
    EXPECT_EQ(paintsAfter([&] { sendCommand(6111); }), 0);
    EXPECT_EQ(window->canvas->pictureSaved, 1);
    EXPECT_EQ(selectProbe->activations, before);

    probeLog.editResult = true;
    EXPECT_GT(paintsAfter([&] { sendCommand(6111); }), 0);
    EXPECT_EQ(window->canvas->pictureSaved, 0);
    EXPECT_EQ(selectProbe->activations, before + 1);
    EXPECT_TRUE(selectProbe->activatedUnderMutex);
}

// The edit dialog runs without drawingMutex: a read started meanwhile replaces the picture, and OK must
// then store nothing (the box it was opened for is gone); without a read OK puts the edited box in its
// place, still selected.
TEST_F(CommandsTest, OkStoresTheEditOnlyIntoTheObjectStillInThePicture) {
    DialogPropertyEditor editor;
    installPropertyEditor(&editor);
    TempDir files;
    files.write("circle.PIC", "\\unitlength0.1mm\n\\put(50,60){\\circle{40}}\n");
    for (const bool readDuringDialog : {true, false}) {
        SCOPED_TRACE(readDuringDialog ? "read during the dialog" : "no read");
        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        window->canvas->objectList->removeAll();
        auto box = std::make_unique<BoxObject>(IPoint(100, 100), 300, 200, 0);
        box->select();
        window->canvas->objectList->addAsLast(std::move(box));
        window->canvas->releaseDrawingMutex();
        window->canvas->pictureSaved = 1;

        const StallWatchdog watchdog(std::chrono::seconds(20), "the edit dialog");
        bool shown = false;
        whenModalDialogShows([&](QWidget* dialog) {
            shown = true;
            if (readDuringDialog) {
                EXPECT_TRUE(sendCommand(6500, IEventData(new IString(files.file("circle.PIC")))));
                EXPECT_TRUE(processEventsUntil([&] { return ioMutexFree(); }, 10000));
            }
            setEntryText(dialog, 5251, "7");
            pressButton(dialog, DID_OK);
        });
        EXPECT_TRUE(sendCommand(6111));
        EXPECT_TRUE(shown);
        waitForPaintThreads();

        DosRequestMutexSem(window->canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        PictureObjectList& list = *window->canvas->objectList;
        ASSERT_EQ(list.numberOfElements(), 1u);
        PictureObjectList::Cursor cursor(list);
        cursor.setToFirst();
        std::ostringstream tex;
        list.elementAt(cursor).writeTeX(tex, IPoint(0, 0));
        const bool selected = list.elementAt(cursor).isSelected();
        window->canvas->releaseDrawingMutex();
        if (readDuringDialog) {
            EXPECT_EQ(tex.str(), "\\put(50,60){\\circle{40}}\n");
            EXPECT_EQ(window->canvas->pictureSaved, 1);
        } else {
            EXPECT_EQ(tex.str(), "\\put(100,100){\\dashbox{70}(300,200)[]{}}\n");
            EXPECT_TRUE(selected);
            EXPECT_EQ(window->canvas->pictureSaved, 0);
        }
    }
    installPropertyEditor(nullptr);
}

TEST_F(CommandsTest, CommandsOfTheDialogsAndFilesAreTakenOthersPassOn) {
    // Every dialog these commands show is cancelled as soon as it is up.
    QTimer cancelDialogs;
    QObject::connect(&cancelDialogs, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* files = modal->findChild<QFileDialog*>())
            files->reject();
        else
            pressButton(modal, DID_CANCEL);
    });
    cancelDialogs.start(5);
    answerMessageBoxes("2,2,2,2");
    for (unsigned long id : {6003ul, 6004ul, 6005ul, 6006ul, 6007ul, 6009ul, 6010ul, 6204ul, 6205ul, 6206ul})
        EXPECT_TRUE(sendCommand(id)) << id;
    // The printer dialog comes once the print system has answered, beside the window.
    EXPECT_TRUE(processEventsUntil([&] { return !waitsForSpooler(window); }, 15000));
    cancelDialogs.stop();
    // A dropped file's name is handed over on the heap and taken over by the command.
    EXPECT_TRUE(sendCommand(6500, static_cast<const void*>(new IString(settingsDir.file("dropped.pic")))));
    // The drop reads the file in a file thread, which says that it is no picture and gives ioMutex back.
    EXPECT_TRUE(processEventsUntil(
        [&] { return ioMutexFree(); },
        10000));
    for (unsigned long id : {6000ul, 6100ul, 6200ul, 6207ul, 6999ul, 7024ul, 7500ul})
        EXPECT_FALSE(sendCommand(id)) << id;
    EXPECT_TRUE(window->isShowing());
}

// With the program's own tools and the canvas's own surface: what a command draws or takes off leaves
// the page as a repaint shows it, raster dots included, while the copy tool's guide lines cross the
// selected object.
class CommandsOnSurface : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        build();
        ShowRaster = 1;
        SnapToRaster = 0;
        newPicturePaints_ = std::make_unique<FunctionHandler>([this](IEvent& e) {
            if (e.eventId() == WM_PAINT && window->fileName != kReplacedName) ++newPicturePaints;
            return false;
        });
        newPicturePaints_->handleEventsFor(window->canvas);
    }
    void TearDown() override {
        newPicturePaints_.reset();
        MainWindowFixture::TearDown();
    }
    QImage repainted() {
        DrawingCanvas* canvas = window->canvas;
        const ISize size = canvas->windowSize();
        IPaintEvent event(canvas, IRectangle(0, 0, size.width(), size.height()), IPresSpaceHandle());
        EXPECT_TRUE(canvas->dispatch(event));
        waitForPaintThreads();
        return canvas->surface()->imageCopy();
    }

    // A line, a selected box and a line near the page's top left, which the window shows, as the only
    // picture: the lines cross the box and run along its edge. It has unsaved changes, and a name that
    // a picture replacing it does not have.
    void drawBoxAndLines() {
        DrawingCanvas* canvas = window->canvas;
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        canvas->objectList->removeAll();
        canvas->objectList->addAsLast(std::make_unique<LineObject>(IPoint(100, 2550), 1, 0, 600));
        auto box = std::make_unique<BoxObject>(IPoint(200, 2450), 400, 250, 0);
        box->select();
        canvas->objectList->addAsLast(std::move(box));
        canvas->objectList->addAsLast(std::make_unique<LineObject>(IPoint(200, 2350), 0, 1, 500));
        canvas->pictureSaved = 0;
        canvas->releaseDrawingMutex();
        window->fileName = kReplacedName;
        newPicturePaints = 0;
    }
    // Until the canvas has been painted since the picture drawBoxAndLines made was replaced, and that
    // paint has ended: the replacement asks for it, and a file thread's replacement comes after its command.
    bool paintedAfterReplacement() {
        const bool painted = processEventsUntil([&] { return newPicturePaints > 0; }, 10000);
        waitForPaintThreads();
        return painted;
    }
    std::size_t boxesInPicture() {
        DrawingCanvas* canvas = window->canvas;
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        std::size_t boxes = 0;
        PictureObjectList::Cursor cursor(*canvas->objectList);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            if (dynamic_cast<BoxObject*>(&canvas->objectList->elementAt(cursor))) ++boxes;
        canvas->releaseDrawingMutex();
        return boxes;
    }

    static constexpr const char* kReplacedName = "replaced.PIC";
    int newPicturePaints = 0;

private:
    std::unique_ptr<FunctionHandler> newPicturePaints_;
};

TEST_F(CommandsOnSurface, DeleteDeselectAllAndADrawingToolLeaveWhatARepaintShows) {
    const struct {
        const char* name;
        unsigned long command;
        std::size_t left;
        // A new point each time: the tool ignores a move to the point it handled last.
        IPoint guides;
    } cases[] = {{"delete", 7005, 2, {400, 2600}},
                 {"deselect all", 7002, 3, {410, 2610}},
                 {"line tool", 7006, 3, {420, 2620}}};
    DrawingCanvas* canvas = window->canvas;
    for (const auto& c : cases) {
        drawBoxAndLines();
        EXPECT_TRUE(sendCommand(7003));
        processEventsFor(50);
        const QImage before = repainted();

        // The copy tool's guide lines through a point of the box.
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        canvas->tools[3]->mouseMoved(c.guides);
        canvas->releaseDrawingMutex();
        EXPECT_TRUE(sendCommand(c.command)) << c.name;
        EXPECT_EQ(canvas->objectList->numberOfElements(), c.left) << c.name;
        const QImage after = canvas->surface()->imageCopy();
        EXPECT_NE(after, before) << c.name;
        EXPECT_EQ(after, repainted()) << c.name;
        // The select tool takes the guide lines off for the next case.
        EXPECT_TRUE(sendCommand(7000));
    }
}

// A command that changes the picture, its selection or the current tool during a drag of the copy or
// move tool ends the drag: nothing of the dragged clones stays, the sources show as a repaint shows them,
// and a later click starts a new drag instead of dropping clones of objects that may be gone. New, Open
// and a dropped file end it when they replace the picture (Open and the drop from their file thread, once
// the read has ended); a command cancelled at its question, or a file that is no picture, leaves the drag
// going.
TEST_F(CommandsOnSurface, ACommandDuringACopyOrMoveDragEndsItAndLeavesWhatARepaintShows) {
    TempDir files;
    // Two lines and no box on the page the test draws on: a box afterwards could only come from the
    // picture replaced.
    files.write("read.PIC",
                "\\unitlength0.1mm\n\\begin{picture}(2100, 2970)\n\\put(100,2650){\\line(1,0){500}}\n"
                "\\put(250,2300){\\line(0,1){300}}\n\\end{picture}\n");
    files.write("none.PIC", "no picture\n");
    FileDialogAnswer open(files.file("read.PIC"));
    const struct {
        const char* name;
        unsigned long command;
        std::size_t left;
        // The answers to the question about unsaved changes and to a message after it; New's size dialog
        // and Open's file dialog are answered with OK when the command goes on to them.
        const char* answers = "";
        // The command replaces the picture; the dragged box is gone from it.
        bool replaces = false;
        // The drag ends.
        bool ends = true;
        // The file a drop (6500) names.
        const char* dropped = "read.PIC";
    } cases[] = {{"delete", 7005, 2},
                 {"deselect all", 7002, 3},
                 {"select all", 6108, 3},
                 {"line tool", 7006, 3},
                 {"new", 6009, 0, "7", true},
                 {"new cancelled at its question", 6009, 3, "2", false, false},
                 {"open", 6010, 2, "7", true},
                 {"drop", 6500, 2, "7", true},
                 {"drop of no picture", 6500, 3, "7,1", false, false, "none.PIC"}};
    DrawingCanvas* canvas = window->canvas;
    for (const unsigned long toolCommand : {7003ul, 7004ul})
        for (const auto& c : cases) {
            const std::string name = std::string(c.name) + " tool " + std::to_string(toolCommand);
            drawBoxAndLines();
            EXPECT_TRUE(sendCommand(toolCommand));
            processEventsFor(50);
            const QImage before = repainted();

            DrawingTool& tool = *canvas->tools[toolCommand - 7000];
            DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
            tool.button1Click({300, 2500});
            tool.mouseMoved({450, 2400});
            tool.mouseMoved({500, 2380});
            canvas->releaseDrawingMutex();
            EXPECT_NE(canvas->surface()->imageCopy(), before) << name;
            answerMessageBoxes(c.answers);
            if (c.command == 6009 && c.ends)
                whenModalDialogShows([](QWidget* sizeDialog) { pressButton(sizeDialog, DID_OK); });
            if (c.command == 6010) answerFileDialog(open);
            const IEventData dropped =
                c.command == 6500 ? IEventData(new IString(files.file(c.dropped))) : IEventData();
            EXPECT_TRUE(sendCommand(c.command, dropped)) << name;
            EXPECT_TRUE(fileOperationEnds()) << name;
            if (c.replaces) {
                EXPECT_TRUE(paintedAfterReplacement()) << name;
            }
            EXPECT_EQ(tool.state, c.ends ? 0 : 1) << name;
            EXPECT_EQ(canvas->objectList->numberOfElements(), c.left) << name;
            const QImage after = canvas->surface()->imageCopy();
            EXPECT_EQ(after, repainted()) << name;
            if (c.replaces) {
                // A drag and a drop in the new picture bring nothing of the old one back.
                DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
                tool.button1Click({300, 2500});
                tool.button1Click({350, 2450});
                canvas->releaseDrawingMutex();
                EXPECT_EQ(boxesInPicture(), 0u) << name;
            }
            EXPECT_TRUE(sendCommand(7000));
        }
}

// The pointer goes on dragging through the canvas's own mouse routing while a dropped file is read beside
// the window. Whenever the read replaces the picture, between two moves or while one waits, the drag
// ends there: afterwards the page and the picture are the new picture's.
TEST_F(CommandsOnSurface, ADragGoingOnWhileADroppedFileIsReadEndsWhenThePictureIsReplaced) {
    TempDir files;
    // Long enough for a good many moves during the read; all of it below the drag.
    std::string text = "\\unitlength0.1mm\n\\begin{picture}(2100, 2970)\n";
    for (int i = 0; i < 3000; ++i)
        text += "\\put(100," + std::to_string(500 + i % 1000) + "){\\line(1,0){300}}\n";
    files.write("long.PIC", text + "\\end{picture}\n");
    DrawingCanvas* canvas = window->canvas;
    drawBoxAndLines();
    // The move tool: its sources are off the page while their clones are dragged.
    EXPECT_TRUE(sendCommand(7004));
    const auto route = [&](ULONG id, const IPoint& p) {
        IEvent event(canvas, id,
                     IEventData(static_cast<unsigned short>(p.x() * canvas->zoom),
                                static_cast<unsigned short>(p.y() * canvas->zoom)));
        canvas->dispatch(event);
    };
    route(WM_BUTTON1CLICK, {300, 2500});
    const auto& tool = *canvas->tools[4];
    ASSERT_EQ(tool.state, 1);

    answerMessageBoxes("7");
    EXPECT_TRUE(sendCommand(6500, IEventData(new IString(files.file("long.PIC")))));
    int moves = 0;
    EXPECT_TRUE(processEventsUntil(
        [&] {
            route(WM_MOUSEMOVE, {400 + 20 * (moves++ % 10), 2400});
            return ioMutexFree();
        },
        60000));
    EXPECT_TRUE(paintedAfterReplacement());
    EXPECT_EQ(tool.state, 0) << moves << " moves";
    EXPECT_EQ(canvas->objectList->numberOfElements(), 3000u);
    const QImage after = canvas->surface()->imageCopy();
    EXPECT_EQ(after, repainted());
    // A drag and a drop go on with the new picture's newest line.
    route(WM_BUTTON1CLICK, {300, 1400});
    route(WM_BUTTON1CLICK, {300, 2000});
    EXPECT_EQ(canvas->objectList->numberOfElements(), 3000u);
    EXPECT_EQ(boxesInPicture(), 0u);
    EXPECT_TRUE(sendCommand(7000));
}

}  // namespace
