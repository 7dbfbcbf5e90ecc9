// Whatever the tools and dialogs can make is written, read back as the same objects, in both size modes:
// every kind with the longest text a text field takes (in bytes too) and with the degenerate sizes a
// click without a drag gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectDescription.h"
#include "SettingsGuard.h"
#include "fuzz/RoundTripCheck.h"
#include "picfile/PictureReader.h"
#include "picfile/PictureWriter.h"
#include "picfile/TextBraces.h"

namespace {

// The text fields take 255 characters (UTF-16 units): these are the longest texts in characters, in
// UTF-8 bytes (three per character) and with characters outside the basic plane (two units, four bytes).
std::string repeatedTo(const std::string& piece, std::size_t pieces) {
    std::string s;
    for (std::size_t i = 0; i < pieces; ++i) s += piece;
    return s;
}
const std::string kLongest = repeatedTo("a{b}\\{c\\} ", 24) + "abcdefgh$x^{2}$";  // 255 characters
const std::string kLongestUtf8 = repeatedTo("\xE2\x82\xAC", 255);                // 765 bytes
const std::string kLongestAstral = repeatedTo("\xF0\x9F\x98\x80", 127) + "x";  // 509 bytes

// Reads as the kind that the reader builds for the written line: the half and quarter ovals come back
// as ovals, and a Bezier count of 0 is written, and so read, as 1.
std::string asRead(std::string d) {
    for (const char* kind : {"halfovalLR ", "halfovalTB ", "quarteroval "})
        if (d.rfind(kind, 0) == 0) d = "oval " + d.substr(std::string(kind).size());
    const std::string zeroCount = " N 0";
    if (d.rfind("bezier ", 0) == 0 && d.size() > zeroCount.size() &&
        d.compare(d.size() - zeroCount.size(), zeroCount.size(), zeroCount) == 0)
        d.replace(d.size() - 1, 1, "1");
    return d;
}

void fillWithEveryKind(PictureObjectList& list) {
    const IPoint p(1000, 1000);
    auto add = [&](std::unique_ptr<PictureObject> o) { list.addAsLast(std::move(o)); };
    add(std::make_unique<LineObject>(p, 1, 0, 0));
    add(std::make_unique<LineObject>(p, 0, 1, 0));
    add(std::make_unique<VectorObject>(p, 1, 0, 0));
    add(std::make_unique<VectorObject>(p, 0, -1, 0));
    add(std::make_unique<BoxObject>(p, 0, 0, 0));
    add(std::make_unique<BoxObject>(p, 0, 0, 20));
    add(std::make_unique<TextBoxObject>(p, 0, 0, 0, kLongest, "tl"));
    add(std::make_unique<TextBoxObject>(p, 0, 0, 20, kLongestUtf8, "br"));
    add(std::make_unique<TextBoxObject>(p, 300, 100, 500, kLongestAstral, ""));
    add(std::make_unique<CircleObject>(p, 0));
    add(std::make_unique<DiskObject>(p, 0));
    add(std::make_unique<OvalObject>(p, 0, 0, ""));
    add(std::make_unique<HalfOvalLR>(p, 0, 0, "r"));
    add(std::make_unique<HalfOvalTB>(p, 0, 0, "t"));
    add(std::make_unique<QuarterOval>(p, 0, 0, "tr"));
    add(std::make_unique<BezierCurve>(p, p, p, 1));  // three clicks at one point
    add(std::make_unique<BezierCurve>(p, p, p, 0));  // as a file may give it
    add(std::make_unique<TextObject>(p, kLongest));
    add(std::make_unique<TextObject>(p, kLongestUtf8));
    add(std::make_unique<TextObject>(p, kLongestAstral));
    add(std::make_unique<TextObject>(p, ""));
    add(std::make_unique<FramedText>(p, kLongest));
    add(std::make_unique<FramedText>(p, kLongestUtf8));
    add(std::make_unique<FramedText>(p, ""));
}

class RoundTrip : public ::testing::TestWithParam<int> {
protected:
    SettingsGuard settings;
};

TEST_P(RoundTrip, EveryKindWithItsLongestTextAndDegenerateSizeReadsBackEqual) {
    ASSERT_EQ(kLongest.size(), 255u);
    for (const std::string* text : {&kLongest, &kLongestUtf8, &kLongestAstral})
        ASSERT_TRUE(bracesBalanced(*text)) << "a text the dialogs would refuse";
    FilterTexAdaptObjects = GetParam();
    PictureObjectList list;
    fillWithEveryKind(list);
    std::ostringstream out;
    writePictureText(out, list);
    EXPECT_EQ(out.str().find("\\bezier{0}"), std::string::npos) << "LaTeX cannot take a count of 0";

    // The written coordinates are the objects' own less the origin.
    IPoint origin;
    if (GetParam() != 0) origin = adaptedPictureArea(list).minXMinY();
    std::vector<std::string> expected;
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
        std::unique_ptr<PictureObject> moved = list.elementAt(cursor).clone();
        moved->moveBy(IPoint(0, 0) - origin);
        expected.push_back(asRead(describe(*moved)));
    }

    std::istringstream in(out.str());
    PictureObjectList back;
    ASSERT_TRUE(readPictureText(in, back));
    const std::vector<std::string> got = describeAll(back);
    ASSERT_EQ(got.size(), expected.size()) << out.str();
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "object " << i;
}

// A file may hold any size: what its objects write must read back as themselves, so that saving again
// gives the same text. A size of -2^31 is the one whose other sign a 32-bit size cannot hold.
TEST(RoundTripText, ExtremeFrameSizesWriteTheSameTextAgain) {
    SettingsGuard settings;
    FilterTexAdaptObjects = 0;
    auto writtenAfterReading = [](const std::string& text) {
        std::istringstream in(text);
        PictureObjectList list;
        EXPECT_TRUE(readPictureText(in, list));
        std::ostringstream out;
        writePictureText(out, list);
        return out.str();
    };
    for (const char* line : {
             "\\put(0,0){\\framebox(-2147483648,10)[]{}}",
             "\\put(-2147483648,0){\\framebox(-2147483648,10)[]{}}",
             "\\put(5,7){\\framebox(10,-2147483648)[]{}}",
             "\\put(5,-2147483648){\\dashbox{3}(-2147483648,-2147483648)[]{}}",
             "\\put(0,0){\\framebox(-99999999999,10)[tl]{T}}",
             "\\put(2147483647,2147483647){\\framebox(2147483647,2147483647)[]{}}",
         }) {
        const std::string once = writtenAfterReading(std::string("\\unitlength0.1mm\n") + line + "\n");
        EXPECT_EQ(writtenAfterReading(once), once) << line;
    }
}

// Pictures at the edges of the 32-bit coordinates, as a file gives them: each saves, reads back and
// saves the same text again in both size modes, wherever the objects lie and however far apart.
TEST(RoundTripText, PicturesAtTheCoordinateLimitsSaveTheSameTextAgain) {
    SettingsGuard settings;
    const struct {
        const char* name;
        const char* lines;
    } pictures[] = {
        // A diameter above the largest a circle keeps: its size point was read 310 right of the centre,
        // but the file keeps only the centre and the diameter 150.
        {"a circle read with too large a diameter, a text near the smallest x",
         "\\put(500,500){\\circle{620}}\n\\put(-2147483643,0){far left}\n"},
        {"a circle read with too large a diameter near the largest x",
         "\\put(2147483600,0){\\circle{620}}\n\\put(0,0){\\line(1,0){10}}\n"},
        {"every kind at the largest coordinates",
         "\\put(2147483647,2147483647){\\line(1,1){10}}\n\\put(2147483647,2147483647){\\vector(-1,0){10}}\n"
         "\\put(2147483647,2147483647){\\framebox(10,10)[]{}}\n"
         "\\put(2147483647,2147483647){\\dashbox{2}(10,10)[t]{box}}\n"
         "\\put(2147483647,2147483647){\\circle{620}}\n\\put(2147483647,2147483647){\\circle*{150}}\n"
         "\\put(2147483647,2147483647){\\oval(620,20)[l]}\n\\bezier{5}(2147483647,0)(0,2147483647)(5,5)\n"
         "\\put(2147483647,2147483647){text}\n\\put(2147483647,2147483647){\\frame{framed}}\n"},
        {"every kind at the smallest coordinates",
         "\\put(-2147483648,-2147483648){\\line(1,1){10}}\n"
         "\\put(-2147483648,-2147483648){\\vector(-1,0){10}}\n"
         "\\put(-2147483648,-2147483648){\\framebox(-10,10)[]{}}\n"
         "\\put(-2147483648,-2147483648){\\dashbox{2}(10,-10)[t]{box}}\n"
         "\\put(-2147483648,-2147483648){\\circle{-620}}\n\\put(-2147483648,-2147483648){\\circle*{150}}\n"
         "\\put(-2147483648,-2147483648){\\oval(620,20)[r]}\n\\bezier{5}(-2147483648,0)(0,-2147483648)(5,5)\n"
         "\\put(-2147483648,-2147483648){text}\n\\put(-2147483648,-2147483648){\\frame{framed}}\n"},
        {"objects at the largest and at the smallest coordinates",
         "\\put(2147483647,2147483647){\\circle{620}}\n\\put(-2147483648,-2147483648){\\circle{620}}\n"
         "\\put(-2147483648,2147483647){top left}\n\\put(2147483647,-2147483648){bottom right}\n"},
        // 2^31 units wide: one more than the largest size a 32-bit number holds.
        {"an extent one past the limit",
         "\\put(-1,0){\\line(1,0){10}}\n\\put(2147483647,0){\\line(1,0){0}}\n"},
        {"coordinates beyond the limits, read as the limits",
         "\\put(2147483648,-2147483649){\\circle{620}}\n\\put(-99999999999,99999999999){text}\n"},
    };
    for (const auto& picture : pictures) {
        const std::string text = std::string("\\unitlength0.1mm\n") + picture.lines + "\\end{picture}";
        EXPECT_EQ(round_trip::fault(text), "") << picture.name;
    }
}

// Every input the reader fuzzer keeps, the ones it once failed on among them, keeps through a save.
TEST(RoundTripText, EveryInputOfTheFuzzCorpusSavesTheSameTextAgain) {
    SettingsGuard settings;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PVO_FUZZ_CORPUS_DIR)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        EXPECT_EQ(round_trip::fault(input), "") << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << PVO_FUZZ_CORPUS_DIR;
}

// A curve LaTeX sets only from its end goes out from its end, the same curve; one it sets neither way
// (only a file holds one) goes out as it was read; one it sets goes out as it was read too.
TEST(RoundTripText, BezierCurvesGoOutInTheOrderLatexSetsThem) {
    SettingsGuard settings;
    FilterTexAdaptObjects = 0;
    const struct {
        const char* read;
        const char* written;
    } cases[] = {
        {"\\bezier{9}(0,57580)(0,20000)(0,0)", "\\bezier{9}(0,0)(0,20000)(0,57580)"},
        {"\\bezier{9}(28792,5)(0,0)(1,0)", "\\bezier{9}(1,0)(0,0)(28792,5)"},
        {"\\bezier{9}(0,0)(28791,-28791)(1,0)", "\\bezier{9}(0,0)(28791,-28791)(1,0)"},
        {"\\bezier{9}(0,0)(28792,0)(57584,0)", "\\bezier{9}(0,0)(28792,0)(57584,0)"},      // neither
        {"\\bezier{9}(0,0)(0,28792)(0,-1)", "\\bezier{9}(0,0)(0,28792)(0,-1)"},            // neither
        {"\\bezier{9}(28791,0)(0,0)(28792,0)", "\\bezier{9}(28791,0)(0,0)(28792,0)"},      // its bend
        {"\\bezier{9}(-4,0)(28787,1)(57579,2)", "\\bezier{9}(-4,0)(28787,1)(57579,2)"},
    };
    for (const auto& c : cases) {
        std::istringstream in(std::string("\\unitlength0.1mm\n") + c.read + "\n");
        PictureObjectList list;
        ASSERT_TRUE(readPictureText(in, list));
        std::ostringstream out;
        writePictureText(out, list);
        EXPECT_NE(out.str().find(std::string("\n") + c.written + "\n"), std::string::npos) << out.str();
    }
}

INSTANTIATE_TEST_SUITE_P(SizeModes, RoundTrip, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "PageSize" : "AdaptedSize"; });

}  // namespace
