/*
 * Tests the oval classes: how setPoints places the centre and, in the partial classes, picks the
 * part from the drag direction; how the value constructor derives the second point; and which
 * bounding rectangle and which drawn primitives each part string gives. Drawing is checked through
 * drawn(), whose primitive list is compared in full or filtered to arcs. Clones must keep the
 * dynamic class and values while dropping the selection.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "Recorded.h"
#include "model/HalfOvalLR.h"
#include "model/HalfOvalTB.h"
#include "model/OvalObject.h"
#include "model/QuarterOval.h"

namespace {

// One drag starting at the centre (1000, 1000): the second point, and the part each partial class
// must report for it.
struct DragCase {
    IPoint second;
    const char* quarter;
    const char* halfLR;
    const char* halfTB;
};

}  // namespace

TEST(OvalObject, PartialOvalsTakeTheSideTheyWereDraggedTo) {
    // Larger y is the top, so (960, 1030) is left and up, giving quarter tl, half l and half t. A
    // coordinate equal to the centre's counts as right or top, so (1000, 1000) gives tr, r and t.
    const DragCase cases[] = {
        {{960, 1030}, "tl", "l", "t"},  {{1040, 1030}, "tr", "r", "t"}, {{1040, 970}, "br", "r", "b"},
        {{960, 970}, "bl", "l", "b"},   {{1000, 1030}, "tr", "r", "t"}, {{960, 1000}, "tl", "l", "t"},
        {{1000, 1000}, "tr", "r", "t"},
    };
    for (const DragCase& c : cases) {
        QuarterOval quarter;
        HalfOvalLR halfLR;
        HalfOvalTB halfTB;
        OvalObject whole;
        for (OvalObject* oval : {static_cast<OvalObject*>(&quarter), static_cast<OvalObject*>(&halfLR),
                                 static_cast<OvalObject*>(&halfTB), &whole}) {
            oval->setPoints(IPoint(1000, 1000), c.second);
            EXPECT_EQ(oval->center(), IPoint(1000, 1000));
            // Width and height are twice the offsets of the second point: (960, 1030) gives 80 by
            // 60.
            EXPECT_EQ(oval->width(), 2 * std::abs(c.second.x() - 1000)) << c.second;
            EXPECT_EQ(oval->height(), 2 * std::abs(c.second.y() - 1000)) << c.second;
        }
        EXPECT_EQ(quarter.part(), c.quarter) << c.second;
        EXPECT_EQ(halfLR.part(), c.halfLR) << c.second;
        EXPECT_EQ(halfTB.part(), c.halfTB) << c.second;
        EXPECT_EQ(whole.part(), "") << c.second;
    }
}

TEST(OvalObject, ValueConstructorDerivesThePointsWithoutRecalc) {
    struct Case {
        int width, height;
        const char* part;
        IPoint second;
    } cases[] = {
        {200, 100, "t", {600, 550}},  {200, 100, "bl", {400, 450}}, {200, 100, "", {600, 550}},
        {200, 100, "lt", {400, 550}}, {21, 10, "", {510, 505}},     {-40, 20, "r", {480, 510}},
    };
    // The second point is the centre plus half the width and half the height, negated along x for
    // l and along y for b; halving truncates and keeps the sign, so 21 gives 510 and -40 with r
    // gives 500 - 20 = 480, while width() still returns the value as given.
    for (const Case& c : cases) {
        OvalObject oval(IPoint(500, 500), c.width, c.height, c.part);
        EXPECT_EQ(oval.firstPoint(), IPoint(500, 500)) << c.part;
        EXPECT_EQ(oval.secondPoint(), c.second) << c.width << ' ' << c.part;
        EXPECT_EQ(oval.width(), c.width);
        EXPECT_EQ(oval.part(), c.part);
    }
    // An odd width stays until the points next change.
    OvalObject odd(IPoint(0, 0), 21, 10, "");
    EXPECT_EQ(odd.width(), 21);
    // moveBy recomputes the width from the points: the second point lies 10 from the centre, so 21
    // becomes 2 · 10 = 20.
    odd.moveBy(IPoint(5, 5));
    EXPECT_EQ(odd.width(), 20);
    EXPECT_EQ(odd.center(), IPoint(5, 5));
    // A read part stays with an OvalObject whatever the drag direction.
    OvalObject half(IPoint(0, 0), 200, 100, "t");
    // The width is recomputed from the new point: 2 · |-10| = 20.
    half.setSecondPoint(IPoint(-10, -10));
    EXPECT_EQ(half.part(), "t");
    EXPECT_EQ(half.width(), 20);
}

TEST(OvalObject, BoundingRectangleTestsSingleLetters) {
    struct Case {
        const char* part;
        IRectangle bounds;
    } cases[] = {
        {"", {399, 449, 601, 551}},    {"t", {399, 499, 601, 551}},  {"b", {399, 449, 601, 501}},
        {"l", {399, 449, 501, 551}},   {"r", {499, 449, 601, 551}},  {"tl", {399, 499, 501, 551}},
        {"lt", {399, 499, 501, 551}},  {"br", {499, 449, 601, 501}}, {"tr", {499, 499, 601, 551}},
        {"xyz", {399, 449, 601, 551}},
    };
    for (const Case& c : cases) {
        // The full rectangle is the oval's extent grown by one, (399, 449, 601, 551) for 200 by
        // 100 at (500, 500); each letter present moves the opposite side to one unit beyond the
        // centre, so t sets the bottom to 499 and l the right to 501. Letters are read one by one,
        // so lt equals tl and unknown letters change nothing.
        OvalObject oval(IPoint(500, 500), 200, 100, c.part);
        EXPECT_EQ(oval.boundingRect(), c.bounds) << '"' << c.part << '"';
    }
}

// Which quarters are drawn, in which order, told by the start angles of their corner arcs.
TEST(OvalObject, DrawComparesWholePartStrings) {
    struct Case {
        const char* part;
        std::vector<double> arcs;
    } cases[] = {
        {"bl", {180}},
        {"br", {270}},
        {"tl", {90}},
        {"tr", {0}},
        {"t", {90, 0}},
        {"b", {180, 270}},
        {"l", {90, 180}},
        {"r", {0, 270}},
        {"", {0, 90, 270, 180}},
        {"lt", {0, 90, 270, 180}},
        {"T", {0, 90, 270, 180}},
    };
    for (const Case& c : cases) {
        // Unlike boundingRect, draw matches the whole string, so lt and T fall back to all four
        // quarters, in the order 0, 90, 270, 180.
        OvalObject oval(IPoint(0, 0), 400, 300, c.part);
        std::vector<double> arcs;
        for (const Primitive& p : drawn(oval))
            if (p.kind == PrimitiveKind::Arc) arcs.push_back(p.startDeg);
        EXPECT_EQ(arcs, c.arcs) << '"' << c.part << '"';
    }
}

TEST(OvalObject, QuarterIsEdgeArcEdgeWithTheRadiusCappedAt75) {
    // 400 x 300: radius 150 capped to 75, straight half-edges of 125 and 75.
    OvalObject topRight(IPoint(0, 0), 400, 300, "tr");
    // Each quarter draws its horizontal half-edge from the axis, a zero-length line at the arc's
    // start, the 90-degree arc from the quarter's start angle, then its vertical half-edge; here
    // the arc of radius 75 centred at (125, 75) starts at 0 degrees, at (200, 75).
    EXPECT_EQ(drawn(topRight), (std::vector<Primitive>{
                                   linePrim({0, 150}, {125, 150}),
                                   linePrim({200, 75}, {200, 75}),  // to the arc's start: length 0
                                   arcPrim({125, 75}, 75, 0, 90),
                                   linePrim({200, 0}, {200, 75}),
                               }));
    OvalObject bottomLeft(IPoint(1000, 1000), 400, 300, "bl");
    EXPECT_EQ(drawn(bottomLeft), (std::vector<Primitive>{
                                     linePrim({1000, 850}, {875, 850}),
                                     linePrim({800, 925}, {800, 925}),
                                     arcPrim({875, 925}, 75, 180, 90),
                                     linePrim({800, 1000}, {800, 925}),
                                 }));
    // The two quarters whose arc leaves from the horizontal edge.
    OvalObject topLeft(IPoint(0, 0), 400, 300, "tl");
    // Starting at 90 degrees, the arc begins at (-125, 150), the end of the horizontal edge, so
    // the zero-length line sits there.
    EXPECT_EQ(drawn(topLeft), (std::vector<Primitive>{
                                  linePrim({0, 150}, {-125, 150}),
                                  linePrim({-125, 150}, {-125, 150}),
                                  arcPrim({-125, 75}, 75, 90, 90),
                                  linePrim({-200, 0}, {-200, 75}),
                              }));
    OvalObject bottomRight(IPoint(0, 0), 400, 300, "br");
    EXPECT_EQ(drawn(bottomRight), (std::vector<Primitive>{
                                      linePrim({0, -150}, {125, -150}),
                                      linePrim({125, -150}, {125, -150}),
                                      arcPrim({125, -75}, 75, 270, 90),
                                      linePrim({200, 0}, {200, -75}),
                                  }));
}

TEST(OvalObject, SmallOvalsHaveShortOrNoStraightEdges) {
    // 40 x 10: radius 5, vertical half-edges of length 0.
    OvalObject flat(IPoint(0, 0), 40, 10, "tr");
    // The radius is the smallest of half-width, half-height and 75: min(20, 5, 75) = 5, leaving
    // horizontal half-edges of 20 - 5 = 15 and vertical ones of 5 - 5 = 0.
    EXPECT_EQ(drawn(flat), (std::vector<Primitive>{
                               linePrim({0, 5}, {15, 5}),
                               linePrim({20, 0}, {20, 0}),
                               arcPrim({15, 0}, 5, 0, 90),
                               linePrim({20, 0}, {20, 0}),
                           }));
    OvalObject line(IPoint(0, 0), 0, 100, "tr");
    const auto primitives = drawn(line);
    ASSERT_EQ(primitives.size(), 4u);
    // Zero width gives radius min(0, 50, 75) = 0; the degenerate arc still comes third, centred at
    // (0, 50 - 0).
    EXPECT_EQ(primitives[2], arcPrim({0, 50}, 0, 0, 90));
}

TEST(OvalObject, CloneKeepsClassAndFields) {
    std::unique_ptr<OvalObject> ovals[] = {
        std::make_unique<OvalObject>(IPoint(1, 2), 21, 11, "lt"),
        std::make_unique<HalfOvalLR>(IPoint(1, 2), 200, 100, "t"),
        std::make_unique<HalfOvalTB>(IPoint(1, 2), 200, 100, "b"),
        std::make_unique<QuarterOval>(IPoint(1, 2), 200, 100, "br"),
    };
    for (auto& oval : ovals) {
        // Each original is selected first, so the last check shows the clone starts unselected.
        oval->select();
        auto copy = oval->clone();
        ASSERT_EQ(classOf(*copy), classOf(*oval));
        auto& c = static_cast<OvalObject&>(*copy);
        EXPECT_EQ(c.center(), oval->center());
        EXPECT_EQ(c.width(), oval->width());
        EXPECT_EQ(c.height(), oval->height());
        EXPECT_EQ(c.part(), oval->part());
        EXPECT_FALSE(c.isSelected());
    }
}
