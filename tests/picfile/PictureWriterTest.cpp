/*
 * Checks the picture writer: writePictureText emits the unit-length and line-thickness lines, a
 * begin line with the picture size, one line per object from its writeTeX relative to an origin,
 * and an end line with no newline after it. The global FilterTexAdaptObjects, read when the text
 * is written, chooses between the paper size with model coordinates (0) and an area adapted to the
 * objects, whose corner becomes the origin (any other value). Many cases read the text back with
 * readPictureText and compare descriptions, or a second adapted save. File saves are checked to
 * replace the old file only on success, keep its permissions, leave no extra directory entries and
 * write through links.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectDescription.h"
#include "SettingsGuard.h"
#include "model/TextBoxBase.h"
#include "picfile/PictureReader.h"
#include "picfile/PictureWriter.h"
#include "platform/core/SafeFile.h"
#include "platform/core/RecordingPresSpace.h"

namespace {

namespace fs = std::filesystem;

// Builds a T from the arguments and hands ownership to the list, at its end.
template <typename T, typename... Args>
void add(PictureObjectList& list, Args&&... args) {
    list.addAsLast(std::make_unique<T>(std::forward<Args>(args)...));
}

std::string written(const PictureObjectList& list) {
    std::ostringstream out;
    writePictureText(out, list);
    return out.str();
}

// Splits on newlines. A last line without a newline is still returned, and a final newline adds no
// empty entry.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Writer : public ::testing::Test {
protected:
    SettingsGuard settings;
};

// With adapting off, the paper size stays as the global settings give it, here 2100 by 2970, and
// objects keep their own coordinates.
TEST_F(Writer, TheA4ExampleByteForByte) {
    FilterTexAdaptObjects = 0;
    PictureObjectList list;
    add<LineObject>(list, IPoint(100, 100), 2, 1, 200);
    add<CircleObject>(list, IPoint(500, 500), 60);
    EXPECT_EQ(written(list),
              "\\unitlength0.1mm\n"
              "\\linethickness{0.1pt}\n"
              "\\begin{picture}(2100, 2970)\n"
              "\\put(100,100){\\line(2,1){200}}\n"
              "\\put(500,500){\\circle{60}}\n"
              "\\end{picture}");
}

// The landscape rows show the page's two sides swapped on the begin line: 1230 by 70 in landscape
// is written as (70, 1230).
TEST_F(Writer, PageSizeLine) {
    PictureObjectList list;
    add<TextObject>(list, IPoint(-10, -20), "x");
    struct {
        int width, height, landscape;
        const char* sizeLine;
    } const cases[] = {{2100, 2970, 0, "\\begin{picture}(2100, 2970)"},
                       {2100, 2970, 1, "\\begin{picture}(2970, 2100)"},
                       {1230, 70, 1, "\\begin{picture}(70, 1230)"}};
    for (const auto& c : cases) {
        FilterTexAdaptObjects = 0;
        paperWidth = c.width;
        paperHeight = c.height;
        landscape = static_cast<std::uint8_t>(c.landscape);
        const auto lines = linesOf(written(list));
        // Two header lines, the begin line, the single put line and the end line.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[2], c.sizeLine);
        // page size: the model's own coordinates, negative ones with their sign
        EXPECT_EQ(lines[3], "\\put(-10,-20){x}");
    }
}

// Both modes write the same text for an empty list: with no objects, adapting falls back to the
// paper size.
TEST_F(Writer, AnEmptyPictureIsWrittenWithItsPageSizeAndReadsBackAsIt) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        FilterTexAdaptObjects = mode;
        paperFormat = 1;
        paperWidth = 2100;
        paperHeight = 2970;
        landscape = 1;
        PictureObjectList list;
        const std::string text = written(list);
        EXPECT_EQ(text,
                  "\\unitlength0.1mm\n\\linethickness{0.1pt}\n\\begin{picture}(2970, 2100)\n\\end{picture}");
        // The settings are scrambled before reading back, so the checks below can pass only if the
        // begin line restored them: (2970, 2100) gives format 1, landscape, width 2100, height
        // 2970.
        paperFormat = 3;
        paperWidth = paperHeight = 100;
        landscape = 0;
        std::istringstream in(text);
        EXPECT_TRUE(readPictureText(in, list));
        EXPECT_TRUE(list.isEmpty());
        EXPECT_EQ(paperFormat, 1);
        EXPECT_EQ(paperWidth, 2100);
        EXPECT_EQ(paperHeight, 2970);
        EXPECT_EQ(landscape, 1);
    }
}

// The begin line gives the area's extent, 302-100 by 202-100. The line is written relative to the
// area's corner (100,100), hence put(0,0).
TEST_F(Writer, AdaptedSizeOfOneLine) {
    FilterTexAdaptObjects = 1;
    PictureObjectList list;
    add<LineObject>(list, IPoint(100, 100), 2, 1, 200);
    EXPECT_EQ(adaptedPictureArea(list), IRectangle(100, 100, 302, 202));
    EXPECT_EQ(
        linesOf(written(list)),
        (std::vector<std::string>{"\\unitlength0.1mm", "\\linethickness{0.1pt}", "\\begin{picture}(202,102)",
                                  "\\put(0,0){\\line(2,1){200}}", "\\end{picture}"}));
}

// The running left edge starts at the first object's edge plus 2, and a later edge below it
// replaces it with that edge plus 2. For 98 then 97: 100, then 99, so box A is written at
// 100-99=1. For 97 then 98: 99, then 100, so box B is written at -1.
TEST_F(Writer, AdaptedSizeDependsOnTheOrderOfTheObjects) {
    FilterTexAdaptObjects = 1;
    // Rectangles with x1 = 98 (a) and x1 = 97 (b); both with y1 = 98.
    auto boxA = [](PictureObjectList& l) { add<BoxObject>(l, IPoint(100, 100), 10, 10, 0); };
    auto boxB = [](PictureObjectList& l) { add<BoxObject>(l, IPoint(99, 100), 10, 10, 0); };
    struct {
        const char* name;
        std::function<void(PictureObjectList&)> firstObject, secondObject;
        std::int32_t left;
        std::vector<std::string> lines;
    } const cases[] = {
        {"98 then 97",
         boxA,
         boxB,
         99,
         {"\\begin{picture}(13,12)", "\\put(1,0){\\framebox(10,10)[]{}}",
          "\\put(0,0){\\framebox(10,10)[]{}}"}},
        {"97 then 98",
         boxB,
         boxA,
         100,
         {"\\begin{picture}(12,12)", "\\put(-1,0){\\framebox(10,10)[]{}}",
          "\\put(0,0){\\framebox(10,10)[]{}}"}},
    };
    for (const auto& c : cases) {
        PictureObjectList list;
        c.firstObject(list);
        c.secondObject(list);
        EXPECT_EQ(adaptedPictureArea(list).minX(), c.left) << c.name;
        const auto lines = linesOf(written(list));
        ASSERT_EQ(lines.size(), 6u) << c.name;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 5), c.lines) << c.name;
    }
}

// An object with a given bounding rectangle, to drive the size computation directly.
class RectObject : public PictureObject {
public:
    explicit RectObject(const IRectangle& r) : r_(r) {}
    IRectangle boundingRect() const override { return r_; }

private:
    IRectangle r_;
};

// The far edges, the last two values, are plain maxima: 5, 9, 4 give 9. The near edges follow the
// order rule: x goes 2, 3, 4 and y goes 2, -2, and then stays, because 1 is not below -2. At the
// largest coordinate, edge plus 2 stops at max rather than wrapping.
TEST_F(Writer, AdaptedAreaFollowsTheRuleOfTheFirstObjectAndTheOrder) {
    constexpr std::int32_t max = 2147483647, min = -max - 1;
    struct {
        std::vector<IRectangle> rects;
        IRectangle area;
    } const cases[] = {
        {{{98, 0, 10, 10}, {97, 0, 10, 10}}, {99, 2, 10, 10}},
        {{{97, 0, 10, 10}, {98, 0, 10, 10}}, {100, 2, 10, 10}},
        {{{98, 0, 10, 10}, {98, 0, 10, 10}}, {100, 2, 10, 10}},  // two less than the running value: stays
        {{{98, 0, 10, 10}, {96, 0, 10, 10}}, {98, 2, 10, 10}},
        {{{98, 0, 10, 10}, {95, 0, 10, 10}}, {97, 2, 10, 10}},
        {{{0, 0, 5, 5}, {1, -4, 9, 3}, {2, 1, 4, 12}}, {4, -2, 9, 12}},
        // an edge at the largest coordinate stays there instead of wrapping to the smallest
        {{{max, max, max, max}}, {max, max, max, max}},
        {{{max - 1, min, max, max}}, {max, min + 2, max, max}},
    };
    for (const auto& c : cases) {
        PictureObjectList list;
        for (const auto& r : c.rects) list.addAsLast(std::make_unique<RectObject>(r));
        EXPECT_EQ(adaptedPictureArea(list), c.area);
    }
    // Written, the rectangle at the largest coordinate is sized as it would be anywhere else: the origin
    // lies 2 past its edge, just beyond 32 bits, so that it reads back to a picture saved the same again.
    for (std::int32_t at : {100, max}) {
        PictureObjectList list;
        list.addAsLast(std::make_unique<RectObject>(IRectangle(at, at, at, at)));
        FilterTexAdaptObjects = 1;
        EXPECT_EQ(linesOf(written(list))[2], "\\begin{picture}(-2,-2)") << at;
    }
}

// An adapted save, as the editor makes it: after the picture was drawn, so that the texts are measured.
std::string savedAdapted(PictureObjectList& list) {
    RecordingPresSpace ps;
    PictureObjectList::Cursor cursor(list);
    // Each object is drawn in list order before the save.
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) list.elementAt(cursor).draw(&ps);
    FilterTexAdaptObjects = 1;
    return written(list);
}

// Every number of the text, with its sign.
std::vector<std::int64_t> numbersIn(const std::string& text) {
    std::vector<std::int64_t> numbers;
    for (std::size_t i = 0; i < text.size();) {
        const bool negative =
            text[i] == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (!negative && !std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        numbers.push_back(std::stoll(text.substr(i, end - i)));
        i = end;
    }
    return numbers;
}

// Objects anywhere a 32-bit coordinate reaches, and as far apart as that allows: an adapted save writes
// only 32-bit numbers, and what it writes reads back to a picture whose adapted save is the same text.
TEST_F(Writer, AnAdaptedSaveOfFarOffObjectsReadsBackToTheSamePicture) {
    constexpr std::int32_t max = 2147483647, min = -max - 1;
    const struct {
        const char* name;
        std::function<void(PictureObjectList&)> fill;
    } pictures[] = {
        {"a line and a circle near opposite corners",
         [](PictureObjectList& l) {
             add<LineObject>(l, IPoint(-2000000000, -2100000000), 1, 0, 10);
             add<CircleObject>(l, IPoint(2100000000, 2000000000), 20);
         }},
        {"every corner",
         [](PictureObjectList& l) {
             add<CircleObject>(l, IPoint(min + 100, min + 100), 20);
             add<TextObject>(l, IPoint(max - 1000, max - 1000), "top right");
             add<BoxObject>(l, IPoint(min + 100, max - 1000), 300, 100, 0);
             add<OvalObject>(l, IPoint(max - 1000, min + 1000), 200, 100, "");
         }},
        {"a curve whose control point lies far off",
         [](PictureObjectList& l) {
             add<BezierCurve>(l, IPoint(0, 0), IPoint(max - 10, min + 10), IPoint(100, 0), 40);
             add<FramedText>(l, IPoint(min + 10, 0), "far left");
         }},
        {"a point-sized circle in the corner of the largest x and the smallest y",
         [](PictureObjectList& l) { add<CircleObject>(l, IPoint(max, min), 0); }},
        {"a circle whose rectangle passes the 32-bit limits",
         [](PictureObjectList& l) {
             add<CircleObject>(l, IPoint(max - 5, min + 5), 150);
             add<LineObject>(l, IPoint(0, 0), 1, 1, 100);
         }},
        {"a text box far off alone",
         [](PictureObjectList& l) {
             add<TextBoxObject>(l, IPoint(max - 1000, max - 1000), 300, 100, 20, "Label", "tl");
         }},
        {"a text far left, a vector far right",
         [](PictureObjectList& l) {
             add<TextObject>(l, IPoint(min + 5, 0), "far left");
             add<VectorObject>(l, IPoint(max - 300, 7), 1, 0, 150);
         }},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        PictureObjectList list;
        picture.fill(list);
        const std::string first = savedAdapted(list);
        // Every number of the adapted text must fit in 32 bits.
        for (std::int64_t n : numbersIn(first)) {
            EXPECT_LE(n, max) << first;
            EXPECT_GE(n, min) << first;
        }
        std::istringstream in(first);
        PictureObjectList back;
        ASSERT_TRUE(readPictureText(in, back));
        // Reading back and saving adapted again must reproduce the same text, so nothing was lost
        // or shifted by the round trip.
        EXPECT_EQ(savedAdapted(back), first);
    }
}

// Objects close to each other keep the adapted corner as the origin, wherever they lie.
TEST_F(Writer, NearbyObjectsFarOffAreWrittenFromTheAdaptedCorner) {
    PictureObjectList list;
    add<LineObject>(list, IPoint(2000000000, -2000000000), 1, 0, 10);
    add<CircleObject>(list, IPoint(2000000100, -1999999900), 20);
    const auto lines = linesOf(savedAdapted(list));
    ASSERT_EQ(lines.size(), 6u);
    // The origin is the line's starting point, so the circle, 100 further along each axis, is
    // written at (100,100).
    EXPECT_EQ(lines[2], "\\begin{picture}(110,110)");
    EXPECT_EQ(lines[3], "\\put(0,0){\\line(1,0){10}}");
    EXPECT_EQ(lines[4], "\\put(100,100){\\circle{20}}");
}

TEST_F(Writer, SettingsAreReadWhenTheSizeLineIsReached) {
    PictureObjectList list;
    add<LineObject>(list, IPoint(100, 100), 2, 1, 200);
    FilterTexAdaptObjects = 0;
    EXPECT_EQ(linesOf(written(list))[3], "\\put(100,100){\\line(2,1){200}}");
    // The mode is read at each write, so the same list gives both forms.
    FilterTexAdaptObjects = 7;  // any value but 0 adapts
    EXPECT_EQ(linesOf(written(list))[3], "\\put(0,0){\\line(2,1){200}}");
}

// make builds a fresh object on every run, and writeTeX subtracts origin from every written point.
struct ObjectLineCase {
    const char* name;
    std::function<std::unique_ptr<PictureObject>()> make;
    IPoint origin;
    const char* line;
};

void PrintTo(const ObjectLineCase& c, std::ostream* os) { *os << c.name; }

class ObjectLine : public ::testing::TestWithParam<ObjectLineCase> {};

TEST_P(ObjectLine, IsWrittenExactly) {
    std::ostringstream out;
    GetParam().make()->writeTeX(out, GetParam().origin);
    EXPECT_EQ(out.str(), std::string(GetParam().line) + "\n");
}

template <typename T, typename... Args>
std::function<std::unique_ptr<PictureObject>()> maker(Args... args) {
    // The arguments are captured by value, so each call builds a new object from the same values.
    return [=] { return std::make_unique<T>(args...); };
}

// The shifted line at (100,100) with origin (150,50) is written at (-50,50). The three base
// classes write a line starting with '#' instead of a command.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ObjectLine,
    ::testing::Values(
        ObjectLineCase{
            "Line", maker<LineObject>(IPoint(100, 100), 2, 1, 200), {}, "\\put(100,100){\\line(2,1){200}}"},
        ObjectLineCase{"LineShifted",
                       maker<LineObject>(IPoint(100, 100), -2, 1, 200),
                       {150, 50},
                       "\\put(-50,50){\\line(-2,1){200}}"},
        ObjectLineCase{
            "Vector", maker<VectorObject>(IPoint(0, 0), 0, -1, 30), {}, "\\put(0,0){\\vector(0,-1){30}}"},
        ObjectLineCase{
            "Box", maker<BoxObject>(IPoint(0, 0), 300, 100, 0), {}, "\\put(0,0){\\framebox(300,100)[]{}}"},
        ObjectLineCase{"DashedBox",
                       maker<BoxObject>(IPoint(0, -40), 300, 100, 20),
                       {},
                       "\\put(0,-40){\\dashbox{20}(300,100)[]{}}"},
        ObjectLineCase{"TextBox",
                       maker<TextBoxObject>(IPoint(10, 20), 300, 100, 0, IString("Label"), IString("tl")),
                       {},
                       "\\put(10,20){\\framebox(300,100)[tl]{Label}}"},
        ObjectLineCase{"DashedTextBox",
                       maker<TextBoxObject>(IPoint(10, 20), 300, 100, 20, IString("Label"), IString("br")),
                       {5, 5},
                       "\\put(5,15){\\dashbox{20}(300,100)[br]{Label}}"},
        ObjectLineCase{"EmptyTextBox",
                       maker<TextBoxObject>(IPoint(1, 2), 3, 4, 0, IString(), IString()),
                       {},
                       "\\put(1,2){\\framebox(3,4)[]{}}"},
        ObjectLineCase{
            "Circle", maker<CircleObject>(IPoint(500, 500), 60), {}, "\\put(500,500){\\circle{60}}"},
        ObjectLineCase{"Disc", maker<DiskObject>(IPoint(500, 500), 60), {}, "\\put(500,500){\\circle*{60}}"},
        ObjectLineCase{"Oval",
                       maker<OvalObject>(IPoint(400, 300), 200, 100, IString()),
                       {},
                       "\\put(400,300){\\oval(200,100)}"},
        ObjectLineCase{"HalfOvalLR",
                       maker<HalfOvalLR>(IPoint(400, 300), 200, 100, IString("l")),
                       {},
                       "\\put(400,300){\\oval(200,100)[l]}"},
        ObjectLineCase{"HalfOvalTB",
                       maker<HalfOvalTB>(IPoint(400, 300), 200, 100, IString("t")),
                       {},
                       "\\put(400,300){\\oval(200,100)[t]}"},
        ObjectLineCase{"QuarterOval",
                       maker<QuarterOval>(IPoint(400, 300), 200, 100, IString("br")),
                       {},
                       "\\put(400,300){\\oval(200,100)[br]}"},
        ObjectLineCase{"Bezier",
                       maker<BezierCurve>(IPoint(0, 0), IPoint(100, 200), IPoint(200, 0), 40),
                       {},
                       "\\bezier{40}(0,0)(100,200)(200,0)"},
        ObjectLineCase{"BezierShifted",
                       maker<BezierCurve>(IPoint(0, 0), IPoint(100, 200), IPoint(200, 0), 40),
                       {10, 20},
                       "\\bezier{40}(-10,-20)(90,180)(190,-20)"},
        // texts go out unchanged, unbalanced braces and all
        ObjectLineCase{
            "Text", maker<TextObject>(IPoint(7, 8), IString("a{b \\\\ $x$")), {}, "\\put(7,8){a{b \\\\ $x$}"},
        ObjectLineCase{"FramedText",
                       maker<FramedText>(IPoint(7, 8), IString("Label")),
                       {},
                       "\\put(7,8){\\frame{Label}}"},
        ObjectLineCase{
            "PictureObject", maker<PictureObject>(), {}, "# Abstract Base Class shouldn't appear here"},
        ObjectLineCase{"TwoPointObject",
                       maker<TwoPointObject>(IPoint(1, 1), IPoint(2, 2)),
                       {},
                       "# Abstract Base Class shouldn't appear here"},
        ObjectLineCase{"TextBoxBase",
                       maker<TextBoxBase>(IPoint(1, 1), IPoint(2, 2), IString("t"), IString()),
                       {},
                       "# Abstract Base Class shouldn't appear here"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Writer, AWrittenPictureReadsBackObjectByObject) {
    FilterTexAdaptObjects = 0;
    PictureObjectList list;
    add<LineObject>(list, IPoint(100, 100), 2, 1, 200);
    add<VectorObject>(list, IPoint(-30, 40), -1, 3, 90);
    auto box = std::make_unique<BoxObject>();
    // Given with p1 at the upper right; it comes back with p1 at the lower left (100,200).
    box->setPoints(IPoint(400, 300), IPoint(100, 200));  // p1 at the upper right
    box->setDashLength(20);
    list.addAsLast(std::move(box));
    add<TextBoxObject>(list, IPoint(10, 20), 300, 100, 0, IString("Label"), IString("tl"));
    add<TextBoxObject>(list, IPoint(10, 20), 300, 100, 30, IString(), IString("tl"));
    add<CircleObject>(list, IPoint(500, 500), 60);
    add<DiskObject>(list, IPoint(-500, 500), 150);
    add<OvalObject>(list, IPoint(5, 6), 100, 50, IString());
    add<HalfOvalLR>(list, IPoint(5, 6), 100, 50, IString("r"));
    add<HalfOvalTB>(list, IPoint(5, 6), 100, 50, IString("b"));
    add<QuarterOval>(list, IPoint(5, 6), 100, 50, IString("tl"));
    add<BezierCurve>(list, IPoint(0, 0), IPoint(100, 200), IPoint(200, 0), 40);
    add<TextObject>(list, IPoint(7, 8), IString("Some $x^2$ text"));
    add<FramedText>(list, IPoint(9, 10), IString("Framed"));
    add<TextObject>(list, IPoint(1, 2), IString("\\circle{5}"));
    add<TextObject>(list, IPoint(3, 4), IString("a}b"));

    // Adapting is off, so read-back coordinates equal the model's.
    std::istringstream in(written(list));
    PictureObjectList back;
    ASSERT_TRUE(readPictureText(in, back));
    // A text box with an empty text comes back as a plain box, and partial ovals come back as
    // ovals with their part. The text "\\circle{5}" comes back as a circle of diameter 4, and
    // "a}b" makes no object.
    EXPECT_EQ(describeAll(back),
              (std::vector<std::string>{
                  "line (100, 100) slope 2,1 len 200", "vector (-30, 40) slope -1,3 len 90",
                  "box p1 (100, 200) origin (100, 200) size 300x100 dash 20",  // p1 now at the lower left
                  "textbox p1 (10, 20) origin (10, 20) size 300x100 dash 0 [tl] {Label}",
                  "box p1 (10, 20) origin (10, 20) size 300x100 dash 30",  // an empty text gives a box
                  "circle (500, 500) d 60", "disc (-500, 500) d 150", "oval (5, 6) size 100x50 []",
                  "oval (5, 6) size 100x50 [r]",  // partial ovals come back as ovals with their part
                  "oval (5, 6) size 100x50 [b]", "oval (5, 6) size 100x50 [tl]",
                  "bezier (0, 0) (100, 200) (200, 0) N 40", "text (7, 8) {Some $x^2$ text}",
                  "frame (9, 10) {Framed}",
                  "circle (1, 2) d 4",  // a text spelling a command comes back as that command
                                        // and the unbalanced text does not come back at all
              }));
}

class TemporaryDirectory {
public:
    // mkdtemp fills the X's in the string's own buffer and returns it, so the created name is what
    // path_ holds.
    TemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "pvo-writer-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryDirectory() {
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    // Counts the directory's entries; the save cases use it to show no temporary file remains
    // beside the picture.
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(path_), fs::directory_iterator()));
    }

private:
    fs::path path_;
};

std::string contentsOf(const fs::path& file) {
    // Binary mode keeps the bytes exactly as written, for byte-wise comparison.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Writer, PictureFileWrittenAndReadBack) {
    FilterTexAdaptObjects = 0;
    TemporaryDirectory dir;
    const fs::path file = dir.path() / "PIC1.PIC";
    PictureObjectList list;
    add<CircleObject>(list, IPoint(500, 500), 60);
    ASSERT_TRUE(writePictureFile(IString(file.string()), list));
    EXPECT_EQ(contentsOf(file), written(list));
    PictureObjectList back;
    ASSERT_TRUE(readPictureFile(IString(file.string()), back));
    EXPECT_EQ(describeAll(back), std::vector<std::string>{"circle (500, 500) d 60"});
    // An empty picture leaves a picture file without objects.
    PictureObjectList empty;
    // Saving over the same file leaves one entry, and the empty picture's text can still be read.
    ASSERT_TRUE(writePictureFile(IString(file.string()), empty));
    EXPECT_EQ(contentsOf(file), written(empty));
    EXPECT_TRUE(readPictureFile(IString(file.string()), back));
    EXPECT_EQ(dir.entries(), 1u);
}

TEST_F(Writer, AFailedSaveKeepsTheOldFile) {
    TemporaryDirectory dir;
    const fs::path file = dir.path() / "OLD.PIC";
    std::ofstream(file) << "old contents";
    // Unusual permissions, so the check after the real save shows they were carried over to the
    // new file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    PictureObjectList list;
    // 1000 circle lines make the text far larger than the 100-byte limit set below.
    for (int i = 0; i < 1000; ++i) add<CircleObject>(list, IPoint(i, i), 60);

    // Files may not grow past 100 bytes: the write fails part way (even for root).
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default ends the process; ignored, the write
    // fails with an error instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = writePictureFile(IString(file.string()), list);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_EQ(contentsOf(file), "old contents");
    EXPECT_EQ(dir.entries(), 1u) << "no temporary file is left behind";

    // Saved for real, the new file replaces the old one and keeps its permissions.
    ASSERT_TRUE(writePictureFile(IString(file.string()), list));
    EXPECT_EQ(contentsOf(file), written(list));
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir.entries(), 1u);
}

TEST_F(Writer, SaveIntoAMissingDirectoryFails) {
    PictureObjectList list;
    add<CircleObject>(list, IPoint(1, 1), 10);
    // The temporary file cannot be created in a directory that does not exist, so the save reports
    // failure.
    EXPECT_FALSE(writePictureFile("/nonexistent-pvo-dir/X.PIC", list));
}

TEST_F(Writer, SavingThroughALinkReplacesTheFileItPointsTo) {
    TemporaryDirectory dir;
    const fs::path real = dir.path() / "REAL.PIC";
    const fs::path link = dir.path() / "LINK.PIC";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    // The link stays a link and the file it points to receives the new contents.
    EXPECT_TRUE(saveFileSafely(IString(link.string()), [](std::ostream& out) { out << "new"; }));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contentsOf(real), "new");
}

}  // namespace
