// What LaTeX makes of a picture where it differs from the editor's page, as the README's table of
// differences and its paragraph on texts give it: each figure there is measured here again, from the
// log and from the page rendered by pdftoppm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>

#include "LatexSupport.h"
#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/PictureObjectList.h"
#include "model/SlopeEntry.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"
#include "picfile/Settings.h"

namespace {

using latex::PageSize;

void needTools() {
    ASSERT_TRUE(latex::installed("pdflatex")) << "pdflatex is missing: install texlive-latex-base";
    ASSERT_TRUE(latex::installed("pdftoppm")) << "pdftoppm is missing: install poppler-utils";
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

int numberWithCommas(std::string digits) {
    std::erase(digits, ',');
    return std::stoi(digits);
}

// pdflatex holds the dots of one page in its main memory: the README gives how many, and the remedies.
TEST(LatexDifferences, BezierDotsBeyondTheReadmesFigureNeedTheReadmesRemedy) {
    needTools();
    const std::string row = latex::readmeRow("Bezier curves on one page");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(row, match, std::regex(R"(holds about ([\d,]+) dots)"))) << row;
    const int dots = numberWithCommas(match[1]);
    ASSERT_TRUE(std::regex_search(row, match, std::regex(R"(`(extra_mem_bot=\d+ pdflatex) main\.tex`)")))
        << row;
    const std::string remedy = match[1];
    ASSERT_NE(row.find("`lualatex main.tex`"), std::string::npos) << row;

    // Twenty curves across an A4 page, N + 1 dots each.
    const auto page = [](int total) {
        auto list = std::make_unique<PictureObjectList>();
        for (int i = 0; i < 20; ++i)
            list->addAsLast(std::make_unique<BezierCurve>(IPoint(100 + 10 * i, 200), IPoint(1000, 2500),
                                                          IPoint(1900 - 10 * i, 200), total / 20 - 1));
        return list;
    };
    const PageSize a4(2100, 2970);
    latex::TemporaryDirectory dir;
    const latex::Run fewer = latex::setWithReadmeDocument(dir.path(), *page(dots * 95 / 100), a4.geometry());
    EXPECT_TRUE(fewer.pdf) << fewer.log;
    const auto more = page(dots * 105 / 100);
    const latex::Run plain = latex::setWithReadmeDocument(dir.path(), *more, a4.geometry());
    EXPECT_FALSE(plain.pdf);
    EXPECT_NE(plain.log.find("! TeX capacity exceeded, sorry [main memory size="), std::string::npos)
        << plain.log;
    const auto many = page(dots * 130 / 100);
    const latex::Run remedied = latex::setWithReadmeDocument(dir.path(), *many, a4.geometry(), remedy);
    EXPECT_TRUE(remedied.pdf) << remedy << "\n" << remedied.log;
    ASSERT_TRUE(latex::installed("lualatex")) << "lualatex is missing: it comes with texlive-latex-base";
    const latex::Run lua = latex::setWithReadmeDocument(dir.path(), *many, a4.geometry(), "lualatex");
    EXPECT_TRUE(lua.pdf) << lua.log;
}

// Counts the dark pixels in a square of the page around a point given in picture units, at 254 dots to
// the inch (a pixel a picture unit).
int darkAround(const latex::Gray& page, int x, int y, int from, int to) {
    int count = 0;
    for (int py = y + from; py < y + to; ++py)
        for (int px = x + from; px < x + to; ++px) count += page.dark(px, page.height - 1 - py) ? 1 : 0;
    return count;
}

// A sloped line shorter than a character of LaTeX's line font is not drawn at all; the README gives the
// least length for every slope.
TEST(LatexDifferences, SlopedLinesShorterThanTheReadmesLengthAreNotDrawn) {
    needTools();
    const std::string row = latex::readmeRow("Sloped line or arrow");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(row, match, std::regex(R"(n = (\d+) \([\d.]+ mm\) where a >= b)"))) << row;
    const int flat = std::stoi(match[1]);
    std::map<std::pair<int, int>, int> steep;
    const std::regex pair(R"(\((\d),(\d)\) (\d+))");
    for (auto it = std::sregex_iterator(row.begin(), row.end(), pair); it != std::sregex_iterator(); ++it)
        steep[{std::stoi((*it)[1]), std::stoi((*it)[2])}] = std::stoi((*it)[3]);

    const auto least = [&](const SlopeEntry& slope) {
        if (slope.y <= slope.x) return flat;
        const auto found = steep.find({slope.x, slope.y});
        return found == steep.end() ? -1 : found->second;
    };
    struct Cell {
        int a, b, n;
        bool arrow;
        IPoint at;
    };
    std::vector<Cell> cells;
    PictureObjectList list;
    const auto add = [&](const SlopeEntry& slope, int n, bool arrow) {
        const int i = static_cast<int>(cells.size());
        const IPoint at(30 + 100 * (i % 10), 30 + 100 * (i / 10));
        cells.push_back(Cell{slope.x, slope.y, n, arrow, at});
        if (arrow)
            list.addAsLast(std::make_unique<VectorObject>(at, slope.x, slope.y, n));
        else
            list.addAsLast(std::make_unique<LineObject>(at, slope.x, slope.y, n));
    };
    for (const SlopeEntry& slope : lineSlopeTable) {
        if (slope.x == 0 || slope.y == 0) continue;
        ASSERT_GT(least(slope), 0) << "no length for (" << slope.x << "," << slope.y << ") in " << row;
        add(slope, least(slope) - 1, false);
        add(slope, least(slope), false);
    }
    // An arrow too short for its shaft: the vector table's slopes, each once.
    for (std::size_t i = 0; i < 13; ++i)
        if (vectorSlopeTable[i].x != 0 && vectorSlopeTable[i].y != 0)
            add(vectorSlopeTable[i], least(vectorSlopeTable[i]) - 1, true);
    ASSERT_EQ(cells.size(), 57u);
    const PageSize page(1000, 600);
    latex::TemporaryDirectory dir;
    const latex::Run run = latex::setWithReadmeDocument(dir.path(), list, page.geometry());
    ASSERT_TRUE(run.pdf) << run.log;
    const latex::Gray image = latex::render(dir.path(), 254);
    ASSERT_GE(image.width, 1000);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        SCOPED_TRACE(testing::Message() << (cell.arrow ? "\\vector(" : "\\line(") << cell.a << "," << cell.b
                                        << "){" << cell.n << "}");
        const int x = cell.at.x(), y = cell.at.y();
        if (cell.arrow) {
            // Only the head, within 2 mm of the arrow's tip.
            const int tipX = x + cell.n, tipY = y + cell.b * cell.n / cell.a;
            int head = 0, elsewhere = 0;
            for (int py = y - 20; py < y + 80; ++py)
                for (int px = x - 20; px < x + 80; ++px) {
                    if (!image.dark(px, image.height - 1 - py)) continue;
                    const bool near = std::hypot(px + 0.5 - tipX, py + 0.5 - tipY) <= 20;
                    ++(near ? head : elsewhere);
                }
            EXPECT_GT(head, 20);
            EXPECT_EQ(elsewhere, 0);
            continue;
        }
        const int dark = darkAround(image, x, y, -20, 80);
        // Each slope's shorter line comes first.
        if (i % 2 == 0)
            EXPECT_EQ(dark, 0);
        else
            EXPECT_GT(dark, 30);
    }
    // The log says so for each line and shaft left out.
    EXPECT_EQ(occurrences(run.log, "\\line size unavailable"), 23u + 11u) << run.log;
}

// The width of the dark run across a line at a pixel, going the given way.
int runAcross(const latex::Gray& page, int x, int y, int dx, int dy) {
    int count = 0;
    for (int i = -40; i <= 40; ++i) count += page.dark(x + i * dx, y + i * dy) ? 1 : 0;
    return count;
}

// LaTeX draws with two weights: the file's \linethickness and its fonts' own; the README gives both.
TEST(LatexDifferences, LinesComeInTheReadmesTwoWeights) {
    needTools();
    const std::string row = latex::readmeRow("Line weight");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(row, match, std::regex(R"((\d\.\d\d) mm \(0\.1 pt\))"))) << row;
    const double hairline = std::stod(match[1]);
    ASSERT_TRUE(std::regex_search(row, match, std::regex(R"((\d\.\d\d) mm \(0\.4 pt\))"))) << row;
    const double font = std::stod(match[1]);

    PictureObjectList list;
    list.addAsLast(std::make_unique<LineObject>(IPoint(20, 20), 1, 0, 200));
    list.addAsLast(std::make_unique<LineObject>(IPoint(20, 60), 0, 1, 100));
    list.addAsLast(std::make_unique<BoxObject>(IPoint(260, 20), 100, 60, 0));
    list.addAsLast(std::make_unique<BoxObject>(IPoint(400, 20), 100, 60, 20));
    list.addAsLast(std::make_unique<VectorObject>(IPoint(60, 200), 1, 0, 150));
    list.addAsLast(std::make_unique<VectorObject>(IPoint(40, 220), 0, 1, 120));
    list.addAsLast(std::make_unique<OvalObject>(IPoint(520, 250), 200, 200, ""));
    list.addAsLast(std::make_unique<BezierCurve>(IPoint(100, 360), IPoint(150, 390), IPoint(200, 360), 2));
    list.addAsLast(std::make_unique<LineObject>(IPoint(100, 240), 1, 1, 80));
    list.addAsLast(std::make_unique<CircleObject>(IPoint(300, 250), 100));
    const PageSize page(650, 400);
    latex::TemporaryDirectory dir;
    const latex::Run run = latex::setWithReadmeDocument(dir.path(), list, page.geometry());
    ASSERT_TRUE(run.pdf) << run.log;
    // 2540 dots to the inch: a pixel is 0.01 mm.
    const latex::Gray image = latex::render(dir.path(), 2540);
    ASSERT_GE(image.width, 6500);
    const auto at = [&](int x, int y, int dx, int dy) {
        return runAcross(image, x * 10, image.height - 1 - y * 10, dx, dy) / 100.0;
    };
    int widestDash = 0;
    for (int x = 4100; x < 4900; x += 10)
        widestDash = std::max(widestDash, runAcross(image, x, image.height - 1 - 200, 0, 1));
    const struct {
        const char* what;
        double width;  // mm
        double expected;
    } measured[] = {
        {"horizontal line", at(120, 20, 0, 1), hairline},
        {"vertical line", at(20, 110, 1, 0), hairline},
        {"box frame", at(310, 20, 0, 1), hairline},
        {"dashed box frame", widestDash / 100.0, hairline},
        {"horizontal arrow shaft", at(120, 200, 0, 1), hairline},
        {"vertical arrow shaft", at(40, 280, 1, 0), hairline},
        {"straight side of an oval", at(420, 250, 1, 0), hairline},
        {"Bezier dot", at(100, 360, 1, 0), hairline},
        // Across a 1:1 slope the run along a row is the width times the square root of 2.
        {"sloped line", at(140, 280, 1, 0) / std::sqrt(2.0), font},
        {"circle", at(350, 250, 1, 0), font},
    };
    for (const auto& m : measured) EXPECT_NEAR(m.width, m.expected, 0.015) << m.what;
}

// The README says which characters its document sets, which stop it, and what sets those.
TEST(LatexDifferences, TheDocumentSetsTheCharactersTheReadmeSaysItSets) {
    needTools();
    const std::string readme = latex::readme();
    const std::size_t sentence = readme.find("not set up");
    ASSERT_NE(sentence, std::string::npos);
    const std::size_t start = readme.rfind("\n\n", sentence), end = readme.find("\n\n", sentence);
    const std::string paragraph = readme.substr(start, end - start);

    const PageSize page(600, 300);
    latex::TemporaryDirectory dir;
    const auto sets = [&](const std::string& text, const std::string& preamble = std::string()) {
        PictureObjectList list;
        list.addAsLast(std::make_unique<TextObject>(IPoint(100, 100), text));
        std::string document = latex::readmeDocument(page.geometry());
        document.insert(document.find("\\begin{document}"), preamble);
        std::ofstream(dir.path() / "main.tex") << document;
        return latex::setPicture(dir.path(), list);
    };
    const char* const setting[] = {"é", "ü", "ñ", "ß", "ø", "ł", "ő", "č", "ř", "ş", "ț", "€",
                                   "–", "—", "“", "”", "‘", "’", "©", "°", "½", "×", "±"};
    std::string all;
    for (const char* ch : setting) {
        EXPECT_NE(paragraph.find(ch), std::string::npos) << ch << " is not named in:" << paragraph;
        all += ch;
        all += ' ';
    }
    const latex::Run run = sets(all);
    EXPECT_TRUE(run.pdf) << run.log;
    for (const char* ch : {"α", "ж", "日", "−"}) {
        EXPECT_NE(paragraph.find(ch), std::string::npos) << ch << " is not named in:" << paragraph;
        const latex::Run refused = sets(ch);
        EXPECT_FALSE(refused.pdf) << ch;
        EXPECT_NE(refused.log.find("not set up for use with LaTeX"), std::string::npos) << refused.log;
    }
    const char* const otherEncoding[] = {"ą", "ę", "„", "«", "»", "đ", "ŋ"};
    std::string others;
    for (const char* ch : otherEncoding) {
        EXPECT_NE(paragraph.find(ch), std::string::npos) << ch << " is not named in:" << paragraph;
        const latex::Run refused = sets(ch);
        EXPECT_FALSE(refused.pdf) << ch;
        EXPECT_NE(refused.log.find("unavailable in encoding OT1"), std::string::npos) << refused.log;
        others += ch;
    }
    // The remedies the README gives.
    ASSERT_NE(paragraph.find("`\\usepackage[T1]{fontenc}`"), std::string::npos) << paragraph;
    const latex::Run t1 = sets(others, "\\usepackage[T1]{fontenc}\n");
    EXPECT_TRUE(t1.pdf) << t1.log;
    const std::string greek = "\\DeclareUnicodeCharacter{03B1}{\\ensuremath{\\alpha}}";
    ASSERT_NE(paragraph.find("`" + greek + "`"), std::string::npos) << paragraph;
    const latex::Run alpha = sets("α", greek + "\n");
    EXPECT_TRUE(alpha.pdf) << alpha.log;
    // An & is an error even between dollars.
    ASSERT_NE(paragraph.find("`$a&b$`"), std::string::npos) << paragraph;
    EXPECT_FALSE(sets("$a&b$").pdf);
}

}  // namespace
