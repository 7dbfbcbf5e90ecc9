/*
 * Tests the slope tables and how LineObject and VectorObject snap a pointer to the nearest stored
 * slope. The line table holds coprime pairs with components up to 6, and the vector table holds
 * those up to 4, followed by vertical filler entries. setPoints and setSecondPoint snap the end
 * from the start, and setFirstPoint snaps the start onto a slope through a fixed end. The value
 * constructor keeps any slope as read, and the end is derived as len * b / a, truncated. Drawing,
 * arrowhead corners, moving and cloning are checked on the resulting points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <typeinfo>

#include "Recorded.h"
#include "model/LineObject.h"
#include "model/VectorObject.h"

namespace {

// Each table holds every coprime pair of its range once, ratios rounded to two decimals, vertical 9.0.
void expectSlopesOfRange(const SlopeTable& table, int maxComponent, std::size_t distinct) {
    // Only the first distinct entries are checked; anything after them is tested separately.
    for (std::size_t i = 0; i < distinct; ++i) {
        const SlopeEntry& e = table[i];
        EXPECT_EQ(std::gcd(e.x, e.y), 1) << i;
        EXPECT_LE(e.x, maxComponent) << i;
        EXPECT_LE(e.y, maxComponent) << i;
        // The ratio is y / x rounded to two decimals, with 9.0 standing for vertical.
        const double expected = e.x == 0 ? 9.0 : std::round(100.0 * e.y / e.x) / 100.0;
        EXPECT_EQ(e.ratio, expected) << i << ": (" << e.x << ',' << e.y << ')';
        // A pairwise scan for duplicates, quadratic but over at most 25 entries.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(table[j].x == e.x && table[j].y == e.y) << "duplicate at " << i;
    }
}

}  // namespace

TEST(SlopeTables, HoldTheCoprimePairsWithStoredRatios) {
    expectSlopesOfRange(lineSlopeTable, 6, 25);
    expectSlopesOfRange(vectorSlopeTable, 4, 13);
    // The entries past the 13 distinct ones are all the vertical pair (0, 1).
    for (std::size_t i = 13; i < vectorSlopeTable.size(); ++i) {
        EXPECT_EQ(vectorSlopeTable[i].x, 0);
        EXPECT_EQ(vectorSlopeTable[i].y, 1);
        EXPECT_EQ(vectorSlopeTable[i].ratio, 9.0);
    }
    // The stored two-decimal values, not the exact quotients.
    EXPECT_EQ(lineSlopeTable[11].ratio, 0.33);
    EXPECT_EQ(lineSlopeTable[14].ratio, 1.67);
    EXPECT_EQ(lineSlopeTable[23].ratio, 0.17);
    EXPECT_EQ(vectorSlopeTable[9].ratio, 0.67);
    // Order matters on ties: the vertical entry comes first in both.
    EXPECT_EQ(lineSlopeTable[0].x, 0);
    EXPECT_EQ(vectorSlopeTable[0].x, 0);
}

// From the first point (0, 0), so the pointer is the pointer vector and the end is the new p2.
TEST(LineSnapping, SetPointsSnapsTheEndToTheNearestSlope) {
    struct Case {
        bool vector;
        IPoint pointer;
        int slopeX, slopeY, length;
        IPoint end;
    } cases[] = {
        {false, {0, 0}, 0, 1, 0, {0, 0}},  // the first click
        {true, {0, 0}, 0, 1, 0, {0, 0}},
        {false, {0, -40}, 0, -1, 40, {0, -40}},  // straight down
        {false, {2, 15}, 0, 1, 15, {0, 15}},     // 7.5: tie between 6 and 9, vertical wins
        {true, {2, 15}, 0, 1, 15, {0, 15}},
        {true, {2, 13}, 0, 1, 13, {0, 13}},  // 6.5: tie between 4 and 9 for vectors
        {false, {2, 13}, 1, 6, 2, {2, 12}},
        {false, {500, 183}, 5, 2, 500, {500, 200}},  // the stored 0.33 is farther than 0.4
        {true, {500, 183}, 3, 1, 500, {500, 166}},   // no (5,2) for vectors
        {false, {100, 590}, 1, 6, 100, {100, 600}},  // end keeps the pointer's x
        {true, {100, 590}, 1, 4, 100, {100, 400}},
        {true, {100, 700}, 0, 1, 700, {0, 700}},
        {false, {100, 700}, 1, 6, 100, {100, 600}},
        {false, {-100, -50}, -2, -1, 100, {-100, -50}},
        {true, {-100, -50}, -2, -1, 100, {-100, -50}},
        {false, {100, 68}, 3, 2, 100, {100, 66}},  // 66.67 truncated, not rounded
        {false, {-100, 68}, -3, 2, 100, {-100, 66}},
        {false, {-300, 100}, -3, 1, 300, {-300, 100}},
        {false, {7, 0}, 1, 0, 7, {7, 0}},
        {false, {-7, 0}, -1, 0, 7, {-7, 0}},
        {false, {-20, -30}, -2, -3, 20, {-20, -30}},
    };
    // A VectorObject binds to a LineObject reference, so both kinds run through the same checks.
    for (const Case& c : cases) {
        LineObject line;
        VectorObject vector;
        LineObject& object = c.vector ? vector : line;
        // The length is |x| of the pointer for a sloped result and |y| for a vertical one, and the
        // pointer's signs go into the slope.
        object.setPoints(IPoint(0, 0), c.pointer);
        const char* what = c.vector ? "vector" : "line";
        EXPECT_EQ(object.slopeX(), c.slopeX) << what << ' ' << c.pointer;
        EXPECT_EQ(object.slopeY(), c.slopeY) << what << ' ' << c.pointer;
        EXPECT_EQ(object.lineLength(), c.length) << what << ' ' << c.pointer;
        EXPECT_EQ(object.firstPoint(), IPoint(0, 0)) << what << ' ' << c.pointer;
        EXPECT_EQ(object.secondPoint(), c.end) << what << ' ' << c.pointer;
    }
}

TEST(LineSnapping, SetSecondPointSnapsFromTheFirstPoint) {
    LineObject line;
    line.setPoints(IPoint(10, 10), IPoint(10, 10));
    // The offset is (500, 183) from (10, 10), which snaps to (5, 2) as in the table above, so the
    // end is (10 + 500, 10 + 200).
    line.setSecondPoint(IPoint(510, 193));
    EXPECT_EQ(line.firstPoint(), IPoint(10, 10));
    EXPECT_EQ(line.secondPoint(), IPoint(510, 210));
    EXPECT_EQ(line.slopeX(), 5);
    EXPECT_EQ(line.slopeY(), 2);
}

TEST(LineSnapping, SetFirstPointMovesTheStartOntoTheSlopeThroughTheEnd) {
    struct Case {
        IPoint pointer;
        IPoint start;
        int slopeX, slopeY, length;
    } cases[] = {
        {{-100, -48}, {-100, -50}, 2, 1, 100},  // start keeps its x
        {{5, -100}, {0, -100}, 0, 1, 100},      // vertical: (end.x, start.y)
        {{130, 5}, {130, 0}, -1, 0, 130},       // horizontal from the right
    };
    for (const Case& c : cases) {
        LineObject line;
        line.setPoints(IPoint(0, 0), IPoint(0, 0));
        // The end stays at (0, 0) and the pointer's offset to it is snapped. For (-100, -48) the
        // ratio 0.48 snaps to (2, 1), and the start's y becomes 0 - 100 / 2 = -50.
        line.setFirstPoint(c.pointer);
        EXPECT_EQ(line.secondPoint(), IPoint(0, 0)) << c.pointer;
        EXPECT_EQ(line.firstPoint(), c.start) << c.pointer;
        EXPECT_EQ(line.slopeX(), c.slopeX) << c.pointer;
        EXPECT_EQ(line.slopeY(), c.slopeY) << c.pointer;
        EXPECT_EQ(line.lineLength(), c.length) << c.pointer;
    }
}

TEST(LineObject, ValueConstructorKeepsTheSlopeAsRead) {
    struct Case {
        IPoint start;
        int a, b, len;
        IPoint end;
    } cases[] = {
        {{10, 20}, 7, 3, 100, {110, 62}},  // not a table slope; 42.86 truncated
        {{0, 0}, -2, -1, 100, {-100, -50}}, {{0, 0}, 0, -1, 40, {0, -40}},  {{0, 0}, 0, 1, 0, {0, 0}},
        {{5, 5}, 3, -2, 100, {105, -61}},   {{0, 0}, 1, 1, -50, {-50, 50}},  // a negative length from a file
                                                                             // runs backwards in x only
    };
    for (const Case& c : cases) {
        // For (5, 5) with slope (3, -2) and length 100, y is 5 + (-200 / 3) = 5 - 66 = -61,
        // truncated toward zero.
        LineObject line(c.start, c.a, c.b, c.len);
        EXPECT_EQ(line.firstPoint(), c.start);
        EXPECT_EQ(line.secondPoint(), c.end) << c.a << ',' << c.b << ' ' << c.len;
        EXPECT_EQ(line.slopeX(), c.a);
        EXPECT_EQ(line.slopeY(), c.b);
        EXPECT_EQ(line.lineLength(), c.len);
    }
    // The same slope and length give the same end as a line, 300 / 7 = 42.
    VectorObject vector(IPoint(0, 0), 7, 3, 100);
    EXPECT_EQ(vector.secondPoint(), IPoint(100, 42));
    // Each kind answers the address of one shared table.
    EXPECT_EQ(&vector.slopeTable(), &vectorSlopeTable);
    EXPECT_EQ(&LineObject().slopeTable(), &lineSlopeTable);
}

TEST(LineObject, MovingKeepsSlopeAndLength) {
    LineObject line;
    line.setPoints(IPoint(0, 0), IPoint(500, 183));
    line.moveBy(IPoint(-30, 40));
    EXPECT_EQ(line.firstPoint(), IPoint(-30, 40));
    // With slope (5, 2) and length 500, the end stays 500 right and 200 up of the moved start.
    EXPECT_EQ(line.secondPoint(), IPoint(470, 240));
    EXPECT_EQ(line.slopeX(), 5);
    EXPECT_EQ(line.slopeY(), 2);
    EXPECT_EQ(line.lineLength(), 500);
    // As for boxes, the bounds grow by 2 beyond both ends.
    EXPECT_EQ(line.boundingRect(), IRectangle(-32, 38, 472, 242));
}

TEST(LineObject, CloneRebuildsTheSameGeometry) {
    VectorObject vector;
    // Offset (-500, 183), ratio -0.366: the vector table has no (5, 2), so (-3, 1) wins and y is
    // 10 + 500 / 3 = 176.
    vector.setPoints(IPoint(10, 10), IPoint(-490, 193));
    vector.select();
    auto copy = vector.clone();
    ASSERT_EQ(classOf(*copy), typeid(VectorObject));
    auto& v = static_cast<VectorObject&>(*copy);
    EXPECT_EQ(v.firstPoint(), vector.firstPoint());
    EXPECT_EQ(v.secondPoint(), vector.secondPoint());
    EXPECT_EQ(v.secondPoint(), IPoint(-490, 176));
    EXPECT_EQ(v.slopeX(), -3);
    EXPECT_EQ(v.slopeY(), 1);
    EXPECT_EQ(v.lineLength(), 500);
    EXPECT_FALSE(v.isSelected());
    // The clone snaps on the vector table from then on.
    v.setSecondPoint(IPoint(510, 193));
    EXPECT_EQ(v.slopeX(), 3);
}

TEST(LineObject, DrawsOneLine) {
    LineObject line(IPoint(100, 100), 2, 1, 200);
    // The end is (100 + 200, 100 + 200 * 1 / 2).
    EXPECT_EQ(drawn(line), (std::vector<Primitive>{linePrim({100, 100}, {300, 200})}));
}

TEST(VectorObject, ArrowheadCornersAreTruncatedTowardZero) {
    struct Case {
        int a, b, len;
        IPoint end, corner1, corner2;
    } cases[] = {
        // Up: head corners 20*sin(0.35) = 6.86 and 20*cos(0.35) = 18.79 back from the tip.
        {0, 1, 100, {0, 100}, {6, 81}, {-6, 81}},
        {0, -1, 100, {0, -100}, {-6, -81}, {6, -81}},
        {-1, 0, 100, {-100, 0}, {-81, 6}, {-81, -6}},
        {1, 0, 100, {100, 0}, {81, -6}, {81, 6}},
        // 45 degrees: 20 * sin(pi/4 - 0.35) = 8.44, 20 * cos(pi/4 - 0.35) = 18.13.
        {1, 1, 100, {100, 100}, {91, 81}, {81, 91}},
    };
    for (const Case& c : cases) {
        VectorObject vector(IPoint(0, 0), c.a, c.b, c.len);
        ASSERT_EQ(vector.secondPoint(), c.end);
        // The head is a closed polygon: tip, two corners, tip again.
        EXPECT_EQ(drawn(vector), (std::vector<Primitive>{linePrim({0, 0}, c.end),
                                                         polygonPrim({c.end, c.corner1, c.corner2, c.end})}))
            << c.a << ',' << c.b;
    }
}

TEST(VectorObject, ZeroLengthHeadIsTheSameOnEveryDrawing) {
    VectorObject vector;
    vector.setPoints(IPoint(50, 50), IPoint(50, 50));
    RecordingPresSpace ps;
    // Drawn with an inverting mix, as while dragging, so both drawings must log the same head.
    ps.setMix(FM_INVERT);
    vector.draw(&ps);
    const auto first = ps.primitives();
    ps.clear();
    vector.draw(&ps);
    EXPECT_EQ(ps.primitives(), first);
    // The head points up from the tip.
    ASSERT_EQ(first.size(), 2u);
    // Corners are 50 + 6.86, 50 - 6.86 and 50 - 18.79, each truncated toward zero: 56, 43 and 31.
    EXPECT_EQ(first[1].points, (std::vector<IPoint>{{50, 50}, {56, 31}, {43, 31}, {50, 50}}));
}
