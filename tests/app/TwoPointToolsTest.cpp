// The ten tools that place an object with two clicks: the object each creates, the rubber band drawn in
// inverted mix and removed again, finishing and abandoning an object, and the sizes in the status line.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ToolFixture.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/DiskObject.h"
#include "model/HalfOvalLR.h"
#include "model/HalfOvalTB.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/QuarterOval.h"
#include "model/VectorObject.h"
#include "platform/core/ResourceLibrary.h"
#include "tools/BoxTool.h"
#include "tools/CircleTool.h"
#include "tools/DashedBoxTool.h"
#include "tools/DiskTool.h"
#include "tools/HalfOvalLRTool.h"
#include "tools/HalfOvalTBTool.h"
#include "tools/LineTool.h"
#include "tools/OvalTool.h"
#include "tools/PolylineTool.h"
#include "tools/QuarterOvalTool.h"
#include "tools/VectorTool.h"

namespace {

using MakeTool = ToolMaker<TwoPointTool>;

// Each test gets a 400 by 300 window. Helpers read back what the tool drew from the recording
// ToolFixture installs, and find objects in the canvas's list.
class TwoPointTools : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        canvas->windowSizeTo(ISize(400, 300));
        // Resets the canvas's last point to (-1, -1), as ToolFixture does for
        // DrawingTool::lastTrackedPoint, so no test inherits one. Snapping is off unless a test
        // sets SnapToRaster and RasterUnit itself.
        canvas->lastPoint = IPoint(-1, -1);
        SnapToRaster = 0;
    }

    // What the tool drew itself: everything but the brown guide lines.
    std::vector<RecordingPresSpace::Primitive> shapeDrawing() const {
        std::vector<RecordingPresSpace::Primitive> drawn;
        for (const auto& p : recording.primitives())
            if (p.color != CLR_BROWN) drawn.push_back(p);
        return drawn;
    }
    // Steps the cursor index times from the first element. Returns null when the cursor is no
    // longer valid or the element is not a TwoPointObject.
    TwoPointObject* appended(std::size_t index) {
        PictureObjectList::Cursor cursor(*canvas->objectList);
        cursor.setToFirst();
        for (std::size_t i = 0; i < index; ++i) cursor.setToNext();
        return cursor.isValid() ? dynamic_cast<TwoPointObject*>(&canvas->objectList->elementAt(cursor))
                                : nullptr;
    }
};

// Each row pairs a maker with the string id of the tool's name and the type of object it creates.
// The box and dashed box share 4303 and BoxObject, so only the dash test tells them apart.
TEST_F(TwoPointTools, EachToolCreatesItsKindAndClearsTheSelection) {
    const struct {
        const char* tool;
        MakeTool make;
        unsigned long name;
        const std::type_info& kind;
    } cases[] = {
        {"line", maker<LineTool>(), 4301, typeid(LineObject)},
        {"vector", maker<VectorTool>(), 4302, typeid(VectorObject)},
        {"box", maker<BoxTool>(), 4303, typeid(BoxObject)},
        {"dashed box", maker<DashedBoxTool>(), 4303, typeid(BoxObject)},
        {"circle", maker<CircleTool>(), 4305, typeid(CircleObject)},
        {"disc", maker<DiskTool>(), 4306, typeid(DiskObject)},
        {"oval", maker<OvalTool>(), 4307, typeid(OvalObject)},
        {"half oval TB", maker<HalfOvalTBTool>(), 4309, typeid(HalfOvalTB)},
        {"half oval LR", maker<HalfOvalLRTool>(), 4308, typeid(HalfOvalLR)},
        {"quarter oval", maker<QuarterOvalTool>(), 4310, typeid(QuarterOval)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::unique_ptr<TwoPointTool> tool = c.make(canvas);
        EXPECT_EQ(tool->toolName(), loadString(c.name));
        const std::unique_ptr<PictureObject> object = tool->createObject();
        ASSERT_TRUE(object);
        EXPECT_EQ(typeid(*object), c.kind);
        // Before any click the tool's status text is string 4015, the same text lastStatusText
        // returns to once an object is finished or abandoned.
        EXPECT_EQ(tool->statusText(), loadString(4015));

        // A box added with its last argument true, which activate() is then expected to leave
        // unselected.
        BoxObject* box = addBox({10, 10}, 20, 20, true);
        tool->activate();
        EXPECT_FALSE(box->isSelected());
        // Emptied so the next row's box is the only object again.
        canvas->objectList->removeAll();
    }
}

TEST_F(TwoPointTools, OnlyTheDashedBoxToolDashes) {
    for (const bool dashed : {false, true}) {
        const std::unique_ptr<TwoPointTool> tool =
            dashed ? maker<DashedBoxTool>()(canvas) : maker<BoxTool>()(canvas);
        tool->button1Click({20, 20});
        tool->button1Click({80, 60});
        // The list is not emptied between the two rounds, so the box just placed is the last
        // element: index 0, then index 1.
        auto* box = dynamic_cast<BoxObject*>(appended(canvas->objectList->numberOfElements() - 1));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->dashLength(), dashed ? 20 : 0);
        // Clicks at x 20 and x 80 give a width of 60 for both tools.
        EXPECT_EQ(box->width(), 60);
    }
}

// With RasterUnit 20, the expected points show each coordinate going up to the next multiple of
// 20: (13, 7) becomes (20, 20) and (95, 41) becomes (100, 60).
TEST_F(TwoPointTools, LineOnTheRaster) {
    SnapToRaster = 1;
    RasterUnit = 20;
    LineTool tool(canvas, canvas->objectList.get());
    EXPECT_TRUE(tool.button1Click({13, 7}));
    // State 1 means the first point is set and the tool waits for the second; state 0 is idle.
    EXPECT_EQ(tool.state, 1);
    EXPECT_TRUE(tool.mouseMoved({95, 41}));
    EXPECT_NE(DrawingTool::lastStatusText, loadString(4015));
    EXPECT_TRUE(tool.button1Click({95, 41}));

    ASSERT_EQ(canvas->objectList->numberOfElements(), 1u);
    auto* line = dynamic_cast<LineObject*>(appended(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->firstPoint(), IPoint(20, 20));
    EXPECT_EQ(line->secondPoint(), IPoint(100, 60));
    // pictureSaved is 0 once the line is added; in the abandon test, where nothing is added, it
    // stays 1.
    EXPECT_EQ(canvas->pictureSaved, 0);
    EXPECT_EQ(tool.state, 0);
    EXPECT_EQ(tool.currentObject, nullptr);
    EXPECT_EQ(DrawingTool::lastStatusText, loadString(4015));

    // The band is drawn and redrawn inverted; only the final line is drawn in the default mix.
    const auto drawn = shapeDrawing();
    // Three inverted primitives come first. The band at the first point, the same image again to
    // remove it, then the band to the moved end. The fourth is the finished line in the default
    // mix.
    ASSERT_EQ(drawn.size(), 4u) << recording.describe();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(drawn[i].mix, FM_INVERT) << i;
    EXPECT_EQ(drawn[1], drawn[0]) << "the move first removes the band at its old end";
    EXPECT_EQ(drawn[3].mix, FM_DEFAULT);
    EXPECT_EQ(drawn[3].points, (std::vector<IPoint>{{20, 20}, {100, 60}}));
    // After finishing, the tool leaves the presentation space with the default mix and color.
    EXPECT_EQ(GpiQueryMix(&recording), FM_DEFAULT);
    EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
}

// Bands at (20,20), to (60,50) and to (120,60) are each drawn in invert mix. Drawing an image
// twice in that mix restores the pixels, so an even count per image means the abandon left
// nothing.
TEST_F(TwoPointTools, Button2AbandonsTheObject) {
    BoxTool tool(canvas, canvas->objectList.get());
    tool.button1Click({20, 20});
    tool.mouseMoved({60, 50});
    tool.mouseMoved({120, 60});
    EXPECT_TRUE(tool.button2Click({120, 60}));
    EXPECT_EQ(tool.state, 0);
    EXPECT_EQ(tool.currentObject, nullptr);
    EXPECT_EQ(canvas->objectList->numberOfElements(), 0u);
    EXPECT_EQ(canvas->pictureSaved, 1);
    EXPECT_EQ(DrawingTool::lastStatusText, loadString(4015));
    // Every image of the band is drawn an even number of times, so nothing of it stays.
    std::vector<std::pair<std::vector<IPoint>, int>> times;
    for (const auto& p : shapeDrawing()) {
        EXPECT_EQ(p.mix, FM_INVERT);
        auto same =
            std::find_if(times.begin(), times.end(), [&](const auto& t) { return t.first == p.points; });
        if (same == times.end())
            times.emplace_back(p.points, 1);
        else
            ++same->second;
    }
    // Three distinct point lists: the band at the click and at each of the two moves.
    EXPECT_EQ(times.size(), 3u) << recording.describe();
    for (const auto& [points, n] : times) EXPECT_EQ(n % 2, 0) << points.front() << points.back();
}

TEST_F(TwoPointTools, Button2WhenIdleOnlyMovesTheGuides) {
    OvalTool tool(canvas, canvas->objectList.get());
    tool.mouseMoved({10, 10});
    // Draining the reports and clearing the recording after the first move leaves only what
    // button2Click itself does to be checked.
    deliveredIds();
    recording.clear();
    EXPECT_TRUE(tool.button2Click({50, 40}));
    EXPECT_TRUE(shapeDrawing().empty()) << recording.describe();
    EXPECT_EQ(recording.primitives().size(), 4u) << "old guides off, new guides on";
    EXPECT_EQ(canvas->lastPoint, IPoint(50, 40));
    // Moving the guides posts a position report but no status text.
    EXPECT_EQ(deliveredIds(), std::vector<ULONG>{positionEvent});
    EXPECT_EQ(tool.state, 0);
    EXPECT_EQ(canvas->objectList->numberOfElements(), 0u);
}

// Under the snapping seen above, (95, 41), (99, 59) and (100, 60) all land on (100, 60). The later
// moves change nothing, so neither state draws or reports.
TEST_F(TwoPointTools, MovesToTheSameSnappedPointDoNothing) {
    SnapToRaster = 1;
    RasterUnit = 20;
    for (const int state : {0, 1}) {
        SCOPED_TRACE(state);
        LineTool tool(canvas, canvas->objectList.get());
        if (state == 1) tool.button1Click({0, 0});
        tool.mouseMoved({95, 41});
        deliveredIds();
        recording.clear();
        EXPECT_TRUE(tool.mouseMoved({99, 59}));
        EXPECT_TRUE(tool.mouseMoved({100, 60}));
        EXPECT_TRUE(recording.primitives().empty()) << recording.describe();
        EXPECT_TRUE(deliveredIds().empty());
    }
}

TEST_F(TwoPointTools, DoubleClickCountsAsAClick) {
    CircleTool tool(canvas, canvas->objectList.get());
    // From idle a double click acts as a first click: state 1 and no object yet.
    EXPECT_TRUE(tool.button1DoubleClick({50, 50}));
    EXPECT_EQ(tool.state, 1);
    EXPECT_EQ(canvas->objectList->numberOfElements(), 0u);
    // A user's double click from idle: the click starts the object, the double-click message ends it there.
    tool.button2Click({50, 50});
    tool.button1Click({70, 40});
    EXPECT_TRUE(tool.button1DoubleClick({70, 40}));
    EXPECT_EQ(tool.state, 0);
    ASSERT_EQ(canvas->objectList->numberOfElements(), 1u);
    auto* circle = dynamic_cast<CircleObject*>(appended(0));
    ASSERT_TRUE(circle);
    // Both points are (70, 40), so the circle has diameter 0.
    EXPECT_EQ(circle->diameter(), 0);
    EXPECT_EQ(circle->firstPoint(), circle->secondPoint());
}

// A drag from (20, 20) to (120, 60) spans 100 by 40 units, shown as 1.00 cm by 0.40 cm. The oval
// tools show the same distances as half sizes.
TEST_F(TwoPointTools, SizesInTheStatusLine) {
    const struct {
        const char* tool;
        MakeTool make;
        IString expected;
    } cases[] = {
        {"box", maker<BoxTool>(), "Width 1.00 cm, height 0.40 cm"},
        {"dashed box", maker<DashedBoxTool>(), "Width 1.00 cm, height 0.40 cm"},
        {"oval", maker<OvalTool>(), "Half width 1.00 cm, half height 0.40 cm"},
        {"quarter oval", maker<QuarterOvalTool>(), "Half width 1.00 cm, half height 0.40 cm"},
        // The diameter 200 is capped.
        {"circle", maker<CircleTool>(), "Diameter 1.50 cm"},
        {"disc", maker<DiskTool>(), "Diameter 1.50 cm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::unique_ptr<TwoPointTool> tool = c.make(canvas);
        tool->button1Click({20, 20});
        tool->mouseMoved({120, 60});
        EXPECT_EQ(tool->statusText(), c.expected);
        EXPECT_EQ(DrawingTool::lastStatusText, c.expected);
        // Dragged to the lower left, the distances stay positive.
        tool->mouseMoved({0, 0});
        EXPECT_FALSE(tool->statusText().includes('-')) << tool->statusText().c_str();
        // Abandoning leaves the list empty, so no case affects the next.
        tool->button2Click({0, 0});
    }
}

TEST_F(TwoPointTools, LineLengthInTheStatusLine) {
    for (const bool vector : {false, true}) {
        const std::unique_ptr<TwoPointTool> tool =
            vector ? maker<VectorTool, TwoPointTool>()(canvas) : maker<LineTool, TwoPointTool>()(canvas);
        tool->button1Click({100, 100});
        // Slope (3, 4) is one LaTeX draws for both.
        tool->mouseMoved({400, 500});
        const auto* shape = dynamic_cast<const TwoPointObject*>(tool->currentObject.get());
        ASSERT_TRUE(shape);
        // The end point is taken as moved, without snapping.
        ASSERT_EQ(shape->secondPoint(), IPoint(400, 500));
        EXPECT_EQ(tool->statusText(), "Length 5.00 cm") << vector;
        tool->button2Click({0, 0});
    }
}

// LaTeX stops at a sloped line longer than 5756.8 mm across, which only the largest page holds: the line,
// vector and polyline tools do not place one but say why, and the second point may be chosen again.
TEST_F(TwoPointTools, ASlopedLineLatexCannotDrawIsNotPlaced) {
    const std::function<std::unique_ptr<TwoPointTool>(DrawingCanvas*)> tools[] = {
        maker<LineTool, TwoPointTool>(), maker<VectorTool, TwoPointTool>(), maker<PolylineTool, TwoPointTool>()};
    for (const auto& make : tools) {
        // Emptied per tool so the counts below start at 0.
        canvas->objectList->removeAll();
        const std::unique_ptr<TwoPointTool> tool = make(canvas);
        tool->button1Click({0, 0});
        // 57580 units, 5758.0 mm at the ten units per mm these numbers show, is past the 5756.8 mm
        // limit. The status line shows string 4028.
        tool->mouseMoved({57580, 57580});
        EXPECT_EQ(tool->statusText(), loadString(4028));
        // The rejected click keeps state 1, so the same first point (0, 0) serves the next click.
        tool->button1Click({57580, 57580});
        EXPECT_EQ(tool->state, 1);
        EXPECT_EQ(canvas->objectList->numberOfElements(), 0u);
        // Straight across, and sloped within reach, it is placed.
        tool->button1Click({57580, 0});
        EXPECT_EQ(canvas->objectList->numberOfElements(), 1u);
        tool->button2Click({0, 0});
        // Starting at x 12, the line to x 57580 spans exactly 57568 units, 5756.8 mm, the largest
        // extent still placed.
        tool->button1Click({12, 0});
        tool->button1Click({57580, 57568});
        EXPECT_EQ(canvas->objectList->numberOfElements(), 2u);
        tool->button2Click({0, 0});
    }
}

// An oval is twice as wide as the drag from its centre: on the largest page the oval tools could make
// one larger than LaTeX's largest dimension (5758.2 mm), which they do not place but say why.
TEST_F(TwoPointTools, AnOvalLatexCannotDrawIsNotPlaced) {
    const std::function<std::unique_ptr<TwoPointTool>(DrawingCanvas*)> tools[] = {
        maker<OvalTool, TwoPointTool>(), maker<HalfOvalLRTool, TwoPointTool>(),
        maker<HalfOvalTBTool, TwoPointTool>(), maker<QuarterOvalTool, TwoPointTool>()};
    for (const auto& make : tools) {
        canvas->objectList->removeAll();
        const std::unique_ptr<TwoPointTool> tool = make(canvas);
        // The first click sets the centre at (57580, 57580).
        tool->button1Click({57580, 57580});
        tool->mouseMoved({28788, 100});
        EXPECT_EQ(tool->statusText(), loadString(4029));
        // Rejected with string 4029, the tool stays in state 1 with the same centre.
        tool->button1Click({28788, 100});
        EXPECT_EQ(tool->state, 1);
        EXPECT_EQ(canvas->objectList->numberOfElements(), 0u);
        // (28789, 28789) lies 28791 units from the centre each way, doubled to 57582 units, 5758.2
        // mm, which is placed. (28788, 100) is farther on both axes.
        tool->mouseMoved({28789, 28789});
        EXPECT_NE(tool->statusText(), loadString(4029));
        tool->button1Click({28789, 28789});
        EXPECT_EQ(tool->state, 0);
        EXPECT_EQ(canvas->objectList->numberOfElements(), 1u);
    }
}

// On the canvas's own surface: the rubber band leaves no trace.
class TwoPointOnSurface : public SurfaceFixture {
protected:
    // A box is painted first, and the page must show it, so the comparisons with `before` cover
    // existing drawing too.
    void SetUp() override {
        SurfaceFixture::SetUp();
        addBox({100, 60}, 80, 60);
        paintPage();
        ASSERT_GT(countNonWhite(before), 0);
    }
};

TEST_F(TwoPointOnSurface, Button2RestoresTheCanvas) {
    const struct {
        const char* tool;
        MakeTool make;
    } cases[] = {
        {"line", maker<LineTool>()},
        {"box", maker<DashedBoxTool>()},
        {"circle", maker<DiskTool>()},
        {"oval", maker<HalfOvalLRTool>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::unique_ptr<TwoPointTool> tool = c.make(canvas);
        tool->button1Click({80, 50});
        tool->mouseMoved({130, 90});
        tool->mouseMoved({160, 120});
        // After two moves the band is on the surface, so the image differs from `before`.
        EXPECT_NE(withoutGuides(*tool), before);
        tool->button2Click({160, 120});
        EXPECT_EQ(withoutGuides(*tool), before);
        // drawGuides inverts, as withoutGuides shows by calling it twice. One more call takes the
        // tool's guides off the surface, and the reset last point lets the next case start from
        // `before` with no guides.
        tool->drawGuides(canvas->keptPresSpace);
        canvas->lastPoint = IPoint(-1, -1);
    }
}

TEST_F(TwoPointOnSurface, TheFinishedObjectCoversItsRubberBand) {
    canvas->objectList->removeAll();
    // Repainted with the list empty, to get a blank page for the final comparison.
    ASSERT_TRUE(sendPaint({0, 0, 300, 200}));
    waitForPaintThreads();
    const QImage blank = surfaceImage();
    // The finishing click at the last move's point, and one where no move came (moves are dropped while
    // the canvas is busy).
    for (const IPoint finish : {IPoint(200, 140), IPoint(230, 165)}) {
        SCOPED_TRACE(finish);
        OvalTool tool(canvas, canvas->objectList.get());
        tool.button1Click({150, 100});
        tool.mouseMoved({170, 130});
        tool.mouseMoved({200, 140});
        // (200, 140) finishes at the last move's point; (230, 165) finishes where no move came, so
        // the band ends elsewhere than the oval.
        tool.button1Click(finish);
        ASSERT_EQ(canvas->objectList->numberOfElements(), 1u);
        // The finished oval itself shows on the page.
        EXPECT_GT(countNonWhite(withoutGuides(tool)), 0);
        // Painting the oval out in white leaves the page as it was: no band image stays beside it.
        tool.drawGuides(canvas->keptPresSpace);
        canvas->lastPoint = IPoint(-1, -1);
        PictureObjectList::Cursor cursor(*canvas->objectList);
        cursor.setToFirst();
        // The list holds only the new oval; painting it white must give the blank page exactly.
        paintOut(canvas->objectList->elementAt(cursor));
        EXPECT_EQ(surfaceImage(), blank);
        // Emptied so the second finish point starts from a blank page and an empty list.
        canvas->objectList->removeAll();
    }
}

}  // namespace
