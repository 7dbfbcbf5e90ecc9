/*
 * Drives the Gpi-style drawing calls into a RecordingPresSpace, which logs each primitive in
 * device units along with the colour, mix and line type in force. The fixture wires an HPS to the
 * recorder. Each test sets a scale with GpiScale and GpiSetModelTransformMatrix, draws, then
 * checks the log or describe(). rec.clear() empties only the log, so the transform, arc
 * parameters, mix and current position carry over between cases. FIXED values are 16.16, so kOne
 * is 1.0. Model coordinates become device coordinates by truncating toward zero and saturating at
 * the int32 limits, while the current position and text boxes stay in model units.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/PresSpace.h"
#include "platform/core/RecordingPresSpace.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// 39321 / 65536 is 0.59999..., so 2100 model units become 1259.98 and truncate to 1259.
constexpr FIXED kZoom06 = 39321;  // 0.6 as the canvas hands it over
constexpr FIXED kOne = 65536;

using Kind = RecordingPresSpace::Kind;

class PresSpaceTest : public ::testing::Test {
protected:
    // Scales both axes by s about the origin and replaces the whole transform, giving all nine
    // matrix elements.
    void setScale(FIXED s) {
        MATRIXLF m;
        const FIXED factors[2] = {s, s};
        const IPoint centre(0, 0);
        ASSERT_TRUE(GpiScale(hps, &m, TRANSFORM_REPLACE, factors, &centre));
        ASSERT_TRUE(GpiSetModelTransformMatrix(hps, 9, &m, TRANSFORM_REPLACE));
    }
    void moveTo(IPoint p) { ASSERT_TRUE(GpiMove(hps, &p)); }
    void lineTo(IPoint p) { ASSERT_EQ(GpiLine(hps, &p), GPI_OK); }
    void setArc(LONG r) {
        ARCPARAMS a;
        a.lP = r;
        a.lQ = r;
        ASSERT_TRUE(GpiSetArcParams(hps, &a));
    }
    IPoint position() {
        IPoint p;
        EXPECT_TRUE(GpiQueryCurrentPosition(hps, &p));
        return p;
    }
    const std::vector<RecordingPresSpace::Primitive>& log() const { return rec.primitives(); }

    RecordingPresSpace rec;
    // rec is declared before hps, so the recorder exists when the handle takes its address.
    HPS hps{&rec};
};

TEST_F(PresSpaceTest, ModelUnitsScaleToDeviceUnitsTruncatedTowardZero) {
    struct Case {
        FIXED scale;
        IPoint model, device;
    } cases[] = {
        {kOne, {2100, 2970}, {2100, 2970}},
        {kZoom06, {2100, 2970}, {1259, 1781}},  // 1259.98..., not rounded up
        {kZoom06, {-2100, -1}, {-1259, 0}},     // toward zero, not toward minus infinity
        {32768, {2101, 3}, {1050, 1}},
        {19660, {2100, 2970}, {629, 890}},  // 0.3
    };
    for (const auto& c : cases) {
        rec.clear();
        setScale(c.scale);
        moveTo({0, 0});
        lineTo(c.model);
        ASSERT_EQ(log().size(), 1u);
        // points[1] is the line's end in device units: 2970 * 39321 / 65536 = 1781.98 gives 1781.
        EXPECT_EQ(log()[0].points[1], c.device) << "scale " << c.scale << " model " << c.model;
        EXPECT_EQ(position(), c.model) << "the current position stays in model units";
    }
}

// Each primitive records the state in force when it was drawn, not the state at the end.
// describe() leaves out attributes that equal their defaults, so the second line prints without
// any.
TEST_F(PresSpaceTest, PrimitivesCarryTheStateTheyWereDrawnIn) {
    ASSERT_TRUE(GpiSetColor(hps, CLR_BROWN));
    ASSERT_TRUE(GpiSetMix(hps, FM_XOR));
    ASSERT_TRUE(GpiSetLineType(hps, LINETYPE_LONGDASH));
    EXPECT_EQ(GpiQueryColor(hps), CLR_BROWN);
    EXPECT_EQ(GpiQueryMix(hps), FM_XOR);
    EXPECT_EQ(GpiQueryLineType(hps), LINETYPE_LONGDASH);
    moveTo({1, 2});
    lineTo({3, 4});
    ASSERT_TRUE(GpiSetColor(hps, CLR_DEFAULT));
    ASSERT_TRUE(GpiSetMix(hps, FM_DEFAULT));
    ASSERT_TRUE(GpiSetLineType(hps, LINETYPE_DEFAULT));
    lineTo({5, 6});
    ASSERT_EQ(log().size(), 2u) << rec.describe();
    EXPECT_EQ(log()[0].color, CLR_BROWN);
    EXPECT_EQ(log()[0].mix, FM_XOR);
    EXPECT_EQ(log()[0].lineType, LINETYPE_LONGDASH);
    EXPECT_EQ(log()[1].color, CLR_DEFAULT);
    EXPECT_EQ(log()[1].mix, FM_DEFAULT);
    EXPECT_EQ(log()[1].lineType, LINETYPE_DEFAULT);
    EXPECT_EQ(rec.describe(), "line (1, 2) (3, 4) color=14 mix=4 linetype=5\nline (3, 4) (5, 6)\n");
}

// GpiPartialArc first draws a line from the current position to the arc's start, then the arc, and
// leaves the position at the arc's end. The start point is worked out in model units and then
// transformed. In the last case the model start (925, 1000) becomes device 554, not the device
// centre 599 minus the device radius 44, which would give 555. At 45 degrees the 35.35 offset
// truncates to 35 before it is added, so the end x is 100 - 35 = 65.
TEST_F(PresSpaceTest, PartialArcDrawsItsLeadingLineThenTheArcAndEndsAtTheArcsEnd) {
    struct Case {
        FIXED scale;
        LONG radius;
        IPoint from, centre;
        int startDeg;
        IPoint deviceFrom, deviceStart, deviceCentre;
        std::int32_t deviceRadius;
        IPoint end;  // model units
    } cases[] = {
        // An oval's corner: the caller stands on the start already, so the line has length zero.
        {kOne, 75, {1075, 1000}, {1000, 1000}, 0, {1075, 1000}, {1075, 1000}, {1000, 1000}, 75, {1000, 1075}},
        {kOne, 50, {0, 0}, {100, 100}, 90, {0, 0}, {100, 150}, {100, 100}, 50, {50, 100}},
        {kOne, 50, {0, 0}, {100, 100}, 270, {0, 0}, {100, 50}, {100, 100}, 50, {150, 100}},
        // 45 degrees: 35.35 from the centre, truncated toward zero on either side.
        {kOne, 50, {0, 0}, {100, 100}, 45, {0, 0}, {135, 135}, {100, 100}, 50, {65, 135}},
        {kZoom06, 75, {0, 0}, {1000, 1000}, 180, {0, 0}, {554, 599}, {599, 599}, 44, {1000, 925}},
    };
    for (const auto& c : cases) {
        rec.clear();
        setScale(c.scale);
        setArc(c.radius);
        moveTo(c.from);
        // Multiplier 1.0; the start angle and the 90-degree sweep are FIXED degrees.
        ASSERT_EQ(GpiPartialArc(hps, &c.centre, kOne, c.startDeg * kOne, 90 * kOne), GPI_OK);
        SCOPED_TRACE(rec.describe());
        ASSERT_EQ(log().size(), 2u);
        EXPECT_EQ(log()[0].kind, Kind::Line);
        EXPECT_EQ(log()[0].points, (std::vector<IPoint>{c.deviceFrom, c.deviceStart}));
        EXPECT_EQ(log()[1].kind, Kind::Arc);
        EXPECT_EQ(log()[1].points, (std::vector<IPoint>{c.deviceCentre}));
        EXPECT_EQ(log()[1].rx, c.deviceRadius);
        EXPECT_EQ(log()[1].ry, c.deviceRadius);
        EXPECT_EQ(log()[1].startDeg, c.startDeg);
        EXPECT_EQ(log()[1].sweepDeg, 90);
        EXPECT_EQ(position(), c.end);
    }
}

// GpiFullArc draws an ellipse centred on the current position, which it does not move. The radius
// is the arc parameter times the multiplier, then scaled: 40 at half gives 20, and 75 at 0.6 gives
// 44. DRO_FILL sets fill; DRO_OUTLINE does not.
TEST_F(PresSpaceTest, FullArcIsAnEllipseAroundTheCurrentPositionWhichStays) {
    struct Case {
        FIXED scale;
        LONG control, radius;
        FIXED multiplier;
        std::int32_t deviceRadius;
        bool fill;
    } cases[] = {
        {kOne, DRO_OUTLINE, 40, kOne, 40, false},     {kOne, DRO_FILL, 40, kOne, 40, true},
        {kOne, DRO_OUTLINE, 0, kOne, 0, false},       {kZoom06, DRO_FILL, 75, kOne, 44, true},
        {kOne, DRO_OUTLINE, 40, kOne / 2, 20, false},
    };
    for (const auto& c : cases) {
        rec.clear();
        setScale(c.scale);
        setArc(c.radius);
        moveTo({1000, 1000});
        ASSERT_EQ(GpiFullArc(hps, c.control, c.multiplier), GPI_OK);
        ASSERT_EQ(log().size(), 1u);
        const auto& e = log()[0];
        EXPECT_EQ(e.kind, Kind::Ellipse);
        EXPECT_EQ(e.points[0], rec.toDevice({1000, 1000}));
        EXPECT_EQ(e.rx, c.deviceRadius);
        EXPECT_EQ(e.ry, c.deviceRadius);
        EXPECT_EQ(e.fill, c.fill);
        EXPECT_EQ(position(), IPoint(1000, 1000));
    }
}

// Between GpiBeginArea and GpiEndArea, lines are collected instead of drawn. The end emits one
// polygon with the mix in force, here FM_INVERT set before the first clear.
TEST_F(PresSpaceTest, AnAreaBracketGivesOnePolygonAndNoLines) {
    ASSERT_TRUE(GpiSetMix(hps, FM_INVERT));
    moveTo({0, 0});
    lineTo({100, 100});
    rec.clear();
    const IPoint head[4] = {{100, 100}, {87, 84}, {80, 97}, {100, 100}};
    ASSERT_TRUE(GpiBeginArea(hps, BA_NOBOUNDARY | BA_ALTERNATE));
    ASSERT_EQ(GpiPolyLine(hps, 4, head), GPI_OK);
    EXPECT_TRUE(log().empty()) << "nothing is drawn before the area ends";
    ASSERT_EQ(GpiEndArea(hps), GPI_OK);
    ASSERT_EQ(log().size(), 1u) << rec.describe();
    EXPECT_EQ(log()[0].kind, Kind::Polygon);
    EXPECT_EQ(log()[0].points, (std::vector<IPoint>{{100, 100}, {87, 84}, {80, 97}, {100, 100}}));
    EXPECT_EQ(log()[0].mix, FM_INVERT);

    // After the area, lines draw again; with a boundary the outline follows the fill.
    rec.clear();
    lineTo({0, 0});
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].kind, Kind::Line);
    rec.clear();
    // With BA_BOUNDARY the polygon comes first, then one line per edge, including the closing edge
    // from (0, 10) back to the start (0, 0).
    ASSERT_TRUE(GpiBeginArea(hps, BA_BOUNDARY));
    lineTo({10, 0});
    lineTo({0, 10});
    ASSERT_EQ(GpiEndArea(hps), GPI_OK);
    EXPECT_EQ(rec.describe(),
              "polygon (0, 0) (10, 0) (0, 10) mix=12\n"
              "line (0, 0) (10, 0) mix=12\nline (10, 0) (0, 10) mix=12\nline (0, 10) (0, 0) mix=12\n");
}

// At 0.6 the current position (100, 200) becomes (59, 119) and the corner (2100, 50) becomes
// (1259, 29). No box call moves the position.
TEST_F(PresSpaceTest, BoxRunsFromTheCurrentPositionToTheCornerAndLeavesThePositionAlone) {
    setScale(kZoom06);
    moveTo({100, 200});
    const IPoint corner(2100, 50);
    ASSERT_EQ(GpiBox(hps, DRO_OUTLINE, &corner, 0, 0), GPI_OK);
    ASSERT_EQ(GpiBox(hps, DRO_FILL, &corner, 0, 0), GPI_OK);
    ASSERT_EQ(GpiBox(hps, DRO_OUTLINEFILL, &corner, 0, 0), GPI_OK);
    EXPECT_EQ(
        rec.describe(),
        "box (59, 119) (1259, 29) outline\nbox (59, 119) (1259, 29) fill\nbox (59, 119) (1259, 29) fill\n");
    EXPECT_EQ(position(), IPoint(100, 200));
}

// Every scale, from about 0.1 up to 4, must give the same box.
TEST_F(PresSpaceTest, TextBoxIsMeasuredInModelUnitsWhateverTheTransform) {
    // The box of "abc" at the font's size in units: width 30, 20 above and 5 below the baseline. A box
    // measured in device units and divided back would grow at scale 0.5 and round at 0.6.
    for (const FIXED scale : {kOne, FIXED{32768}, kZoom06, FIXED{6553}, FIXED{4 * kOne}}) {
        setScale(scale);
        IPoint box[TXTBOX_COUNT];
        ASSERT_TRUE(GpiQueryTextBox(hps, 3, "abc", TXTBOX_COUNT, box));
        EXPECT_EQ(box[TXTBOX_TOPLEFT], IPoint(0, 20)) << scale;
        EXPECT_EQ(box[TXTBOX_BOTTOMLEFT], IPoint(0, -5)) << scale;
        EXPECT_EQ(box[TXTBOX_TOPRIGHT], IPoint(30, 20)) << scale;
        EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT], IPoint(30, -5)) << scale;
        EXPECT_EQ(box[TXTBOX_CONCAT], IPoint(30, 0)) << scale;
    }

    // Only `count` points are written.
    setScale(kOne);
    IPoint two[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
    // With a count of 2 only the first two points are written; the sentinel in the third shows
    // nothing more is touched.
    ASSERT_TRUE(GpiQueryTextBox(hps, 3, "abc", 2, two));
    EXPECT_EQ(two[1], IPoint(0, -5));
    EXPECT_EQ(two[2], IPoint(-1, -1));
}

// At scale 0.5 the start (100, 100) draws at device (50, 50). Only the first 5 characters are
// drawn, and the position advances by 5 * 10 = 50 model units.
TEST_F(PresSpaceTest, CharStringAtDrawsOnTheBaselineAndMovesToTheConcatPoint) {
    setScale(32768);
    const IPoint at(100, 100);
    ASSERT_EQ(GpiCharStringAt(hps, &at, 5, "Hello, world"), GPI_OK);
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].kind, Kind::Text);
    EXPECT_EQ(log()[0].points[0], IPoint(50, 50));
    EXPECT_EQ(log()[0].text, IString("Hello"));
    EXPECT_EQ(position(), IPoint(150, 100)) << "5 characters of 10 units, at any scale";
}

// Reports the sizes the base asks a surface to draw and to measure in.
class PixelSizeProbe : public RecordingPresSpace {
public:
    std::int32_t lastPixelSize = 0;
    std::int32_t lastUnitSize = 0;

protected:
    // Records the pixel size the base hands the surface for drawing, then draws as usual.
    void devText(const IPoint& at, const IString& text) override {
        lastPixelSize = fontPixelSize();
        RecordingPresSpace::devText(at, text);
    }
    // Records the size in units the base asks a text to be measured in.
    DeviceTextBox unitTextBox(const IString& text, std::int32_t unitSize) override {
        lastUnitSize = unitSize;
        return RecordingPresSpace::unitTextBox(text, unitSize);
    }
};

// 23 points become 30 units and 8 points become 10, whatever the scale. Pixels are units times the
// scale, truncated: 30 * 32768 / 65536 = 15. Both sizes are at least 1: 0 points give 1 unit, and
// 30 units at scale 100/65536 give 1 pixel instead of 0.
TEST(PresSpaceFont, PointsBecomeUnitsForMeasuringAndPixelsThroughTheScaleForDrawing) {
    struct Case {
        int points;
        FIXED scale;
        std::int32_t units, pixels;
    } cases[] = {
        {23, kOne, 30, 30},     // 30 units, 3 mm on the page
        {23, kZoom06, 30, 17},  // 30 * 0.59999 = 17.9997
        {23, 32768, 30, 15},   {8, kOne, 10, 10}, {23, 100, 30, 1}, {0, kOne, 1, 1},
    };
    for (const auto& c : cases) {
        PixelSizeProbe probe;
        probe.setFont("Times New Roman", c.points);
        MATRIXLF m;
        m.fxM11 = m.fxM22 = c.scale;
        ASSERT_TRUE(GpiSetModelTransformMatrix(&probe, 9, &m, TRANSFORM_REPLACE));
        const IPoint at(0, 0);
        ASSERT_EQ(GpiCharStringAt(&probe, &at, 1, "x"), GPI_OK);
        EXPECT_EQ(probe.lastPixelSize, c.pixels) << c.points << " pt at scale " << c.scale;
        EXPECT_EQ(probe.lastUnitSize, c.units) << c.points << " pt at scale " << c.scale;
    }
}

TEST_F(PresSpaceTest, TransformMatrixIsReplacedAndQueriedElementByElement) {
    MATRIXLF m;
    const FIXED factors[2] = {32768, 16384};
    const IPoint centre(100, 8);
    // Scales x by 0.5 and y by 0.25 about (100, 8). The returned matrix holds only the diagonal
    // factors; the off-diagonal elements are 0.
    ASSERT_TRUE(GpiScale(hps, &m, TRANSFORM_REPLACE, factors, &centre));
    EXPECT_EQ(m.fxM11, 32768);
    EXPECT_EQ(m.fxM22, 16384);
    EXPECT_EQ(m.fxM12, 0);
    EXPECT_EQ(m.fxM21, 0);
    ASSERT_TRUE(GpiSetModelTransformMatrix(hps, 9, &m, TRANSFORM_REPLACE));
    EXPECT_EQ(rec.toDevice(centre), centre) << "scaling about a centre keeps the centre in place";

    MATRIXLF q;
    // 77 is a sentinel: a query of 6 elements must leave lM31 alone.
    q.lM31 = 77;
    ASSERT_TRUE(GpiQueryModelTransformMatrix(hps, 6, &q));
    EXPECT_EQ(q.fxM11, 32768);
    EXPECT_EQ(q.fxM22, 16384);
    EXPECT_EQ(q.lM31, 77) << "elements past the count are not written";

    MATRIXLF other;
    other.fxM11 = 1;
    // Any option other than TRANSFORM_REPLACE, or a count above 9, is refused.
    EXPECT_FALSE(GpiSetModelTransformMatrix(hps, 9, &other, 1)) << "only replacing is supported";
    EXPECT_FALSE(GpiSetModelTransformMatrix(hps, 10, &other, TRANSFORM_REPLACE));
    ASSERT_TRUE(GpiQueryModelTransformMatrix(hps, 9, &q));
    EXPECT_EQ(q.fxM11, 32768) << "a refused matrix leaves the transform as it was";
}

// The rectangle is filled in device pixels, ignoring both the 0.6 scale and the XOR mix. The
// second rectangle has zero width (x from 10 to 10) and draws nothing.
TEST_F(PresSpaceTest, WinFillRectWorksInDevicePixelsWhateverTheTransformAndMix) {
    setScale(kZoom06);
    ASSERT_TRUE(GpiSetMix(hps, FM_XOR));
    const IRectangle r(10, 20, 300, 400), empty(10, 20, 10, 400);
    ASSERT_TRUE(WinFillRect(hps, &r, CLR_WHITE));
    ASSERT_TRUE(WinFillRect(hps, &empty, CLR_WHITE));
    EXPECT_EQ(rec.describe(), "fillrect (10, 20) (300, 400) color=-2\n");
}

// A default-constructed HPS has no surface, so every call returns its failure value.
TEST(PresSpaceNullHandle, EveryCallFailsAndDoesNothing) {
    HPS none;
    IPoint p(1, 2);
    ARCPARAMS a;
    MATRIXLF m;
    const FIXED f[2] = {kOne, kOne};
    IRectangle r(0, 0, 5, 5);
    IPoint box[TXTBOX_COUNT];
    EXPECT_FALSE(GpiMove(none, &p));
    EXPECT_EQ(GpiLine(none, &p), GPI_ERROR);
    EXPECT_EQ(GpiPolyLine(none, 1, &p), GPI_ERROR);
    EXPECT_EQ(GpiBox(none, DRO_OUTLINE, &p, 0, 0), GPI_ERROR);
    EXPECT_FALSE(GpiBeginArea(none, 0));
    EXPECT_EQ(GpiEndArea(none), GPI_ERROR);
    EXPECT_FALSE(GpiSetArcParams(none, &a));
    EXPECT_FALSE(GpiQueryArcParams(none, &a));
    EXPECT_EQ(GpiFullArc(none, DRO_FILL, kOne), GPI_ERROR);
    EXPECT_EQ(GpiPartialArc(none, &p, kOne, 0, 90 * kOne), GPI_ERROR);
    EXPECT_FALSE(GpiQueryTextBox(none, 1, "x", TXTBOX_COUNT, box));
    EXPECT_EQ(GpiCharStringAt(none, &p, 1, "x"), GPI_ERROR);
    EXPECT_FALSE(GpiSetColor(none, CLR_RED));
    EXPECT_EQ(GpiQueryColor(none), GPI_ERROR);
    EXPECT_FALSE(GpiSetMix(none, FM_XOR));
    EXPECT_EQ(GpiQueryMix(none), GPI_ERROR);
    EXPECT_FALSE(GpiSetLineType(none, LINETYPE_LONGDASH));
    EXPECT_EQ(GpiQueryLineType(none), GPI_ERROR);
    EXPECT_FALSE(GpiQueryCurrentPosition(none, &p));
    EXPECT_FALSE(GpiScale(none, &m, TRANSFORM_REPLACE, f, &p));
    EXPECT_FALSE(GpiSetModelTransformMatrix(none, 9, &m, TRANSFORM_REPLACE));
    EXPECT_FALSE(GpiQueryModelTransformMatrix(none, 9, &m));
    EXPECT_FALSE(WinFillRect(none, &r, CLR_WHITE));
    EXPECT_EQ(p, IPoint(1, 2)) << "a failed query leaves its output alone";
}

// Null output or point arguments are refused before anything reaches the log.
TEST_F(PresSpaceTest, MissingArgumentsFailWithoutDrawing) {
    EXPECT_FALSE(GpiMove(hps, nullptr));
    EXPECT_EQ(GpiLine(hps, nullptr), GPI_ERROR);
    EXPECT_EQ(GpiPolyLine(hps, 2, nullptr), GPI_ERROR);
    EXPECT_EQ(GpiBox(hps, DRO_FILL, nullptr, 0, 0), GPI_ERROR);
    EXPECT_EQ(GpiCharStringAt(hps, nullptr, 1, "x"), GPI_ERROR);
    EXPECT_FALSE(GpiQueryTextBox(hps, 1, "x", TXTBOX_COUNT, nullptr));
    EXPECT_FALSE(WinFillRect(hps, nullptr, CLR_WHITE));
    EXPECT_TRUE(log().empty()) << rec.describe();
}

// At scale 2, kMax - 1 doubles past the top and clamps to kMax, and kMin + 1 clamps to kMin.
TEST_F(PresSpaceTest, CoordinatesNearTheLimitsSaturateUnderAnEnlargingScale) {
    setScale(2 * kOne);
    moveTo({kMax - 1, kMin + 1});
    lineTo({kMin, kMax});
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].points, (std::vector<IPoint>{{kMax, kMin}, {kMin, kMax}}));

    rec.clear();
    setArc(kMax);
    // The radius kMax times 255 saturates to kMax, and the centre is the current position left by
    // the previous lineTo.
    ASSERT_EQ(GpiFullArc(hps, DRO_OUTLINE, 255 * kOne), GPI_OK);
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].rx, kMax);
    EXPECT_EQ(log()[0].points[0], IPoint(kMin, kMax));

    // The arc's start lies beyond the range in model units as well.
    rec.clear();
    const IPoint centre(kMax - 5, kMin + 5);
    ASSERT_EQ(GpiPartialArc(hps, &centre, kOne, 0, 180 * kOne), GPI_OK);
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[0].points[1], IPoint(kMax, kMin));
    // The arc starts at angle 0, kMax to the right of the centre, so its device start saturates.
    // It ends at 180 degrees, at kMax - 5 - kMax = -5, which fits in range.
    EXPECT_EQ(position(), IPoint(-5, kMin + 5));

    const IPoint far(kMax, kMax);
    ASSERT_EQ(GpiCharStringAt(hps, &far, 3, "abc"), GPI_OK);
    EXPECT_EQ(position(), IPoint(kMax, kMax)) << "the concat point saturates as well";

    // A scale of the largest magnitude leaves text boxes as they are: they are measured in units.
    setScale(kMin);
    IPoint box[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(hps, 3, "abc", TXTBOX_COUNT, box));
    EXPECT_EQ(box[TXTBOX_TOPRIGHT], IPoint(30, 20));
}

}  // namespace
