/*
 * Checks the single line each picture object writes to a picture file, with the given origin
 * subtracted from every coordinate it writes. The table builds a fresh object per case so no case
 * sees state left by another, and the last test pins the 32-bit wrapping of that subtraction at
 * the ends of the int32 range.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "Recorded.h"
#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/DiskObject.h"
#include "model/FramedText.h"
#include "model/HalfOvalLR.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/QuarterOval.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"

// Worked cases: a box at (300, -40) with width -300 is written from (0, -40) with width 300; dash
// length 0 gives \framebox while 20 or 15 give \dashbox; a circle of 15 is written as 14 while an
// oval of width 21 stays 21; a Bezier has no \put, so the origin (50, -50) is taken off each of
// its three points.
TEST(WriteTeX, EachKindWritesItsLine) {
    struct Case {
        // A factory rather than an object, since the kinds differ and each case needs its own
        // instance.
        std::function<std::unique_ptr<PictureObject>()> make;
        IPoint origin;
        const char* line;
    } cases[] = {
        {[] { return std::make_unique<LineObject>(IPoint(100, 100), 2, 1, 200); },
         {0, 0},
         "\\put(100,100){\\line(2,1){200}}\n"},
        {[] { return std::make_unique<LineObject>(IPoint(100, 100), 2, 1, 200); },
         {100, 100},
         "\\put(0,0){\\line(2,1){200}}\n"},
        {[] { return std::make_unique<VectorObject>(IPoint(0, 0), -3, -1, 500); },
         {-10, 20},
         "\\put(10,-20){\\vector(-3,-1){500}}\n"},
        {[] { return std::make_unique<BoxObject>(IPoint(0, -40), 300, 100, 20); },
         {0, 0},
         "\\put(0,-40){\\dashbox{20}(300,100)[]{}}\n"},
        {[] { return std::make_unique<BoxObject>(IPoint(300, -40), -300, 100, 0); },
         {0, 0},
         "\\put(0,-40){\\framebox(300,100)[]{}}\n"},
        {[] { return std::make_unique<TextBoxObject>(IPoint(10, 20), 300, 100, 0, "Label", "tl"); },
         {0, 0},
         "\\put(10,20){\\framebox(300,100)[tl]{Label}}\n"},
        {[] { return std::make_unique<TextBoxObject>(IPoint(10, 20), 300, 100, 15, "", ""); },
         {5, 5},
         "\\put(5,15){\\dashbox{15}(300,100)[]{}}\n"},
        {[] { return std::make_unique<CircleObject>(IPoint(500, 500), 60); },
         {0, 0},
         "\\put(500,500){\\circle{60}}\n"},
        {[] { return std::make_unique<DiskObject>(IPoint(500, 500), 60); },
         {0, 0},
         "\\put(500,500){\\circle*{60}}\n"},
        {[] { return std::make_unique<CircleObject>(IPoint(0, 0), 15); },
         {0, 0},
         "\\put(0,0){\\circle{14}}\n"},
        {[] { return std::make_unique<OvalObject>(IPoint(400, 300), 200, 100, "l"); },
         {0, 0},
         "\\put(400,300){\\oval(200,100)[l]}\n"},
        {[] { return std::make_unique<OvalObject>(IPoint(400, 300), 21, 100, ""); },
         {0, 0},
         "\\put(400,300){\\oval(21,100)}\n"},
        {[] { return std::make_unique<QuarterOval>(IPoint(400, 300), 200, 100, "lt"); },
         {400, 300},
         "\\put(0,0){\\oval(200,100)[lt]}\n"},
        {[] { return std::make_unique<BezierCurve>(IPoint(0, 0), IPoint(100, 200), IPoint(200, 0), 40); },
         {0, 0},
         "\\bezier{40}(0,0)(100,200)(200,0)\n"},
        {[] { return std::make_unique<BezierCurve>(IPoint(0, 0), IPoint(100, 200), IPoint(200, 0), -3); },
         {50, -50},
         "\\bezier{-3}(-50,50)(50,250)(150,50)\n"},
        {[] { return std::make_unique<TextObject>(IPoint(5, 6), "a{b\\c"); }, {0, 0}, "\\put(5,6){a{b\\c}\n"},
        {[] { return std::make_unique<FramedText>(IPoint(5, 6), "x y"); },
         {1, 1},
         "\\put(4,5){\\frame{x y}}\n"},
    };
    for (const Case& c : cases) {
        auto object = c.make();
        EXPECT_EQ(texLine(*object, c.origin), c.line);
    }
}

TEST(WriteTeX, PartialOvalsWriteThePartTheirDragGave) {
    HalfOvalLR half;
    // Dragging from the centre (400, 300) to (300, 350) gives width 200 and height 100, twice the
    // drag's offsets, and the leftward drag gives the part l.
    half.setPoints(IPoint(400, 300), IPoint(300, 350));
    EXPECT_EQ(texLine(half), "\\put(400,300){\\oval(200,100)[l]}\n");
}

TEST(WriteTeX, NumbersArePlainDecimalsWhateverTheirSize) {
    LineObject line(IPoint(-2147483647 - 1, 2147483647), 0, -1, 0);
    EXPECT_EQ(texLine(line), "\\put(-2147483648,2147483647){\\line(0,-1){0}}\n");
    // The origin is taken off in 32 bits, as the line would be moved: every number of a file is one the
    // reader reads exactly, and the writer chooses an origin under which no coordinate wraps.
    EXPECT_EQ(texLine(line, IPoint(1, -1)), "\\put(2147483647,-2147483648){\\line(0,-1){0}}\n");
    // An origin equal to the point brings it to (0, 0) with no wrap at all.
    EXPECT_EQ(texLine(line, IPoint(-2147483647 - 1, 2147483647)), "\\put(0,0){\\line(0,-1){0}}\n");
}
