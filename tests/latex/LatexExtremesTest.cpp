// Every kind of object at the extremes of the largest page the editor keeps (5758 mm square): the
// largest sizes, the farthest places, both directions, on the raster's largest step (50 mm) and off
// it, set by the README's document. A row that stops LaTeX names what the editor must not write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "LatexSupport.h"
#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/DiskObject.h"
#include "model/FramedText.h"
#include "model/HalfOvalLR.h"
#include "model/HalfOvalTB.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/PictureObjectList.h"
#include "model/QuarterOval.h"
#include "model/SlopeEntry.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"
#include "picfile/Settings.h"

namespace {

constexpr std::int32_t side = largestPaperSide;  // 57580
constexpr std::int32_t rasterStep = 500;         // the largest raster, 50 mm
constexpr std::int32_t farOnRaster = side / rasterStep * rasterStep;

// Lines or vectors of every slope of the table, each as long as the page lets it be, from one corner
// (0 lower left, 1 upper right, 2 upper left, 3 lower right) towards the opposite one. A page holds
// only so many of the longest sloped lines (each thousands of characters of LaTeX's line font), so
// each corner is a page of its own.
template <class Kind>
void addSlopes(PictureObjectList& list, const SlopeTable& table, std::int32_t extent, int corner) {
    for (const SlopeEntry& slope : table) {
        if (slope.x == 0 && slope.y != 1) continue;  // the vector table's padding
        // The written length is the horizontal extent, or the vertical one of a vertical line; a sloped
        // line as long as the tools let it be (LineObject::kLatexSlopedReach).
        const std::int32_t longest =
            slope.x == 0 || slope.y == 0 ? extent : std::min(extent, LineObject::kLatexSlopedReach);
        const std::int32_t steep = slope.y > slope.x ? slope.y : slope.x;
        const std::int32_t length = slope.x == 0 ? extent : longest / steep * slope.x;
        const int sx = corner == 0 || corner == 2 ? 1 : -1, sy = corner == 0 || corner == 3 ? 1 : -1;
        const IPoint start(sx > 0 ? 0 : extent, sy > 0 ? 0 : extent);
        list.addAsLast(std::make_unique<Kind>(start, sx * slope.x, sy * slope.y, length));
    }
}

struct ExtremeCase {
    const char* name;
    std::function<void(PictureObjectList&)> fill;
};

void PrintTo(const ExtremeCase& c, std::ostream* out) { *out << c.name; }

const ExtremeCase kExtremes[] = {
    {"LinesFromLowerLeft", [](PictureObjectList& l) { addSlopes<LineObject>(l, lineSlopeTable, side, 0); }},
    {"LinesFromUpperRight", [](PictureObjectList& l) { addSlopes<LineObject>(l, lineSlopeTable, side, 1); }},
    {"LinesFromUpperLeft", [](PictureObjectList& l) { addSlopes<LineObject>(l, lineSlopeTable, side, 2); }},
    {"LinesFromLowerRight", [](PictureObjectList& l) { addSlopes<LineObject>(l, lineSlopeTable, side, 3); }},
    {"LinesOnTheRaster",
     [](PictureObjectList& l) { addSlopes<LineObject>(l, lineSlopeTable, farOnRaster, 1); }},
    {"Vectors",
     [](PictureObjectList& l) {
         for (int corner = 0; corner < 4; ++corner) addSlopes<VectorObject>(l, vectorSlopeTable, side, corner);
     }},
    {"VectorsOnTheRaster",
     [](PictureObjectList& l) { addSlopes<VectorObject>(l, vectorSlopeTable, farOnRaster, 2); }},
    {"BoxesAndTextBoxes",
     [](PictureObjectList& list) {
         list.addAsLast(std::make_unique<BoxObject>(IPoint(0, 0), side, side, 0));
         list.addAsLast(std::make_unique<BoxObject>(IPoint(0, 0), side, side, 10));
         list.addAsLast(std::make_unique<BoxObject>(IPoint(0, 0), farOnRaster, farOnRaster, 500));
         list.addAsLast(std::make_unique<TextBoxObject>(IPoint(0, 0), side, side, 0, "Top left", "tl"));
         list.addAsLast(std::make_unique<TextBoxObject>(IPoint(0, 0), side, side, 10, "Bottom right", "br"));
         list.addAsLast(std::make_unique<TextBoxObject>(IPoint(0, 0), side, side, 500, "Centre", ""));
         list.addAsLast(std::make_unique<BoxObject>(IPoint(side - 10, side - 10), 10, 10, 0));
     }},
    {"CirclesAndDiscs",
     [](PictureObjectList& list) {
         for (const IPoint& p : {IPoint(0, 0), IPoint(side, side), IPoint(0, side), IPoint(side, 0),
                                 IPoint(farOnRaster, farOnRaster)}) {
             list.addAsLast(std::make_unique<CircleObject>(p, 150));
             list.addAsLast(std::make_unique<DiskObject>(p, 150));
         }
     }},
    // As large as the oval tools place them (OvalObject::kLatexLargestSize): the whole page, and the
    // halves and quarters whose centres lie on its edges and corners.
    {"Ovals",
     [](PictureObjectList& list) {
         const std::int32_t half = side / 2, largest = OvalObject::kLatexLargestSize;
         list.addAsLast(std::make_unique<OvalObject>(IPoint(half, half), side, side, ""));
         list.addAsLast(std::make_unique<HalfOvalLR>(IPoint(side, half), largest, side, "l"));
         list.addAsLast(std::make_unique<HalfOvalLR>(IPoint(0, half), largest, side, "r"));
         list.addAsLast(std::make_unique<HalfOvalTB>(IPoint(half, 0), side, largest, "t"));
         list.addAsLast(std::make_unique<HalfOvalTB>(IPoint(half, side), side, largest, "b"));
         list.addAsLast(std::make_unique<QuarterOval>(IPoint(side, side), largest, largest, "bl"));
         list.addAsLast(std::make_unique<QuarterOval>(IPoint(0, 0), largest, largest, "tr"));
         list.addAsLast(std::make_unique<QuarterOval>(IPoint(0, side), largest, largest, "br"));
         list.addAsLast(std::make_unique<QuarterOval>(IPoint(side, 0), largest, largest, "tl"));
     }},
    // At LaTeX's reach (BezierCurve::kLatexControlReach and kLatexBendReach), and beyond it from the
    // start but within it from the end, which the writer then writes from the end.
    {"BezierCurves",
     [](PictureObjectList& list) {
         const std::int32_t reach = BezierCurve::kLatexControlReach;
         list.addAsLast(std::make_unique<BezierCurve>(IPoint(0, 0), IPoint(reach, reach), IPoint(side, side), 100));
         list.addAsLast(std::make_unique<BezierCurve>(IPoint(reach, 0), IPoint(0, 0), IPoint(reach, 0), 100));
         list.addAsLast(std::make_unique<BezierCurve>(IPoint(0, side), IPoint(0, 20000), IPoint(0, 0), 100));
         list.addAsLast(std::make_unique<BezierCurve>(IPoint(side, 0), IPoint(28000, side), IPoint(0, side), 100));
         list.addAsLast(std::make_unique<BezierCurve>(IPoint(side, side), IPoint(side - reach, side - reach),
                                                      IPoint(0, 0), 100));
         list.addAsLast(std::make_unique<BezierCurve>(IPoint(side, 0), IPoint(farOnRaster, 28500), IPoint(0, side), 100));
     }},
    {"TextsAndFramedTexts",
     [](PictureObjectList& list) {
         for (const IPoint& p : {IPoint(0, 0), IPoint(side, side), IPoint(0, side), IPoint(side, 0),
                                 IPoint(farOnRaster, farOnRaster)}) {
             list.addAsLast(std::make_unique<TextObject>(p, "Far $x^2$"));
             list.addAsLast(std::make_unique<FramedText>(p, "Framed"));
         }
     }},
};

class Extremes : public ::testing::TestWithParam<ExtremeCase> {
protected:
    latex::PageSize page_{side, side};
    latex::TemporaryDirectory dir_;
};

TEST_P(Extremes, TheLargestPageSetsEveryKindAtItsExtremes) {
    ASSERT_TRUE(latex::installed("pdflatex")) << "pdflatex is missing: install texlive-latex-base";
    PictureObjectList list;
    GetParam().fill(list);
    const latex::Run run = latex::setWithReadmeDocument(dir_.path(), list, page_.geometry());
    EXPECT_TRUE(run.pdf) << run.log;
}

INSTANTIATE_TEST_SUITE_P(LargestPage, Extremes, ::testing::ValuesIn(kExtremes),
                         [](const auto& info) { return std::string(info.param.name); });

// What the tools refuse, and the writer cannot write otherwise, LaTeX stops at: one unit beyond each
// limit, a sloped line, an oval and a Bezier curve either way round.
TEST(ExtremeLimits, OneUnitBeyondEachLimitStopsLatex) {
    ASSERT_TRUE(latex::installed("pdflatex")) << "pdflatex is missing: install texlive-latex-base";
    const latex::PageSize page(side, side);
    latex::TemporaryDirectory dir;
    const std::int32_t line = LineObject::kLatexSlopedReach + 1, oval = OvalObject::kLatexLargestSize + 1;
    const std::int32_t reach = BezierCurve::kLatexControlReach;
    const auto outOfReach = [](const PictureObject& object) {
        if (const auto* l = dynamic_cast<const LineObject*>(&object)) return !l->withinLatexReach();
        if (const auto* o = dynamic_cast<const OvalObject*>(&object)) return !o->withinLatexReach();
        const auto* b = dynamic_cast<const BezierCurve*>(&object);
        return b && b->latexOrder() == BezierCurve::LatexOrder::outOfReach;
    };
    std::unique_ptr<PictureObject> objects[] = {
        std::make_unique<LineObject>(IPoint(0, 0), 1, 1, line),
        std::make_unique<LineObject>(IPoint(0, side), 6, -1, line),
        std::make_unique<VectorObject>(IPoint(side, 0), -4, 3, line),
        std::make_unique<QuarterOval>(IPoint(side, side), oval, 100, "bl"),
        std::make_unique<HalfOvalTB>(IPoint(0, 0), 100, oval, "t"),
        std::make_unique<BezierCurve>(IPoint(0, 0), IPoint(0, reach + 1), IPoint(0, -1), 100),
        std::make_unique<BezierCurve>(IPoint(reach, 0), IPoint(0, 0), IPoint(reach + 1, 0), 100),
    };
    for (std::unique_ptr<PictureObject>& object : objects) {
        EXPECT_TRUE(outOfReach(*object));
        PictureObjectList list;
        list.addAsLast(std::move(object));
        EXPECT_FALSE(latex::setWithReadmeDocument(dir.path(), list, page.geometry()).pdf);
    }
}

}  // namespace
