#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <typeinfo>

#include "Recorded.h"
#include "model/BezierCurve.h"

namespace {
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

std::vector<IPoint> lineEnds(const std::vector<Primitive>& primitives) {
    std::vector<IPoint> ends;
    for (const Primitive& p : primitives) {
        EXPECT_EQ(p.kind, PrimitiveKind::Line);
        ends.push_back(p.points.back());
    }
    return ends;
}
}  // namespace

TEST(BezierCurve, ControlPolygonLengthTruncatesEachLeg) {
    struct Case {
        IPoint p1, control, p2;
        std::int32_t length, drawSteps;
    } cases[] = {
        {{0, 0}, {300, 400}, {600, 0}, 1000, 100},
        {{0, 0}, {10, 10}, {20, 0}, 28, 2},  // 14.14 + 14.14, each truncated
        {{0, 0}, {3, 4}, {3, 8}, 9, 0},
        {{0, 0}, {6, 8}, {6, 8}, 10, 1},
        {{5, 5}, {5, 5}, {5, 5}, 0, 0},
        // Differences beyond 32 bits are formed exactly.
        // One segment per 10 units up to the most that can show on a page, that many beyond.
        {{0, 0}, {91920, 0}, {0, 0}, 183840, 18384},
        {{0, 0}, {91919, 0}, {0, 0}, 183838, 18383},
        {{0, 0}, {91925, 0}, {0, 0}, 183850, BezierCurve::kMaxDrawSteps},
        {{-2000000000, 0}, {100000000, 0}, {100000000, 0}, 2100000000, BezierCurve::kMaxDrawSteps},
        {{0, 0}, {1200000000, 1600000000}, {1200000000, 1600000000}, 2000000000, BezierCurve::kMaxDrawSteps},
        {{0, 0}, {kMax, 0}, {kMax, 0}, kMax, BezierCurve::kMaxDrawSteps},
    };
    for (const Case& c : cases) {
        BezierCurve curve(c.p1, c.control, c.p2, 40);
        EXPECT_EQ(curve.controlPolygonLength(), c.length) << c.p1 << c.control << c.p2;
        EXPECT_EQ(curve.drawSteps(), c.drawSteps) << c.p1 << c.control << c.p2;
    }
}

TEST(BezierCurve, LengthsBeyond32BitsSaturateAndDrawInBoundedSteps) {
    BezierCurve curve(IPoint(kMin, 0), IPoint(kMax, 0), IPoint(kMin, 0), 40);
    EXPECT_EQ(curve.controlPolygonLength(), kMax);
    EXPECT_EQ(curve.drawSteps(), BezierCurve::kMaxDrawSteps);
    RecordingPresSpace ps;
    curve.draw(&ps);
    const auto& primitives = ps.primitives();
    // n or n + 1 passes, as the accumulated steps land, and the closing line.
    const auto n = static_cast<std::size_t>(BezierCurve::kMaxDrawSteps);
    ASSERT_GE(primitives.size(), n + 1);
    EXPECT_LE(primitives.size(), n + 2);
    EXPECT_EQ(primitives.front().points, (std::vector<IPoint>{{kMin, 0}, {kMin, 0}}));
    EXPECT_EQ(primitives.back().points.back(), IPoint(kMin, 0));
}

TEST(BezierCurve, DrawsDeCasteljauOnTruncatedIntegerPoints) {
    struct Case {
        IPoint p1, control, p2;
        std::vector<IPoint> ends;  // of the lines drawn, the first starting at p1
    } cases[] = {
        // Two steps: t = 0, 0.5, 1, then the closing line to p2.
        {{0, 0}, {10, 10}, {20, 0}, {{0, 0}, {10, 5}, {20, 0}, {20, 0}}},
        // B1.x = -2.5 truncates to -2 (not -3), B2.x likewise: C = (-2, 5).
        {{-5, 0}, {0, 0}, {-5, 20}, {{-5, 0}, {-2, 5}, {-5, 20}, {-5, 20}}},
        // Length 9: no steps, drawn as the straight line p1-p2.
        {{0, 0}, {3, 4}, {3, 8}, {{0, 0}, {3, 8}, {3, 8}}},
        // Length 10: one step, points at t = 0 and t = 1.
        {{0, 0}, {6, 8}, {6, 8}, {{0, 0}, {6, 8}, {6, 8}}},
    };
    for (const Case& c : cases) {
        BezierCurve curve(c.p1, c.control, c.p2, 40);
        RecordingPresSpace ps;
        curve.draw(&ps);
        ASSERT_FALSE(ps.primitives().empty());
        EXPECT_EQ(ps.primitives().front().points.front(), c.p1);
        EXPECT_EQ(lineEnds(ps.primitives()), c.ends) << c.p1 << c.control << c.p2;
    }
}

TEST(BezierCurve, StepsAccumulateInADouble) {
    BezierCurve curve(IPoint(0, 0), IPoint(300, 400), IPoint(600, 0), 40);
    const auto ends = lineEnds(drawn(curve));
    // A hundred sums of 0.01 pass 1.0 before the hundred-and-first pass: t = 0 .. 0.99, then the line
    // to p2. At the 51st pass t is 0.5000000000000002, so 400 * (1 - t) truncates to 199.
    ASSERT_EQ(ends.size(), 101u);
    EXPECT_EQ(ends[0], IPoint(0, 0));
    EXPECT_EQ(ends[25], IPoint(150, 150));
    EXPECT_EQ(ends[50], IPoint(300, 199));
    EXPECT_EQ(ends[99], IPoint(594, 6));
    EXPECT_EQ(ends[100], IPoint(600, 0));
}

TEST(BezierCurve, ToolOperations) {
    BezierCurve curve;
    EXPECT_EQ(curve.pointCount(), 40);
    EXPECT_EQ(curve.drawSteps(), 2);
    curve.startAt(IPoint(100, 100));
    EXPECT_EQ(curve.firstPoint(), IPoint(100, 100));
    EXPECT_EQ(curve.secondPoint(), IPoint(100, 100));
    EXPECT_EQ(curve.controlPoint(), IPoint(100, 100));
    EXPECT_EQ(curve.drawSteps(), 0);
    EXPECT_EQ(lineEnds(drawn(curve)), (std::vector<IPoint>{{100, 100}, {100, 100}, {100, 100}}));

    curve.setSecondPoint(IPoint(700, 100));
    EXPECT_EQ(curve.drawSteps(), 60);
    curve.setControlPoint(IPoint(400, 500));
    EXPECT_EQ(curve.controlPolygonLength(), 1000);
    EXPECT_EQ(curve.drawSteps(), 100);
    curve.setPointCount(7);
    EXPECT_EQ(curve.pointCount(), 7);
    EXPECT_EQ(curve.drawSteps(), 100);
}

TEST(BezierCurve, MovingTakesTheControlPointAlong) {
    BezierCurve curve(IPoint(0, 0), IPoint(300, 400), IPoint(600, 0), 40);
    EXPECT_EQ(curve.boundingRect(), IRectangle(-1, -1, 601, 401));
    curve.moveBy(IPoint(-50, 20));
    EXPECT_EQ(curve.firstPoint(), IPoint(-50, 20));
    EXPECT_EQ(curve.controlPoint(), IPoint(250, 420));
    EXPECT_EQ(curve.secondPoint(), IPoint(550, 20));
    EXPECT_EQ(curve.controlPolygonLength(), 1000);
    EXPECT_EQ(curve.drawSteps(), 100);
    EXPECT_EQ(curve.boundingRect(), IRectangle(-51, 19, 551, 421));
}

TEST(BezierCurve, BoundingRectangleHoldsTheControlTriangle) {
    BezierCurve below(IPoint(10, 10), IPoint(50, -90), IPoint(-20, 30), 40);
    EXPECT_EQ(below.boundingRect(), IRectangle(-21, -91, 51, 31));
}

TEST(BezierCurve, ReadCountIsKeptAsGivenAndCloned) {
    for (int n : {0, -5, 1, 7}) {
        BezierCurve curve(IPoint(0, 0), IPoint(100, 200), IPoint(200, 0), n);
        EXPECT_EQ(curve.pointCount(), n);
        curve.select();
        auto copy = curve.clone();
        ASSERT_EQ(classOf(*copy), typeid(BezierCurve));
        auto& c = static_cast<BezierCurve&>(*copy);
        EXPECT_EQ(c.pointCount(), n);
        EXPECT_EQ(c.firstPoint(), IPoint(0, 0));
        EXPECT_EQ(c.controlPoint(), IPoint(100, 200));
        EXPECT_EQ(c.secondPoint(), IPoint(200, 0));
        EXPECT_EQ(c.drawSteps(), curve.drawSteps());
        EXPECT_FALSE(c.isSelected());
    }
}

// A hand-edited curve far longer than any page draws in the bounded steps, and is written as it was read.
TEST(BezierCurve, AHugeCurveDrawsBoundedAndIsWrittenUnchanged) {
    BezierCurve curve(IPoint(0, 0), IPoint(1000000000, 0), IPoint(2000000000, 0), 10);
    EXPECT_EQ(curve.drawSteps(), BezierCurve::kMaxDrawSteps);
    RecordingPresSpace ps;
    curve.draw(&ps);
    EXPECT_LE(ps.primitives().size(), static_cast<std::size_t>(BezierCurve::kMaxDrawSteps) + 2);
    std::ostringstream tex;
    curve.writeTeX(tex, IPoint(0, 0));
    EXPECT_EQ(tex.str(), "\\bezier{10}(0,0)(1000000000,0)(2000000000,0)\n");
}
