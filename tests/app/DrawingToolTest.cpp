// What every tool shares: raster snapping, the guide lines, the position and status reports, the
// point handler frame, and the plain tool's defaults.
#include <gtest/gtest.h>

#include <vector>

#include "ToolFixture.h"
#include "platform/core/ResourceLibrary.h"

namespace {

using DrawingToolBase = CanvasFixture;

// The cases are expected snapped points at a raster unit of 20: positive coordinates go up to the
// next multiple (1 to 20, 39 to 40, 41 to 60), a multiple such as 40 stays, and the negative cases
// expect -25 and -5 to end at 0 and -45 at -20.
TEST_F(DrawingToolBase, SnapToRaster) {
    DrawingTool& tool = *canvas->tools[0];
    // With snapping off the point comes back exactly as given.
    SnapToRaster = 0;
    EXPECT_EQ(tool.snapToRaster({7, 13}), IPoint(7, 13));
    SnapToRaster = 1;
    RasterUnit = 20;
    const struct {
        IPoint in, out;
    } cases[] = {
        {{0, 0}, {0, 0}},
        {{1, 39}, {20, 40}},
        {{40, 41}, {40, 60}},
        {{-25, -45}, {0, -20}},
        {{-5, -20}, {0, 0}},
        {{20, 21}, {20, 40}},
        // No overflow on the way up near the top of the range.
        {{2147483647, 0}, {2147483647, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(tool.snapToRaster(c.in), c.out) << c.in;
}

// Tool slot 2 is expected to keep the base defaults: every button and move handler returns false,
// at the origin as well as elsewhere.
TEST_F(DrawingToolBase, PlainToolDefaults) {
    DrawingTool& tool = *canvas->tools[2];
    for (const IPoint p : {IPoint(0, 0), IPoint(10, 20)}) {
        EXPECT_FALSE(tool.button1Click(p));
        EXPECT_FALSE(tool.button2Click(p));
        EXPECT_FALSE(tool.button1DoubleClick(p));
        EXPECT_FALSE(tool.button2DoubleClick(p));
        EXPECT_FALSE(tool.button1Down(p));
        EXPECT_FALSE(tool.button2Down(p));
        EXPECT_FALSE(tool.button1Up(p));
        EXPECT_FALSE(tool.button2Up(p));
        EXPECT_FALSE(tool.mouseMoved(p));
    }
    EXPECT_EQ(tool.toolName(), loadString(4317));
    EXPECT_EQ(tool.statusText(), "");
    EXPECT_FALSE(tool.mousePointer());
    // The default object must exist, be of the kind named by string 4300 and have an empty
    // bounding rectangle at the origin.
    const std::unique_ptr<PictureObject> object = tool.createObject();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->kindName(), loadString(4300));
    EXPECT_EQ(object->boundingRect(), IRectangle(0, 0, 0, 0));
    EXPECT_EQ(tool.state, 0);
    EXPECT_EQ(tool.currentObject, nullptr);
    // (-2, -2) is the starting value here, distinct from the (-1, -1) that marks a missing guide
    // point elsewhere in these tests.
    EXPECT_EQ(tool.lastHandledPoint, IPoint(-2, -2));
}

TEST_F(DrawingToolBase, GuideLinesCrossTheWholeCanvas) {
    RecordingPresSpace recording;
    DrawingTool& tool = *canvas->tools[0];
    canvas->setZoom(0.6);
    // The guide lines span the window size divided by the zoom (1260 / 0.6 = 2100 across, 1782 /
    // 0.6 = 2970 up), while the crossing point (300, 400) is used unscaled.
    canvas->windowSizeTo(ISize(1260, 1782));
    canvas->lastPoint = IPoint(300, 400);
    // The horizontal line comes first, then the vertical one; afterwards colour and mix are back
    // at their defaults.
    tool.drawGuides(&recording);
    using P = RecordingPresSpace::Primitive;
    const auto& drawn = recording.primitives();
    ASSERT_EQ(drawn.size(), 2u) << recording.describe();
    const P horizontal = drawn[0], vertical = drawn[1];
    EXPECT_EQ(horizontal.points, (std::vector<IPoint>{{0, 400}, {2100, 400}}));
    EXPECT_EQ(vertical.points, (std::vector<IPoint>{{300, 0}, {300, 2970}}));
    for (const P& line : drawn) {
        EXPECT_EQ(line.color, CLR_BROWN);
        // With an XOR mix, drawing the same lines a second time erases them, which is what lets
        // the handler frame remove the old guides.
        EXPECT_EQ(line.mix, FM_XOR);
    }
    EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
    EXPECT_EQ(GpiQueryMix(&recording), FM_DEFAULT);
}

TEST_F(DrawingToolBase, NoGuideLinesWithoutAGuidePoint) {
    RecordingPresSpace recording;
    GpiSetColor(&recording, CLR_RED);
    GpiSetMix(&recording, FM_INVERT);
    // (-1, -1) means no guide point: nothing is drawn, and the red colour and invert mix set
    // beforehand are left as they were.
    canvas->lastPoint = IPoint(-1, -1);
    canvas->tools[0]->drawGuides(&recording);
    EXPECT_TRUE(recording.primitives().empty());
    EXPECT_EQ(GpiQueryColor(&recording), CLR_RED);
    EXPECT_EQ(GpiQueryMix(&recording), FM_INVERT);
}

// A tool with a settable status text and a point handler built on the frame.
class FrameTool : public DrawingTool {
public:
    using DrawingTool::DrawingTool;
    // Returned by statusText, so a test can choose what the status reporting compares.
    IString hint;
    // Counts how often a handler body ran, showing whether handlePoint did the work or skipped it.
    int worked = 0;
    IString statusText() const override { return hint; }
    bool mouseMoved(const IPoint& point) override {
        // Under Repeats::skip a point that snaps to the one last handled is dropped; the lambda
        // gets the snapped point and draws one inverted point there.
        return handlePoint(point, Repeats::skip, [this](const IPoint& p, IPresSpaceHandle hps) {
            ++worked;
            GpiSetMix(hps, FM_INVERT);
            GpiMove(hps, &p);
            GpiLine(hps, &p);
            GpiSetMix(hps, FM_DEFAULT);
        });
    }
    bool button1Click(const IPoint& point) override {
        // Repeats::handle runs the work even at the point last handled.
        return handlePoint(point, Repeats::handle, [this](const IPoint&, IPresSpaceHandle) { ++worked; });
    }
};

class Reporting : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        first = maker<FrameTool>()(canvas);
        second = maker<FrameTool>()(canvas);
    }

    // Two tools show that the last tracked point and the last status text are statics of
    // DrawingTool, shared rather than kept per tool.
    std::unique_ptr<FrameTool> first, second;
};

TEST_F(Reporting, PositionFromTheFirstPointOn) {
    // The run's first point shows at once, not only after the pointer has moved again.
    first->trackPosition({10, 20});
    auto events = delivered();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, positionEvent);
    // A position event carries x in p1 and y in p2.
    EXPECT_EQ(events[0].p1.asLong(), 10);
    EXPECT_EQ(events[0].p2.asLong(), 20);
    // Also where the run starts at the page's origin.
    DrawingTool::lastTrackedPoint = IPoint(-1, -1);
    first->trackPosition({0, 0});
    events = delivered();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].p1.asLong(), 0);
    EXPECT_EQ(events[0].p2.asLong(), 0);
    first->trackPosition({30, 40});
    events = delivered();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, positionEvent);
    EXPECT_EQ(events[0].p1.asLong(), 30);
    EXPECT_EQ(events[0].p2.asLong(), 40);
    first->trackPosition({30, 40});
    EXPECT_TRUE(delivered().empty());
    // Differing in one coordinate is enough.
    second->trackPosition({30, 41});
    events = delivered();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].p2.asLong(), 41);
}

TEST_F(Reporting, StatusTextOnlyWhenItChanges) {
    first->hint = "Click the first point";
    first->trackPosition({1, 1});
    // The run's first position goes first.
    auto events = delivered();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, positionEvent);
    EXPECT_EQ(events[1].id, statusTextEvent);
    // p1 points at the shared static text instead of carrying a copy, and p2 is 0.
    EXPECT_EQ(events[1].p1.asPointer(), &DrawingTool::lastStatusText);
    EXPECT_EQ(events[1].p2.asLong(), 0);
    EXPECT_EQ(DrawingTool::lastStatusText, "Click the first point");
    // The same text from another tool is not posted again.
    second->hint = "Click the first point";
    // No event: the comparison is against the static last text, whichever tool set it.
    second->trackPosition({1, 1});
    EXPECT_TRUE(delivered().empty());
    // Case counts.
    second->hint = "click the first point";
    second->trackPosition({1, 1});
    events = delivered();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, statusTextEvent);
}

TEST_F(Reporting, NothingPostedWithoutATarget) {
    setStatusEventTarget(nullptr);
    first->hint = "text";
    first->trackPosition({1, 1});
    first->trackPosition({2, 2});
    EXPECT_TRUE(delivered().empty());
    // Even with nothing posted, the tracked point is updated.
    EXPECT_EQ(DrawingTool::lastTrackedPoint, IPoint(2, 2));
}

TEST_F(Reporting, HandlerFrameMovesTheGuideLinesAndReports) {
    canvas->windowSizeTo(ISize(100, 80));
    SnapToRaster = 1;
    RasterUnit = 20;
    canvas->lastPoint = IPoint(20, 20);
    DrawingTool::lastTrackedPoint = IPoint(0, 0);

    // Snapping at unit 20 takes (33, 47) to (40, 60), which becomes the canvas's guide point, the
    // tool's last handled point and the tracked position.
    EXPECT_TRUE(first->mouseMoved({33, 47}));
    const IPoint p(40, 60);
    EXPECT_EQ(canvas->lastPoint, p);
    EXPECT_EQ(first->lastHandledPoint, p);
    EXPECT_EQ(DrawingTool::lastTrackedPoint, p);
    using L = std::vector<IPoint>;
    const auto& drawn = recording.primitives();
    // In order: the old guides through (20, 20) drawn again to erase them, the handler's point,
    // then the new guides through (40, 60), each spanning the 100 by 80 window.
    ASSERT_EQ(drawn.size(), 5u) << recording.describe();
    EXPECT_EQ(drawn[0].points, (L{{0, 20}, {100, 20}}));  // old guides removed
    EXPECT_EQ(drawn[1].points, (L{{20, 0}, {20, 80}}));
    EXPECT_EQ(drawn[2].points, (L{p, p}));  // the handler's work
    EXPECT_EQ(drawn[2].mix, FM_INVERT);
    EXPECT_EQ(drawn[3].points, (L{{0, 60}, {100, 60}}));  // new guides through p
    EXPECT_EQ(drawn[4].points, (L{{40, 0}, {40, 80}}));
    auto events = delivered();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, positionEvent);

    // A move that snaps to the same point again is skipped whole.
    recording.clear();
    // (39, 59) also snaps to (40, 60), so under Repeats::skip neither guides nor work are drawn
    // and worked stays 1.
    EXPECT_TRUE(first->mouseMoved({39, 59}));
    EXPECT_TRUE(recording.primitives().empty());
    EXPECT_EQ(first->worked, 1);
    // A click at the same point is handled.
    EXPECT_TRUE(first->button1Click({40, 60}));
    EXPECT_EQ(first->worked, 2);
    // Four primitives: the guides erased and drawn again at the same point, the click's work
    // drawing nothing.
    EXPECT_EQ(recording.primitives().size(), 4u);
    EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
    EXPECT_EQ(GpiQueryMix(&recording), FM_DEFAULT);
}

}  // namespace
