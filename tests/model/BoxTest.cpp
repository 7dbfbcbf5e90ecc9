/*
 * Tests how BoxObject and TextBoxObject turn two corner points in any order into an origin at the
 * smaller coordinates plus a non-negative width and height, and how every setter, move, clone and
 * value constructor keeps that frame current. Drawing is checked through the primitives a
 * RecordingPresSpace logs and the line type it is left with. A text box draws its frame from the
 * points as given, but places its label inside the normalised frame, using the letters of the
 * label's position.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "Recorded.h"
#include "model/BoxObject.h"
#include "model/TextBoxObject.h"
#include "platform/core/ResourceLibrary.h"

// The bounds are the normalised frame grown by 2 on every side, so (40, 50)-(100, 80) gives (38,
// 48, 102, 82), and a frame of width 0 still has bounds 4 wide.
TEST(BoxObject, PointsAreNormalisedIntoOriginWidthAndHeight) {
    struct Case {
        IPoint p1, p2;
        IPoint origin;
        int width, height;
        IRectangle bounds;
    } cases[] = {
        {{100, 50}, {40, 80}, {40, 50}, 60, 30, {38, 48, 102, 82}},
        {{40, 50}, {100, 80}, {40, 50}, 60, 30, {38, 48, 102, 82}},
        {{100, 80}, {40, 50}, {40, 50}, 60, 30, {38, 48, 102, 82}},
        {{40, 80}, {100, 50}, {40, 50}, 60, 30, {38, 48, 102, 82}},
        {{20, 10}, {20, 90}, {20, 10}, 0, 80, {18, 8, 22, 92}},  // a vertical line of a box
        {{0, 5}, {10, 5}, {0, 5}, 10, 0, {-2, 3, 12, 7}},
        {{-10, -20}, {-30, -5}, {-30, -20}, 20, 15, {-32, -22, -8, -3}},
    };
    for (const Case& c : cases) {
        BoxObject box;
        box.setPoints(c.p1, c.p2);
        EXPECT_EQ(box.origin(), c.origin) << c.p1 << c.p2;
        EXPECT_EQ(box.width(), c.width) << c.p1 << c.p2;
        EXPECT_EQ(box.height(), c.height) << c.p1 << c.p2;
        EXPECT_EQ(box.boundingRect(), c.bounds) << c.p1 << c.p2;
        // A text box derives the same frame from the same points.
        TextBoxObject textBox;
        textBox.setPoints(c.p1, c.p2);
        EXPECT_EQ(textBox.origin(), c.origin) << c.p1 << c.p2;
        EXPECT_EQ(textBox.width(), c.width) << c.p1 << c.p2;
        EXPECT_EQ(textBox.height(), c.height) << c.p1 << c.p2;
    }
}

TEST(BoxObject, EachPointSetterAndMoveRecalculates) {
    BoxObject box;
    box.setPoints(IPoint(0, 0), IPoint(10, 10));
    // With p2 still (10, 10), the frame spans x 10..30 and y 10..40.
    box.setFirstPoint(IPoint(30, 40));
    EXPECT_EQ(box.origin(), IPoint(10, 10));
    EXPECT_EQ(box.width(), 20);
    // p1 stays (30, 40), so the frame becomes x 0..30 and y 40..100, which gives height 60 and
    // width 30.
    box.setSecondPoint(IPoint(0, 100));
    EXPECT_EQ(box.origin(), IPoint(0, 40));
    EXPECT_EQ(box.height(), 60);
    // Only the origin shifts; width and height are unchanged.
    box.moveBy(IPoint(-5, 5));
    EXPECT_EQ(box.origin(), IPoint(-5, 45));
    EXPECT_EQ(box.width(), 30);
}

TEST(BoxObject, ValueConstructorNormalisesANegativeSize) {
    // Arguments are origin, width, height and dash length; width -30 from x 100 puts p2 at x 70,
    // which becomes the origin.
    BoxObject box(IPoint(100, 0), -30, 10, 0);
    EXPECT_EQ(box.secondPoint(), IPoint(70, 10));
    EXPECT_EQ(box.origin(), IPoint(70, 0));
    EXPECT_EQ(box.width(), 30);
    // Arguments are origin, width, height, dash length, label text and position; height -10 from y
    // 0 moves the origin down to y -10.
    TextBoxObject textBox(IPoint(100, 0), 30, -10, 5, "t", "b");
    EXPECT_EQ(textBox.origin(), IPoint(100, -10));
    EXPECT_EQ(textBox.height(), 10);
    EXPECT_EQ(textBox.dashLength(), 5);
    EXPECT_EQ(textBox.label().text(), "t");
    EXPECT_EQ(textBox.label().position(), "b");
}

// The clone is rebuilt from the normalised frame, so its first point is (40, 50) although the
// source's p1 was (100, 80); its bounds and TeX still match the source's.
TEST(BoxObject, CloneStartsAtTheLowerLeftCorner) {
    BoxObject box;
    box.setPoints(IPoint(100, 80), IPoint(40, 50));
    box.setDashLength(20);
    auto copy = box.clone();
    ASSERT_EQ(classOf(*copy), typeid(BoxObject));
    auto& c = static_cast<BoxObject&>(*copy);
    EXPECT_EQ(c.firstPoint(), IPoint(40, 50));
    EXPECT_EQ(c.secondPoint(), IPoint(100, 80));
    EXPECT_EQ(c.boundingRect(), box.boundingRect());
    EXPECT_EQ(c.dashLength(), 20);
    EXPECT_EQ(texLine(c), texLine(box));
}

TEST(BoxObject, DefaultsAreEmptyAndSolid) {
    BoxObject box;
    EXPECT_EQ(box.dashLength(), 0);
    EXPECT_EQ(box.width(), 0);
    EXPECT_EQ(box.origin(), IPoint(0, 0));
    TextBoxObject textBox;
    // The default label text is a string read from the resource library, not an empty string.
    EXPECT_EQ(textBox.label().text(), loadString(4312));
    EXPECT_EQ(textBox.label().position(), "");
    EXPECT_EQ(textBox.dashLength(), 0);
}

// Every dash length other than 0, the negative ones included, draws the long dash.
TEST(BoxObject, DashedFramesUseTheLongDashAndResetTheLineType) {
    struct Case {
        int dashLength;
        LONG drawnLineType;
    } cases[] = {
        {0, LINETYPE_DEFAULT}, {20, LINETYPE_LONGDASH}, {-3, LINETYPE_LONGDASH}, {1, LINETYPE_LONGDASH}};
    for (const Case& c : cases) {
        BoxObject box;
        box.setPoints(IPoint(100, 80), IPoint(40, 50));
        box.setDashLength(c.dashLength);
        RecordingPresSpace ps;
        box.draw(&ps);
        // The frame runs from p1 to p2 as they stand.
        EXPECT_EQ(ps.primitives(), (std::vector<Primitive>{boxPrim({100, 80}, {40, 50}, c.drawnLineType)}))
            << c.dashLength;
        // The box leaves the surface's line type back at the default after drawing.
        EXPECT_EQ(ps.lineType(), LINETYPE_DEFAULT) << c.dashLength;
    }
    // The line type is set back even when a solid box did not change it.
    BoxObject solid(IPoint(0, 0), 10, 10, 0);
    RecordingPresSpace ps;
    // Starts from a line type the box never sets, to show the reset is unconditional.
    ps.setLineType(3);
    solid.draw(&ps);
    EXPECT_EQ(ps.lineType(), LINETYPE_DEFAULT);
}

// The recording surface measures n characters as w = 10 n, h = 25, d = -5.
TEST(TextBoxObject, TextIsPlacedByThePositionLetters) {
    // Worked positions for a 101 x 50 box at (0, 0) and four characters (w 40, h 25): "r" gives
    // 101 - 40 = 61, "b" gives 0 + 5 = 5 from the descent, "t" gives 50 - 25 + 5 = 30.
    struct Case {
        const char* position;
        IPoint start;
    } cases[] = {
        {"", {30, 18}},  // 101/2 - 40/2, 50/2 - 25/2 + 5, halves truncated
        {"r", {61, 18}},  {"l", {0, 18}}, {"b", {30, 5}},   {"t", {30, 30}},
        {"tr", {61, 30}}, {"bl", {0, 5}}, {"rl", {61, 18}},  // r is tested before l
        {"bt", {30, 5}},                                     // b before t
        {"x", {30, 18}},
    };
    for (const Case& c : cases) {
        // The odd width 101 makes the halving truncate.
        TextBoxObject textBox(IPoint(0, 0), 101, 50, 0, "abcd", c.position);
        EXPECT_EQ(drawn(textBox),
                  (std::vector<Primitive>{boxPrim({0, 0}, {101, 50}), textPrim(c.start, "abcd")}))
            << '"' << c.position << '"';
    }
}

TEST(TextBoxObject, FrameFollowsThePointsAndTextTheNormalisedFrame) {
    TextBoxObject textBox;
    // The points run from upper right to lower left, so the frame is drawn from (1101, 1050) while
    // the text uses the origin (1000, 1000).
    textBox.setPoints(IPoint(1101, 1050), IPoint(1000, 1000));
    textBox.label().setText("abcd");
    textBox.label().setPosition("r");
    textBox.setDashLength(20);
    RecordingPresSpace ps;
    textBox.draw(&ps);
    // "r" puts the text at 1000 + 101 - 40 = 1061, and the centred y is 1000 + 18 = 1018.
    EXPECT_EQ(ps.primitives(), (std::vector<Primitive>{boxPrim({1101, 1050}, {1000, 1000}, LINETYPE_LONGDASH),
                                                       textPrim({1061, 1018}, "abcd")}));
    EXPECT_EQ(ps.lineType(), LINETYPE_DEFAULT);
    // A text longer than the box sticks out on the side the letters give.
    textBox.label().setText("abcdefghijklmnop");
    // Sixteen characters measure 160, so "r" gives 1000 + 101 - 160 = 941, left of the frame.
    EXPECT_EQ(drawn(textBox).back(), textPrim({941, 1018}, "abcdefghijklmnop"));
}

TEST(TextBoxBase, CloneKeepsBothPointsAndTheLabel) {
    // Unlike the box clone, the base clone keeps p1 and p2 in the order given, and it draws
    // nothing.
    TextBoxBase base(IPoint(100, 80), IPoint(40, 50), "text", "tl");
    auto copy = base.clone();
    ASSERT_EQ(classOf(*copy), typeid(TextBoxBase));
    auto& c = static_cast<TextBoxBase&>(*copy);
    EXPECT_EQ(c.firstPoint(), IPoint(100, 80));
    EXPECT_EQ(c.secondPoint(), IPoint(40, 50));
    EXPECT_EQ(c.label().text(), "text");
    EXPECT_EQ(c.label().position(), "tl");
    EXPECT_TRUE(drawn(c).empty());
}
