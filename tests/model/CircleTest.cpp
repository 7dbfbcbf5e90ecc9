/*
 * Tests CircleObject and DiskObject: the diameter is twice the larger of the horizontal and
 * vertical distances from the centre (the first point) to the second point, capped at 150. The
 * value constructor places the second point from a diameter, and moving, cloning, bounds and
 * drawing keep centre and diameter. The two kinds differ only in whether the drawn ellipse is
 * filled.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "Recorded.h"
#include "model/CircleObject.h"
#include "model/DiskObject.h"

TEST(CircleObject, DiameterIsTwiceTheLargerAxisDistanceCappedAt150) {
    struct Case {
        IPoint second;
        int diameter;
    } cases[] = {
        {{1040, 1010}, 80}, {{1100, 1000}, 150}, {{1075, 1000}, 150}, {{1074, 1000}, 148}, {{900, 1060}, 150},
        {{990, 1030}, 60},  {{1000, 1000}, 0},   {{1000, 925}, 150},  {{1001, 999}, 2},
    };
    for (const Case& c : cases) {
        CircleObject circle;
        circle.setPoints(IPoint(1000, 1000), c.second);
        EXPECT_EQ(circle.diameter(), c.diameter) << c.second;
        // Half the diameter, centred on the first point, with no margin added.
        const int r = c.diameter / 2;
        // Not grown, and independent of the second point.
        EXPECT_EQ(circle.boundingRect(), IRectangle(1000 - r, 1000 - r, 1000 + r, 1000 + r)) << c.second;
    }
}

TEST(CircleObject, ValueConstructorPutsTheSecondPointHalfADiameterRight) {
    struct Case {
        int d;
        IPoint second;
        int diameter;
    } cases[] = {
        {15, {507, 500}, 14}, {200, {600, 500}, 150}, {-20, {490, 500}, 20},
        {1, {500, 500}, 0},   {60, {530, 500}, 60},   {0, {500, 500}, 0},
    };
    for (const Case& c : cases) {
        DiskObject disk(IPoint(500, 500), c.d);
        EXPECT_EQ(disk.firstPoint(), IPoint(500, 500)) << c.d;
        EXPECT_EQ(disk.secondPoint(), c.second) << c.d;
        EXPECT_EQ(disk.diameter(), c.diameter) << c.d;
    }
}

TEST(CircleObject, MovingAndCloningKeepCentreAndDiameter) {
    CircleObject circle;
    circle.setPoints(IPoint(1000, 1000), IPoint(1040, 1010));
    // Only the centre moves; the diameter stays 80.
    circle.moveBy(IPoint(-3000, 77));
    EXPECT_EQ(circle.firstPoint(), IPoint(-2000, 1077));
    EXPECT_EQ(circle.diameter(), 80);

    DiskObject disk;
    // A horizontal distance of 210 is capped to a diameter of 150.
    disk.setPoints(IPoint(10, 10), IPoint(-200, 10));
    disk.select();
    auto copy = disk.clone();
    ASSERT_EQ(classOf(*copy), typeid(DiskObject));
    auto& c = static_cast<DiskObject&>(*copy);
    EXPECT_EQ(c.firstPoint(), IPoint(10, 10));
    // The clone rebuilds its second point from the capped diameter, at 10 + 75, not at the
    // source's -200.
    EXPECT_EQ(c.secondPoint(), IPoint(85, 10));
    EXPECT_EQ(c.diameter(), 150);
    EXPECT_TRUE(c.filled());
    // The selection is not copied.
    EXPECT_FALSE(c.isSelected());
}

TEST(CircleObject, CircleAndDiscDifferOnlyInTheFill) {
    CircleObject circle(IPoint(500, 500), 60);
    DiskObject disk(IPoint(500, 500), 60);
    EXPECT_FALSE(circle.filled());
    EXPECT_TRUE(disk.filled());
    // The radius is half of the diameter 60.
    EXPECT_EQ(drawn(circle), (std::vector<Primitive>{ellipsePrim({500, 500}, 30, false)}));
    EXPECT_EQ(drawn(disk), (std::vector<Primitive>{ellipsePrim({500, 500}, 30, true)}));
    EXPECT_EQ(circle.boundingRect(), disk.boundingRect());
    // The first click of the tool: a full arc of radius 0.
    CircleObject dot;
    dot.setPoints(IPoint(7, 8), IPoint(7, 8));
    EXPECT_EQ(drawn(dot), (std::vector<Primitive>{ellipsePrim({7, 8}, 0, false)}));
}
