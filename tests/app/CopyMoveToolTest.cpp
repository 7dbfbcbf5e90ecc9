// The copy and move tools: clones of the selected objects dragged with inverted drawing and handed to
// the picture by the second click; the move tool also takes the sources out.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "ToolFixture.h"
#include "model/Applicators.h"
#include "model/BoxObject.h"
#include "model/DiskObject.h"
#include "model/LineObject.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"
#include "platform/core/ResourceLibrary.h"
#include "tools/CopyTool.h"
#include "tools/MoveTool.h"

namespace {

std::unique_ptr<CopyTool> makeTool(bool move, DrawingCanvas* canvas) {
    return move ? maker<MoveTool, CopyTool>()(canvas) : maker<CopyTool>()(canvas);
}

std::vector<BoxObject*> boxesOf(PictureObjectList& list) {
    std::vector<BoxObject*> boxes;
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        boxes.push_back(dynamic_cast<BoxObject*>(&list.elementAt(cursor)));
    return boxes;
}

class CopyMoveTool : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        canvas->lastPoint = IPoint(-1, -1);
        SnapToRaster = 0;
    }
    std::vector<BoxObject*> picture() { return boxesOf(*canvas->objectList); }

    // Every box drawn since the last call: lower-left corner, colour and mix.
    struct Drawn {
        IPoint corner;
        LONG colour, mix;
        friend bool operator==(const Drawn&, const Drawn&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Drawn& d) {
            return os << d.corner << " colour " << d.colour << " mix " << d.mix;
        }
    };
    std::vector<Drawn> drawnBoxes() {
        std::vector<Drawn> drawn;
        for (const auto& p : recording.primitives())
            if (p.kind == RecordingPresSpace::Kind::Box) drawn.push_back({p.points[0], p.color, p.mix});
        recording.clear();
        return drawn;
    }
};

TEST_F(CopyMoveTool, CopyOnTheRasterWithItsOffsetInTheStatusLine) {
    SnapToRaster = 1;
    RasterUnit = 20;
    BoxObject* source = addBox({200, 300}, 100, 50, true);
    CopyTool tool(canvas, canvas->objectList.get());
    tool.activate();
    ASSERT_EQ(tool.dragList->numberOfElements(), 1u);
    EXPECT_EQ(tool.statusText(), loadString(4015));

    tool.button1Click({103, 47});
    EXPECT_EQ(tool.startPoint, IPoint(120, 60));
    EXPECT_EQ(tool.state, 1);
    EXPECT_EQ(drawnBoxes(), (std::vector<Drawn>{{{200, 300}, CLR_DEFAULT, FM_INVERT}}));
    tool.mouseMoved({251, 160});
    EXPECT_EQ(tool.dragPoint, IPoint(260, 160));
    EXPECT_EQ(DrawingTool::lastStatusText, "Copy to 1.40 cm, 1.00 cm");
    EXPECT_EQ(drawnBoxes(), (std::vector<Drawn>{{{200, 300}, CLR_DEFAULT, FM_INVERT},
                                                {{340, 400}, CLR_DEFAULT, FM_INVERT}}));

    tool.button1Click({251, 160});
    // Drawn once more, normally, over the inverted image.
    EXPECT_EQ(drawnBoxes(), (std::vector<Drawn>{{{340, 400}, CLR_DEFAULT, FM_DEFAULT}}));
    const std::vector<BoxObject*> boxes = picture();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], source);
    EXPECT_TRUE(source->isSelected());
    EXPECT_EQ(boxes[1]->origin(), IPoint(340, 400));
    EXPECT_EQ(boxes[1]->width(), 100);
    EXPECT_FALSE(boxes[1]->isSelected());
    EXPECT_EQ(canvas->pictureSaved, 0);
    EXPECT_EQ(tool.state, 0);
    EXPECT_EQ(DrawingTool::lastStatusText, loadString(4015));
    EXPECT_EQ(canvas->lastPoint, IPoint(260, 160));
    EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
    EXPECT_EQ(GpiQueryMix(&recording), FM_DEFAULT);
}

TEST_F(CopyMoveTool, CopyingTwoSelectedObjectsGivesFour) {
    BoxObject* a = addBox({10, 10}, 20, 20, true);
    BoxObject* b = addBox({50, 10}, 20, 20, true);
    CopyTool tool(canvas, canvas->objectList.get());
    tool.activate();
    tool.button1Click({5, 5});
    tool.mouseMoved({55, 25});
    tool.button1Click({55, 25});
    const std::vector<BoxObject*> boxes = picture();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], a);
    EXPECT_EQ(boxes[1], b);
    EXPECT_EQ(boxes[2]->origin(), IPoint(60, 30));
    EXPECT_EQ(boxes[3]->origin(), IPoint(100, 30));
    EXPECT_TRUE(a->isSelected() && b->isSelected());
    EXPECT_FALSE(boxes[2]->isSelected() || boxes[3]->isSelected());
    // The sources are still selected, so the next drag copies them again.
    const std::vector<BoxObject*> dragged = boxesOf(*tool.dragList);
    ASSERT_EQ(dragged.size(), 2u);
    EXPECT_EQ(dragged[0]->origin(), IPoint(10, 10));
    EXPECT_EQ(dragged[1]->origin(), IPoint(50, 10));
}

TEST_F(CopyMoveTool, MoveReplacesTheSourceByTheMovedObjectLastAndSelected) {
    BoxObject* first = addBox({10, 10}, 20, 20);
    addBox({50, 10}, 20, 20, true);
    BoxObject* third = addBox({90, 10}, 20, 20);
    MoveTool tool(canvas, canvas->objectList.get());
    tool.activate();
    EXPECT_TRUE(recording.primitives().empty());
    tool.button1Click({5, 5});
    // The source is taken off the screen and the clone drawn inverted in its place.
    EXPECT_EQ(drawnBoxes(),
              (std::vector<Drawn>{{{50, 10}, CLR_WHITE, FM_DEFAULT}, {{50, 10}, CLR_DEFAULT, FM_INVERT}}));
    tool.mouseMoved({35, 45});
    recording.clear();
    tool.button1Click({35, 45});
    EXPECT_EQ(drawnBoxes(), (std::vector<Drawn>{{{80, 50}, CLR_RED, FM_DEFAULT}}));
    const std::vector<BoxObject*> boxes = picture();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], first);
    EXPECT_EQ(boxes[1], third);
    EXPECT_EQ(boxes[2]->origin(), IPoint(80, 50));
    EXPECT_TRUE(boxes[2]->isSelected());
    EXPECT_FALSE(first->isSelected() || third->isSelected());
    EXPECT_EQ(canvas->pictureSaved, 0);
    // The next drag takes the moved object.
    const std::vector<BoxObject*> dragged = boxesOf(*tool.dragList);
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_EQ(dragged[0]->origin(), IPoint(80, 50));
}

TEST_F(CopyMoveTool, RightClickDuringAMoveLeavesThePictureUnchanged) {
    SnapToRaster = 1;
    RasterUnit = 20;
    BoxObject* source = addBox({200, 300}, 100, 50, true);
    MoveTool tool(canvas, canvas->objectList.get());
    tool.activate();
    tool.button1Click({103, 47});
    tool.mouseMoved({251, 160});
    recording.clear();
    tool.button2Click({251, 160});
    // The inverted image is erased; the source, which never moved, appears red again.
    EXPECT_EQ(drawnBoxes(),
              (std::vector<Drawn>{{{340, 400}, CLR_DEFAULT, FM_INVERT}, {{200, 300}, CLR_RED, FM_DEFAULT}}));
    ASSERT_EQ(picture(), std::vector<BoxObject*>{source});
    EXPECT_EQ(source->origin(), IPoint(200, 300));
    EXPECT_TRUE(source->isSelected());
    EXPECT_EQ(canvas->pictureSaved, 1);
    EXPECT_EQ(tool.state, 0);
    ASSERT_NE(tool.dragList.get(), nullptr);
    const std::vector<BoxObject*> dragged = boxesOf(*tool.dragList);
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_EQ(dragged[0]->origin(), IPoint(200, 300));
    // The cancel ends at the point as received.
    EXPECT_EQ(canvas->lastPoint, IPoint(251, 160));
    EXPECT_EQ(tool.lastHandledPoint, IPoint(251, 160));
    EXPECT_EQ(DrawingTool::lastTrackedPoint, IPoint(251, 160));
}

TEST_F(CopyMoveTool, WithNothingSelectedTheNewestObjectIsTaken) {
    const struct { int objects; } cases[] = {{3}, {0}};
    for (const auto& c : cases) {
        canvas->objectList->removeAll();
        canvas->pictureSaved = 1;
        recording.clear();
        std::vector<BoxObject*> added;
        for (int i = 0; i < c.objects; ++i) added.push_back(addBox({10 + 40 * i, 10}, 20, 20));
        MoveTool tool(canvas, canvas->objectList.get());
        tool.activate();
        if (c.objects > 0) {
            EXPECT_FALSE(added[0]->isSelected() || added[1]->isSelected());
            EXPECT_TRUE(added[2]->isSelected());
            EXPECT_EQ(drawnBoxes(), (std::vector<Drawn>{{{90, 10}, CLR_RED, FM_DEFAULT}}));
            EXPECT_EQ(tool.dragList->numberOfElements(), 1u);
            continue;
        }
        // An empty picture: both clicks pass through the states and draw nothing.
        EXPECT_TRUE(tool.dragList->isEmpty());
        tool.button1Click({10, 10});
        EXPECT_EQ(tool.state, 1);
        tool.mouseMoved({50, 50});
        tool.button1Click({50, 50});
        EXPECT_EQ(tool.state, 0);
        EXPECT_TRUE(drawnBoxes().empty());
        EXPECT_TRUE(canvas->objectList->isEmpty());
        EXPECT_EQ(canvas->pictureSaved, 0);
    }
}

TEST_F(CopyMoveTool, APointerMoveThatSnapsToTheLastPointDoesNothing) {
    SnapToRaster = 1;
    RasterUnit = 20;
    addBox({200, 300}, 100, 50, true);
    CopyTool tool(canvas, canvas->objectList.get());
    tool.activate();
    tool.button1Click({103, 47});
    tool.mouseMoved({251, 160});
    recording.clear();
    DrawingTool::lastTrackedPoint = IPoint(7, 7);
    EXPECT_TRUE(tool.mouseMoved({245, 150}));
    EXPECT_TRUE(recording.primitives().empty()) << recording.describe();
    EXPECT_EQ(DrawingTool::lastTrackedPoint, IPoint(7, 7));
    EXPECT_EQ(tool.dragPoint, IPoint(260, 160));
}

TEST_F(CopyMoveTool, OffsetsToTheLeftAndDownAreNegative) {
    const struct {
        bool move;
        unsigned long name;
        const char* offsets;
    } cases[] = {{false, 4314, "Copy to -1.60 cm, -2.20 cm"}, {true, 4315, "Move by -1.60 cm, -2.20 cm"}};
    for (const auto& c : cases) {
        canvas->objectList->removeAll();
        addBox({300, 300}, 10, 10, true);
        const std::unique_ptr<CopyTool> tool = makeTool(c.move, canvas);
        EXPECT_EQ(tool->toolName(), loadString(c.name));
        EXPECT_EQ(tool->createObject(), nullptr);
        EXPECT_EQ(tool->moveOriginals, c.move ? 1 : 0);
        tool->activate();
        tool->button1Click({300, 300});
        tool->mouseMoved({140, 80});
        EXPECT_EQ(tool->statusText(), c.offsets);
        EXPECT_EQ(DrawingTool::lastStatusText, tool->statusText());
        tool->button2Click({140, 80});
        EXPECT_EQ(tool->statusText(), loadString(4015));
    }
}

// On the canvas's own surface: the inverted drag image leaves no trace.
class CopyMoveOnSurface : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        source = addBox({40, 40}, 60, 40, true);
        // The drag passes over this one.
        addBox({120, 60}, 50, 50);
        paintPage();
        ASSERT_GT(countNonWhite(before), 0);
    }
    std::vector<BoxObject*> picture() { return boxesOf(*canvas->objectList); }

    BoxObject* source = nullptr;
};

TEST_F(CopyMoveOnSurface, ACancelledDragRestoresTheCanvas) {
    const struct {
        bool move;
        IPoint cancelAt;
    } cases[] = {
        {false, {130, 100}},
        {true, {130, 100}},
        // A right click away from the last drag point still puts the sources back where they are.
        {true, {200, 150}},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<CopyTool> tool = makeTool(c.move, canvas);
        tool->activate();
        tool->button1Click({50, 50});
        tool->mouseMoved({90, 80});
        tool->mouseMoved({130, 100});
        EXPECT_NE(withoutGuides(*tool), before);
        tool->button2Click(c.cancelAt);
        EXPECT_EQ(withoutGuides(*tool), before) << "move " << c.move << " cancel at " << c.cancelAt;
        EXPECT_EQ(picture().size(), 2u);
        EXPECT_EQ(source->origin(), IPoint(40, 40));
        // The next case starts without guide lines.
        tool->drawGuides(canvas->keptPresSpace);
        canvas->lastPoint = IPoint(-1, -1);
    }
}

TEST_F(CopyMoveOnSurface, ASecondClickAwayFromTheLastDragPointLeavesNoInvertedImage) {
    CopyTool tool(canvas, canvas->objectList.get());
    tool.activate();
    tool.button1Click({50, 50});
    tool.mouseMoved({90, 80});
    tool.button1Click({200, 150});
    const std::vector<BoxObject*> boxes = picture();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2]->origin(), IPoint(190, 140));
    // Without the guide lines and the copy the canvas is as it was.
    tool.drawGuides(canvas->keptPresSpace);
    EXPECT_EQ(pixel(surfaceImage(), 190, 160) & 0xFFFFFF, 0x000000u);
    paintOut(*boxes[2]);
    EXPECT_EQ(surfaceImage(), before);
}

// The dragged clones are one image moved over the page: at every step it must show exactly what the
// clones drawn inverted at their place show, overlapping clones (which cancel where they overlap), a
// text and a filled area among them.
TEST_F(CopyMoveOnSurface, TheMovedImageIsWhatTheClonesDrawnInvertedShow) {
    addBox({60, 50}, 60, 40, true);
    auto text = std::make_unique<TextObject>(IPoint(45, 100), "x_1 + y");
    text->select();
    canvas->objectList->addAsLast(std::move(text));
    auto disc = std::make_unique<DiskObject>(IPoint(80, 60), 15);
    disc->select();
    canvas->objectList->addAsLast(std::move(disc));
    auto vector = std::make_unique<VectorObject>(IPoint(30, 30), 2, 1, 60);
    vector->select();
    canvas->objectList->addAsLast(std::move(vector));
    paintPage();
    for (const bool move : {false, true}) {
        const std::unique_ptr<CopyTool> tool = makeTool(move, canvas);
        tool->activate();
        ASSERT_EQ(tool->dragList->numberOfElements(), 5u);
        const HPS hps = canvas->keptPresSpace;
        // The page with the clones drawn inverted where they lie now, without the guide lines.
        auto withClonesInverted = [&] {
            tool->drawGuides(hps);
            GpiSetMix(hps, FM_INVERT);
            tool->dragList->allElementsDo(drawObject, hps);
            const QImage image = surfaceImage();
            tool->dragList->allElementsDo(drawObject, hps);
            GpiSetMix(hps, FM_DEFAULT);
            tool->drawGuides(hps);
            return image;
        };
        tool->button1Click({50, 50});
        // Where the image and the clones drawn inverted cancel, the page shows what lies under them.
        const QImage bare = withClonesInverted();
        if (!move) {
            EXPECT_EQ(bare, before);
        }
        // Points that keep the clones at positive coordinates: an object's own geometry truncates toward
        // zero, so one moved across zero may come to lie a pixel beside its shifted image.
        for (const IPoint& p : {IPoint(51, 50), IPoint(90, 83), IPoint(170, 20), IPoint(21, 120)}) {
            tool->mouseMoved(p);
            ASSERT_EQ(tool->dragPoint, p);
            EXPECT_NE(withoutGuides(*tool), bare) << "move " << move << " at " << p;
            EXPECT_EQ(withClonesInverted(), bare) << "move " << move << " at " << p;
        }
        tool->button2Click({21, 120});
        tool->drawGuides(hps);
        canvas->lastPoint = IPoint(-1, -1);
        EXPECT_EQ(surfaceImage(), before) << "move " << move;
    }
}

// Whatever a drag takes off or puts on the page, afterwards the page shows what a repaint shows.
class CopyMoveRepaint : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        ShowRaster = 1;
        SnapToRaster = 0;
        showSmallPage();
    }
    QImage repainted() { return paintAndRead({0, 0, 300, 200}); }
};

TEST_F(CopyMoveRepaint, TheVacatedPlaceShowsWhatLayUnderTheSources) {
    const struct {
        bool move;
        bool cancel;
    } cases[] = {{true, false}, {false, false}, {true, true}};
    for (const auto& c : cases) {
        canvas->objectList->removeAll();
        // A line crosses the selected box, another lies under its edge; raster dots lie under both.
        canvas->objectList->addAsLast(std::make_unique<LineObject>(IPoint(10, 50), 1, 0, 200));
        addBox({40, 30}, 60, 40, true);
        canvas->objectList->addAsLast(std::make_unique<LineObject>(IPoint(40, 30), 0, 1, 100));
        canvas->lastPoint = IPoint(-1, -1);
        repainted();

        const std::unique_ptr<CopyTool> tool = makeTool(c.move, canvas);
        tool->activate();
        tool->button1Click({50, 40});
        tool->mouseMoved({120, 100});
        tool->mouseMoved({200, 140});
        if (c.cancel)
            tool->button2Click({200, 140});
        else
            tool->button1Click({200, 140});
        EXPECT_EQ(canvas->objectList->numberOfElements(), c.move || c.cancel ? 3u : 4u);
        const QImage after = surfaceImage();
        EXPECT_GT(countNonWhite(after), 0);
        EXPECT_EQ(after, repainted()) << "move " << c.move << " cancel " << c.cancel;
        tool->drawGuides(canvas->keptPresSpace);
    }
}

// At zoom 0.6 a moved image may stand a pixel beside where a clone would be drawn: after the drop or
// the cancel not one pixel of it may stay.
TEST_F(CopyMoveRepaint, AtAFractionalZoomTheDropAndTheCancelLeaveWhatARepaintShows) {
    canvas->setZoom(0.6);
    canvas->updateTransform(canvas->keptPresSpace);
    canvas->updateCanvasSize();
    settleWindows();
    // The new size's paint draws the picture; it is changed below only once that paint has ended.
    waitForPaintThreads();
    for (const bool move : {false, true})
        for (const bool cancel : {false, true}) {
            canvas->objectList->removeAll();
            canvas->objectList->addAsLast(std::make_unique<LineObject>(IPoint(10, 50), 1, 0, 200));
            addBox({41, 33}, 61, 43, true);
            auto text = std::make_unique<TextObject>(IPoint(47, 101), "x_1");
            text->select();
            canvas->objectList->addAsLast(std::move(text));
            auto vector = std::make_unique<VectorObject>(IPoint(33, 37), 2, 1, 67);
            vector->select();
            canvas->objectList->addAsLast(std::move(vector));
            canvas->lastPoint = IPoint(-1, -1);
            repainted();

            const std::unique_ptr<CopyTool> tool = makeTool(move, canvas);
            tool->activate();
            tool->button1Click({50, 40});
            for (const IPoint& p : {IPoint(53, 41), IPoint(121, 97), IPoint(203, 139)}) tool->mouseMoved(p);
            if (cancel)
                tool->button2Click({203, 139});
            else
                tool->button1Click({203, 139});
            const QImage after = surfaceImage();
            EXPECT_GT(countNonWhite(after), 0);
            EXPECT_EQ(after, repainted()) << "move " << move << " cancel " << cancel;
            tool->drawGuides(canvas->keptPresSpace);
        }
}

}  // namespace

// Commands that change the zoom or the picture during a drag: the page goes on showing what a repaint
// shows, plus the clones exactly where, and at the scale at which, a drop would draw them.
class CopyMoveDuringCommands : public CopyMoveRepaint {
protected:
    // The canvas's own copy or move tool, current and dragging the selected box from (50, 40) to `at`.
    CopyTool& startDrag(bool move, const IPoint& at) {
        canvas->objectList->removeAll();
        canvas->objectList->addAsLast(std::make_unique<LineObject>(IPoint(10, 50), 1, 0, 200));
        addBox({40, 30}, 60, 40, true);
        addBox({150, 20}, 30, 30);
        canvas->lastPoint = IPoint(-1, -1);
        repainted();
        toolIndex = move ? 4 : 3;
        auto& tool = dynamic_cast<CopyTool&>(*canvas->tools[static_cast<std::size_t>(toolIndex)]);
        tool.activate();
        tool.button1Click({50, 40});
        tool.mouseMoved({90, 70});
        tool.mouseMoved(at);
        return tool;
    }
    // Back to a tool that drags nothing, with no guide lines, at zoom 1.0.
    void finish(CopyTool& tool) {
        if (tool.state != 0) tool.button2Click(tool.dragPoint);
        toolIndex = 0;
        canvas->lastPoint = IPoint(-1, -1);
        canvas->applyZoom(1.0);
        settleWindows();
        waitForPaintThreads();
    }
    void runDeferred() {
        settleWindows();
        waitForPaintThreads();
    }
};

TEST_F(CopyMoveDuringCommands, AZoomChangeRescalesTheDraggedClones) {
    for (const bool move : {false, true})
        // Zooms at which the step from the drag's point to the next is whole pixels: else the moved
        // image may stand a pixel beside where a clone would be drawn, as at any other step.
        for (const double zoom : {0.6, 0.5}) {
            CopyTool& tool = startDrag(move, {120, 100});
            // The new size brings a paint of the whole page, which the drag must outlive.
            canvas->applyZoom(zoom);
            runDeferred();
            tool.mouseMoved({150, 110});
            ASSERT_EQ(tool.state, 1);
            const HPS hps = canvas->keptPresSpace;
            tool.drawGuides(hps);
            const QImage shown = surfaceImage();
            // The clones drawn inverted where a drop would draw them take the dragged image off exactly.
            GpiSetMix(hps, FM_INVERT);
            tool.dragList->allElementsDo(drawObject, hps);
            const QImage bare = surfaceImage();
            GpiSetMix(hps, FM_DEFAULT);
            EXPECT_NE(shown, bare) << "move " << move << " zoom " << zoom;
            // What is left is the page as painted anew, without the sources while they are moved.
            const ISize size = canvas->windowSize();
            CanvasPaintHandler::paintArea(*canvas, hps, IRectangle(0, 0, size.width(), size.height()), !move);
            EXPECT_GT(countNonWhite(bare), 0);
            EXPECT_EQ(bare, surfaceImage()) << "move " << move << " zoom " << zoom;
            // The clones inverted again stand for the image the cancel takes off.
            GpiSetMix(hps, FM_INVERT);
            tool.dragList->allElementsDo(drawObject, hps);
            GpiSetMix(hps, FM_DEFAULT);
            tool.drawGuides(hps);
            finish(tool);
        }
}

TEST_F(CopyMoveDuringCommands, AZoomChangeThenADropLeavesWhatARepaintShows) {
    for (const bool move : {false, true}) {
        CopyTool& tool = startDrag(move, {120, 100});
        canvas->applyZoom(0.6);
        runDeferred();
        tool.mouseMoved({150, 110});
        tool.button1Click({150, 110});
        EXPECT_EQ(canvas->objectList->numberOfElements(), move ? 3u : 4u);
        const QImage after = surfaceImage();
        EXPECT_EQ(after, repainted()) << "move " << move;
        finish(tool);
    }
}

TEST_F(CopyMoveDuringCommands, DeletingTheDraggedSelectionLeavesNothingBehind) {
    for (const bool move : {false, true}) {
        CopyTool& tool = startDrag(move, {120, 100});
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        canvas->deleteSelected();
        canvas->releaseDrawingMutex();
        EXPECT_EQ(tool.state, 0);
        ASSERT_EQ(canvas->objectList->numberOfElements(), 2u);
        const QImage after = surfaceImage();
        EXPECT_EQ(after, repainted()) << "move " << move;
        finish(tool);
    }
}
