// Written picture files must typeset with plain LaTeX: every kind of object, in both size modes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/DiskObject.h"
#include "model/FramedText.h"
#include "model/HalfOvalLR.h"
#include "model/HalfOvalTB.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/QuarterOval.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"
#include "picfile/PictureWriter.h"
#include "picfile/Settings.h"
#include "picfile/TextBraces.h"
#include "LatexSupport.h"

namespace {

namespace fs = std::filesystem;

void fillWithEveryKind(PictureObjectList& list) {
    list.addAsLast(std::make_unique<LineObject>(IPoint(100, 100), 2, 1, 200));
    list.addAsLast(std::make_unique<LineObject>(IPoint(100, 400), 0, -1, 100));
    list.addAsLast(std::make_unique<VectorObject>(IPoint(400, 100), -1, 3, 90));
    list.addAsLast(std::make_unique<VectorObject>(IPoint(400, 400), 1, 0, 150));
    list.addAsLast(std::make_unique<BoxObject>(IPoint(600, 100), 300, 100, 0));
    list.addAsLast(std::make_unique<BoxObject>(IPoint(600, 300), 300, 100, 20));
    list.addAsLast(std::make_unique<TextBoxObject>(IPoint(1000, 100), 300, 100, 0, "Label", "tl"));
    list.addAsLast(std::make_unique<TextBoxObject>(IPoint(1000, 300), 300, 100, 20, "Dashed", "br"));
    list.addAsLast(std::make_unique<TextBoxObject>(IPoint(1000, 500), 300, 100, 0, "Centred", ""));
    list.addAsLast(std::make_unique<CircleObject>(IPoint(200, 700), 60));
    list.addAsLast(std::make_unique<CircleObject>(IPoint(400, 700), 150));
    list.addAsLast(std::make_unique<DiskObject>(IPoint(600, 700), 40));
    list.addAsLast(std::make_unique<OvalObject>(IPoint(300, 1000), 200, 100, ""));
    list.addAsLast(std::make_unique<HalfOvalLR>(IPoint(600, 1000), 200, 100, "l"));
    list.addAsLast(std::make_unique<HalfOvalTB>(IPoint(900, 1000), 200, 100, "t"));
    list.addAsLast(std::make_unique<QuarterOval>(IPoint(1200, 1000), 200, 100, "br"));
    list.addAsLast(
        std::make_unique<BezierCurve>(IPoint(100, 1300), IPoint(200, 1500), IPoint(300, 1300), 40));
    list.addAsLast(std::make_unique<TextObject>(IPoint(500, 1300), "Some $x^2$ text"));
    list.addAsLast(std::make_unique<FramedText>(IPoint(800, 1300), "Framed"));
    // Objects left of and below the page's origin give negative coordinates.
    list.addAsLast(std::make_unique<CircleObject>(IPoint(-50, -50), 20));
}

// The longest texts a text field takes (255 characters; in UTF-8 two bytes each) and the degenerate
// sizes of a click without a drag, for every kind, at one point.
void fillWithLongestTextsAndDegenerateSizes(PictureObjectList& list) {
    std::string longest;
    for (int i = 0; i < 24; ++i) longest += "a{b}\\{c\\} ";
    longest += "abcdefgh$x^{2}$";
    std::string accented;
    for (int i = 0; i < 255; ++i) accented += "\xC3\xA9";
    const IPoint p(1000, 1000);
    list.addAsLast(std::make_unique<LineObject>(p, 1, 0, 0));
    list.addAsLast(std::make_unique<LineObject>(p, 0, 1, 0));
    list.addAsLast(std::make_unique<VectorObject>(p, 1, 0, 0));
    list.addAsLast(std::make_unique<VectorObject>(p, 0, -1, 0));
    list.addAsLast(std::make_unique<BoxObject>(p, 0, 0, 0));
    list.addAsLast(std::make_unique<BoxObject>(p, 0, 0, 20));
    list.addAsLast(std::make_unique<TextBoxObject>(p, 0, 0, 0, longest, "tl"));
    list.addAsLast(std::make_unique<TextBoxObject>(p, 0, 0, 20, accented, "br"));
    list.addAsLast(std::make_unique<CircleObject>(p, 0));
    list.addAsLast(std::make_unique<DiskObject>(p, 0));
    list.addAsLast(std::make_unique<OvalObject>(p, 0, 0, ""));
    list.addAsLast(std::make_unique<HalfOvalLR>(p, 0, 0, "r"));
    list.addAsLast(std::make_unique<HalfOvalTB>(p, 0, 0, "t"));
    list.addAsLast(std::make_unique<QuarterOval>(p, 0, 0, "bl"));
    list.addAsLast(std::make_unique<BezierCurve>(p, p, p, 1));
    // A count of 0, as a file may hold it, stopped LaTeX with an arithmetic overflow.
    list.addAsLast(std::make_unique<BezierCurve>(p, p, p, 0));
    list.addAsLast(std::make_unique<TextObject>(p, longest));
    list.addAsLast(std::make_unique<TextObject>(p, accented));
    list.addAsLast(std::make_unique<TextObject>(p, ""));
    list.addAsLast(std::make_unique<FramedText>(p, longest));
    list.addAsLast(std::make_unique<FramedText>(p, ""));
}

bool pdflatexInstalled() { return std::system("command -v pdflatex >/dev/null 2>&1") == 0; }

class Typeset : public ::testing::TestWithParam<int> {
protected:
    Typeset() {
        std::string pattern = (fs::temp_directory_path() / "pvo-latex-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        savedMode_ = FilterTexAdaptObjects;
    }
    ~Typeset() override {
        FilterTexAdaptObjects = savedMode_;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    int savedMode_;
};

struct TypesetResult {
    bool succeeded = false;
    std::string log;
};

// Runs pdflatex on a document that inputs the written picture.
TypesetResult typeset(const fs::path& dir, const PictureObjectList& list) {
    TypesetResult result;
    if (!writePictureFile(IString((dir / "pic.tex").string()), list)) return result;
    std::ofstream(dir / "main.tex")
        << "\\documentclass{article}\n\\begin{document}\n\\input{pic}\n\\end{document}\n";
    std::error_code ec;
    fs::remove(dir / "main.pdf", ec);
    const std::string command =
        "cd '" + dir.string() +
        "' && pdflatex -interaction=nonstopmode -halt-on-error main.tex >run.log 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(dir / "main.log");
    std::stringstream logText;
    logText << log.rdbuf();
    result.log = logText.str();
    result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(dir / "main.pdf") &&
                       fs::file_size(dir / "main.pdf") > 1000u && result.log.find("! ") == std::string::npos;
    return result;
}

// Typesets the written picture; a LaTeX error fails with the log.
void expectTypesets(const fs::path& dir, const PictureObjectList& list) {
    ASSERT_TRUE(pdflatexInstalled()) << "pdflatex is missing: install texlive-latex-base";
    const TypesetResult result = typeset(dir, list);
    EXPECT_TRUE(result.succeeded) << result.log;
}

TEST_P(Typeset, EveryKindTypesetsWithoutErrors) {
    FilterTexAdaptObjects = GetParam();
    PictureObjectList list;
    fillWithEveryKind(list);
    expectTypesets(dir_, list);
}

TEST_P(Typeset, LongestTextsAndDegenerateSizesOfEveryKindTypesetWithoutErrors) {
    FilterTexAdaptObjects = GetParam();
    PictureObjectList list;
    fillWithLongestTextsAndDegenerateSizes(list);
    expectTypesets(dir_, list);
}

TEST_P(Typeset, AnEmptyPictureTypesetsWithoutErrors) {
    FilterTexAdaptObjects = GetParam();
    PictureObjectList list;
    expectTypesets(dir_, list);
}

// What the text dialogs take LaTeX sets, in every kind that holds a text, with % and # escaped among
// them; what they refuse stops LaTeX.
TEST_P(Typeset, TheTextsTheDialogsTakeTypesetAndThoseTheyRefuseDoNot) {
    ASSERT_TRUE(pdflatexInstalled()) << "pdflatex is missing: install texlive-latex-base";
    FilterTexAdaptObjects = GetParam();
    // TeX's ^^ notation: ^^25 is %, ^^23 #, ^^7b and ^^7d the braces, ^^5c a backslash, ^^0d and
    // ^^M the end of a line. LaTeX's \\ before the group's closing brace, or before a group of its own.
    // A text ending in ^^ joins with the writer's brace ("^^}" is "="): every later line is lost.
    const char* const texts[] = {"50\\% off", "\\#1",    "\\%\\#\\{\\}", "$x_1^2$ \\& a~b", "\\^^25",
                                 "^^7b^^7d",  "^^5c%",   "a\\\\",       "\\\\{x}",           "50% off",
                                 "#1",        "a\\\\%b", "{#}",        "^^25",             "x^^7by",
                                 "^^23",      "^^5e^7b", "^^0d b",     "^^M b",
                                 // The text's end read with the writer's brace after it; characters TeX
                                 // refuses in every document; a text that draws a circle.
                                 "a^^ ", "{}\\circle{7}", "a^^", "x\\^^", "$x$^^", "a^^5e^", "b^^?c", "^^@"};
    PictureObjectList taken;
    const IPoint p(500, 500);
    for (const char* text : texts) {
        if (textLatexCanSet(text)) {
            taken.addAsLast(std::make_unique<TextObject>(p, text));
            taken.addAsLast(std::make_unique<FramedText>(p, text));
            taken.addAsLast(std::make_unique<TextBoxObject>(p, 300, 100, 0, text, "tl"));
            taken.addAsLast(std::make_unique<TextBoxObject>(p, 300, 100, 20, text, "br"));
            continue;
        }
        PictureObjectList refused;
        refused.addAsLast(std::make_unique<TextObject>(p, text));
        EXPECT_FALSE(typeset(dir_, refused).succeeded) << "refused, yet LaTeX sets " << text;
    }
    ASSERT_EQ(taken.numberOfElements(), 44u);
    expectTypesets(dir_, taken);
}

// The largest custom page, either way round, with objects in its corners, is the largest LaTeX sets:
// one millimetre more is too large a dimension for it.
TEST(TypesetPage, TheLargestCustomPageIsTheLargestLatexSets) {
    ASSERT_TRUE(pdflatexInstalled()) << "pdflatex is missing: install texlive-latex-base";
    std::string pattern = (fs::temp_directory_path() / "pvo-latex-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const int savedMode = FilterTexAdaptObjects, savedWidth = paperWidth, savedHeight = paperHeight;
    const std::uint8_t savedLandscape = landscape;
    FilterTexAdaptObjects = 0;
    const struct {
        int width, height, turned;
        bool sets;
    } pages[] = {{largestPaperSide, largestPaperSide, 0, true},
                 {largestPaperSide, 10, 1, true},
                 {largestPaperSide + 10, 10, 0, false},
                 {10, largestPaperSide + 10, 1, false}};
    for (const auto& page : pages) {
        SCOPED_TRACE(testing::Message() << page.width << " x " << page.height << " turned " << page.turned);
        paperWidth = page.width;
        paperHeight = page.height;
        landscape = static_cast<std::uint8_t>(page.turned);
        const int right = page.turned ? page.height : page.width;
        const int top = page.turned ? page.width : page.height;
        PictureObjectList list;
        list.addAsLast(std::make_unique<CircleObject>(IPoint(0, 0), 20));
        list.addAsLast(std::make_unique<TextObject>(IPoint(right - 100, top - 50), "far corner"));
        const TypesetResult result = typeset(dir, list);
        EXPECT_EQ(result.succeeded, page.sets) << result.log;
    }
    FilterTexAdaptObjects = savedMode;
    paperWidth = savedWidth;
    paperHeight = savedHeight;
    landscape = savedLandscape;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

struct PaperCase {
    const char* name;
    int width;  // 0.1 mm, portrait
    int height;
    int landscape;
    const char* geometry;  // what the README's "a4paper" becomes for this paper
};

void PrintTo(const PaperCase& paper, std::ostream* out) { *out << paper.name; }

class ReadmeDocument : public ::testing::TestWithParam<PaperCase> {
protected:
    ReadmeDocument()
        : savedMode_(FilterTexAdaptObjects),
          savedWidth_(paperWidth),
          savedHeight_(paperHeight),
          savedLandscape_(landscape) {}
    ~ReadmeDocument() override {
        FilterTexAdaptObjects = savedMode_;
        paperWidth = savedWidth_;
        paperHeight = savedHeight_;
        landscape = savedLandscape_;
    }

    latex::TemporaryDirectory dir_;
    int savedMode_, savedWidth_, savedHeight_;
    std::uint8_t savedLandscape_;
};

// Where the dark pixels of a square part of the page lie on average, leaving out a strip of the
// given width along its left and bottom edges.
struct Middle {
    double x = 0, y = 0;  // from the part's left and bottom edges, in pixels
    int count = 0;
};

Middle darkMiddle(const latex::Gray& part, int strip) {
    Middle middle;
    for (int y = 0; y < part.height - strip; ++y)
        for (int x = strip; x < part.width; ++x)
            if (part.dark(x, y)) {
                middle.x += x + 0.5;
                middle.y += part.height - y - 0.5;
                ++middle.count;
            }
    if (middle.count > 0) {
        middle.x /= middle.count;
        middle.y /= middle.count;
    }
    return middle;
}

// A picture saved with its page size, drawn to its edges, set by the README's document: one page, no
// box overfull or underfull, and the picture's corners on the page's corners. The picture is exactly as
// wide and as high as the page (TeX's 0.1 mm a hair longer than a tenth of its millimetre), is followed
// by a space, may be lower than the first line's \topskip, and on the largest page is as large as TeX's
// largest dimension: each of these pushed it onto a second page, off its place, or stopped LaTeX.
TEST_P(ReadmeDocument, SetsAPictureSavedWithItsPageSizeOnOnePage) {
    const PaperCase& paper = GetParam();
    ASSERT_TRUE(latex::installed("pdflatex")) << "pdflatex is missing: install texlive-latex-base";
    ASSERT_TRUE(latex::installed("pdftoppm")) << "pdftoppm is missing: install poppler-utils";
    FilterTexAdaptObjects = 0;
    paperWidth = paper.width;
    paperHeight = paper.height;
    landscape = static_cast<std::uint8_t>(paper.landscape);
    const int w = paper.landscape ? paper.height : paper.width;
    const int h = paper.landscape ? paper.width : paper.height;
    PictureObjectList list;
    list.addAsLast(std::make_unique<LineObject>(IPoint(0, 0), 1, 0, w));
    list.addAsLast(std::make_unique<LineObject>(IPoint(0, 0), 0, 1, h));
    list.addAsLast(std::make_unique<CircleObject>(IPoint(w, h), 4));
    // A disc 6 mm inside each of two corners, where the page is large enough to hold it.
    const bool discs = w >= 200 && h >= 200;
    if (discs) {
        list.addAsLast(std::make_unique<DiskObject>(IPoint(60, 60), 40));
        list.addAsLast(std::make_unique<DiskObject>(IPoint(w - 60, h - 60), 40));
    }
    const latex::Run run = latex::setWithReadmeDocument(dir_.path(), list, paper.geometry);
    ASSERT_TRUE(run.pdf) << latex::readmeDocument(paper.geometry) << run.log;
    EXPECT_NE(run.log.find("Output written on main.pdf (1 page,"), std::string::npos) << run.log;
    // An overfull line puts the picture off its place; an underfull one is a second, empty line.
    EXPECT_EQ(run.log.find("full \\hbox"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("full \\vbox"), std::string::npos) << run.log;
    if (!discs) return;
    // At 254 dots to the inch a pixel is a picture unit; the page's last row of pixels may be a part of
    // one, and holds the line along the page's lower edge.
    const latex::Gray lowerLeft = latex::render(dir_.path(), 254, 0, h - 120, 120, 121);
    ASSERT_EQ(lowerLeft.width, 120);
    ASSERT_GE(lowerLeft.height, 120);
    const Middle disc = darkMiddle(lowerLeft, 5);
    EXPECT_NEAR(disc.x, 60, 1.5);
    EXPECT_NEAR(disc.y, 60, 1.5);
    int bottom = 0, left = 0;
    for (int i = 20; i < 120; ++i) {
        bottom += lowerLeft.dark(i, lowerLeft.height - 1) ? 1 : 0;
        left += lowerLeft.dark(0, lowerLeft.height - 1 - i) ? 1 : 0;
    }
    EXPECT_EQ(bottom, 100);
    EXPECT_EQ(left, 100);
    const latex::Gray upperRight = latex::render(dir_.path(), 254, w - 120, 0, 120, 120);
    ASSERT_EQ(upperRight.width, 120);
    const Middle far = darkMiddle(upperRight, 0);
    EXPECT_NEAR(far.x, 120 - 60, 1.5);
    EXPECT_NEAR(far.y, 120 - 60, 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Papers, ReadmeDocument,
    ::testing::Values(PaperCase{"A4", 2100, 2970, 0, "a4paper"},
                      PaperCase{"A3Landscape", 2970, 4200, 1, "a3paper,landscape"},
                      PaperCase{"A5", 1480, 2100, 0, "a5paper"},
                      PaperCase{"Custom1mm", 10, 10, 0, "paperwidth=1mm,paperheight=1mm"},
                      PaperCase{"Custom5000x300mm", 50000, 3000, 0, "paperwidth=5000mm,paperheight=300mm"},
                      // The largest page the editor keeps, and the longest each way.
                      PaperCase{"Largest", largestPaperSide, largestPaperSide, 0,
                                "paperwidth=5758mm,paperheight=5758mm"},
                      PaperCase{"LargestWide", 1000, largestPaperSide, 1, "paperwidth=5758mm,paperheight=100mm"},
                      PaperCase{"LargestTall", 1000, largestPaperSide, 0, "paperwidth=100mm,paperheight=5758mm"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(SizeModes, Typeset, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "PageSize" : "AdaptedSize"; });

}  // namespace
