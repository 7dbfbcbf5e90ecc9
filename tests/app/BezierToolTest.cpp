// The Bezier tool: three clicks place start, end and control point, with the curve as an inverted
// rubber band between them; the finished curve's point count is its control polygon's length.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ToolFixture.h"
#include "model/BezierCurve.h"
#include "platform/core/ResourceLibrary.h"
#include "tools/BezierTool.h"

namespace {

class BezierToolTest : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        canvas->windowSizeTo(ISize(800, 600));
        canvas->lastPoint = IPoint(-1, -1);
        SnapToRaster = 1;
        RasterUnit = 20;
        tool = maker<BezierTool>()(canvas);
    }
    void TearDown() override {
        tool.reset();
        ToolFixture::TearDown();
    }
    // The end points of every segment the tool drew itself (not the brown guide lines), with their mix.
    std::vector<std::pair<IPoint, LONG>> curvePoints() const {
        std::vector<std::pair<IPoint, LONG>> points;
        for (const auto& p : recording.primitives())
            if (p.color != CLR_BROWN) points.emplace_back(p.points.back(), p.mix);
        return points;
    }

    std::unique_ptr<BezierTool> tool;
};

TEST_F(BezierToolTest, ThreeClicksOnTheRaster) {
    EXPECT_EQ(tool->toolName(), loadString(4311));
    tool->mouseMoved({3, 5});
    EXPECT_EQ(deliveredTexts(), std::vector<IString>{loadString(4015)});
    tool->button1Click({0, 0});
    EXPECT_EQ(deliveredTexts(), std::vector<IString>{loadString(4016)});
    tool->mouseMoved({590, 0});
    tool->button1Click({590, 0});
    EXPECT_EQ(tool->state, 2);
    EXPECT_EQ(deliveredTexts(), std::vector<IString>{loadString(4024)});
    tool->mouseMoved({300, 390});
    tool->button1Click({300, 390});
    EXPECT_EQ(deliveredTexts(), std::vector<IString>{loadString(4015)});

    ASSERT_EQ(canvas->objectList->numberOfElements(), 1u);
    PictureObjectList::Cursor cursor(*canvas->objectList);
    cursor.setToFirst();
    auto* curve = dynamic_cast<BezierCurve*>(&canvas->objectList->elementAt(cursor));
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->firstPoint(), IPoint(0, 0));
    EXPECT_EQ(curve->secondPoint(), IPoint(600, 0));
    EXPECT_EQ(curve->controlPoint(), IPoint(300, 400));
    EXPECT_EQ(curve->pointCount(), 1000);
    EXPECT_EQ(curve->drawSteps(), 100);
    EXPECT_EQ(canvas->pictureSaved, 0);
    EXPECT_EQ(tool->state, 0);
    EXPECT_EQ(tool->currentObject, nullptr);
    // The last drawing is the finished curve in the default mix; every step restored the defaults.
    EXPECT_EQ(curvePoints().back(), std::make_pair(IPoint(600, 0), FM_DEFAULT));
    EXPECT_EQ(GpiQueryMix(&recording), FM_DEFAULT);
    EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
}

std::string texOf(const PictureObject& object) {
    std::ostringstream out;
    object.writeTeX(out, IPoint(0, 0));
    return out.str();
}

// LaTeX stops at a control point more than 2879 mm from the first point written along an axis (a 3000 mm
// page gives room for one): the tool does not place such a curve but says why, and the control point may
// be chosen again; one near enough to the end is written from the end, the same curve.
TEST_F(BezierToolTest, ACurveLatexCannotSetIsNotPlacedAndOneItCanSetOnlyFromTheEndIsWrittenSo) {
    tool->button1Click({0, 0});
    tool->button1Click({100, 0});
    deliveredTexts();
    tool->mouseMoved({0, 28800});
    EXPECT_EQ(deliveredTexts(), std::vector<IString>{loadString(4027)});
    tool->button1Click({0, 28800});
    EXPECT_EQ(tool->state, 2);
    EXPECT_EQ(canvas->objectList->numberOfElements(), 0u);
    EXPECT_EQ(tool->statusText(), loadString(4027));
    tool->mouseMoved({0, 28780});
    EXPECT_EQ(deliveredTexts(), std::vector<IString>{loadString(4024)});
    tool->button1Click({0, 28780});
    EXPECT_EQ(tool->state, 0);
    ASSERT_EQ(canvas->objectList->numberOfElements(), 1u);

    tool->button1Click({0, 57580});
    tool->button1Click({0, 0});
    tool->button1Click({0, 20000});
    ASSERT_EQ(canvas->objectList->numberOfElements(), 2u);
    PictureObjectList::Cursor cursor(*canvas->objectList);
    cursor.setToFirst();
    EXPECT_EQ(texOf(canvas->objectList->elementAt(cursor)), "\\bezier{57560}(0,0)(0,28780)(100,0)\n");
    cursor.setToNext();
    EXPECT_EQ(texOf(canvas->objectList->elementAt(cursor)), "\\bezier{57580}(0,0)(0,20000)(0,57580)\n");
}

TEST_F(BezierToolTest, TheRubberBandFollowsThePointer) {
    tool->button1Click({0, 0});
    recording.clear();
    tool->mouseMoved({600, 0});
    // Removed at the start point, drawn again as the straight segment to the pointer.
    std::vector<std::pair<IPoint, LONG>> drawn = curvePoints();
    ASSERT_FALSE(drawn.empty());
    for (const auto& [p, mix] : drawn) {
        EXPECT_EQ(mix, FM_INVERT);
        EXPECT_EQ(p.y(), 0) << p;
    }
    EXPECT_EQ(drawn.back().first, IPoint(600, 0));

    tool->button1Click({600, 0});
    recording.clear();
    tool->mouseMoved({300, 400});
    drawn = curvePoints();
    ASSERT_FALSE(drawn.empty());
    int highest = 0;
    for (const auto& [p, mix] : drawn) {
        EXPECT_EQ(mix, FM_INVERT);
        highest = std::max(highest, p.y());
    }
    // Half way the quadratic curve reaches half the control point's height (less the truncation).
    EXPECT_NEAR(highest, 200, 2);
    EXPECT_EQ(drawn.back().first, IPoint(600, 0));
}

TEST_F(BezierToolTest, AClickAndADoubleClickFixTheEndPoint) {
    EXPECT_TRUE(tool->button1Click({100, 100}));
    EXPECT_TRUE(tool->button1DoubleClick({100, 100}));
    EXPECT_EQ(tool->state, 2);
    EXPECT_EQ(canvas->objectList->numberOfElements(), 0u);
    // The third click at the same point gives a curve of size zero, which still plots one point: LaTeX
    // stops on a count of 0.
    EXPECT_TRUE(tool->button1Click({100, 100}));
    ASSERT_EQ(canvas->objectList->numberOfElements(), 1u);
    PictureObjectList::Cursor cursor(*canvas->objectList);
    cursor.setToFirst();
    const auto& curve = dynamic_cast<BezierCurve&>(canvas->objectList->elementAt(cursor));
    EXPECT_EQ(curve.controlPolygonLength(), 0);
    EXPECT_EQ(curve.pointCount(), 1);
}

TEST_F(BezierToolTest, MovesToTheSameSnappedPointDoNothing) {
    for (const int clicks : {0, 1, 2}) {
        SCOPED_TRACE(clicks);
        for (int i = 0; i < clicks; ++i) tool->button1Click({20 * i, 40});
        tool->mouseMoved({95, 41});
        deliveredTexts();
        recording.clear();
        EXPECT_TRUE(tool->mouseMoved({100, 60}));
        EXPECT_TRUE(tool->mouseMoved({81, 59}));
        EXPECT_TRUE(recording.primitives().empty()) << recording.describe();
        settleWindows();
        EXPECT_EQ(log.positions, 0);
        EXPECT_TRUE(log.texts.empty());
        tool->button2Click({0, 0});
    }
}

TEST_F(BezierToolTest, Button2InEitherStateAbandonsTheCurve) {
    for (const int clicks : {1, 2}) {
        SCOPED_TRACE(clicks);
        tool->button1Click({0, 0});
        if (clicks == 2) tool->button1Click({200, 0});
        tool->mouseMoved({100, 120});
        EXPECT_TRUE(tool->button2Click({100, 120}));
        EXPECT_EQ(tool->state, 0);
        EXPECT_EQ(tool->currentObject, nullptr);
        EXPECT_EQ(canvas->objectList->numberOfElements(), 0u);
        EXPECT_EQ(canvas->pictureSaved, 1);
        EXPECT_EQ(DrawingTool::lastStatusText, loadString(4015));
    }
}

// On the canvas's own surface.
class BezierOnSurface : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        paintPage();
    }
};

TEST_F(BezierOnSurface, Button2InTheLastStateRemovesTheRubberBand) {
    BezierTool tool(canvas, canvas->objectList.get());
    tool.button1Click({40, 40});
    tool.mouseMoved({150, 60});
    tool.mouseMoved({250, 50});
    tool.button1Click({250, 50});
    tool.mouseMoved({120, 120});
    tool.mouseMoved({150, 180});
    EXPECT_NE(withoutGuides(tool), before);
    tool.button2Click({150, 180});
    EXPECT_EQ(withoutGuides(tool), before);
    EXPECT_EQ(canvas->objectList->numberOfElements(), 0u);
    EXPECT_EQ(canvas->pictureSaved, 1);
}

TEST_F(BezierOnSurface, TheFinishedCurveCoversItsRubberBand) {
    // The last click comes where no move took the band.
    BezierTool tool(canvas, canvas->objectList.get());
    tool.button1Click({40, 40});
    tool.mouseMoved({250, 50});
    tool.button1Click({250, 50});
    tool.mouseMoved({120, 120});
    tool.button1Click({150, 180});
    ASSERT_EQ(canvas->objectList->numberOfElements(), 1u);
    tool.drawGuides(canvas->keptPresSpace);
    canvas->lastPoint = IPoint(-1, -1);
    PictureObjectList::Cursor cursor(*canvas->objectList);
    cursor.setToFirst();
    paintOut(canvas->objectList->elementAt(cursor));
    EXPECT_EQ(surfaceImage(), before);
}

}  // namespace
