/*
 * Checks that PictureLineReader splits a stream into lines by a plain rule: a line ends at LF, a
 * CR right before that LF is dropped, a lone CR stays in the text and a last line without LF still
 * counts. Fixed cases cover lengths around 254 and 255, long UTF-8 text, NUL bytes and lines
 * longer than the reader's block, and a random text checks agreement wherever block boundaries
 * fall.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "picfile/PictureLineReader.h"

namespace {

std::vector<std::string> readAll(const std::string& text) {
    std::istringstream in(text);
    PictureLineReader reader(in);
    std::vector<std::string> lines;
    IString line;
    while (reader.readLine(line)) lines.push_back(line.str());
    return lines;
}

// The same rule written plainly: split at LF, drop a CR before it.
std::vector<std::string> reference(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lf = text.find('\n', pos);
        const bool ended = lf != std::string::npos;
        if (!ended) lf = text.size();
        std::string content = text.substr(pos, lf - pos);
        // Only a line that ended in LF loses a CR, so "c\r" at the end of input keeps it.
        if (ended && !content.empty() && content.back() == '\r') content.pop_back();
        // pos moves past the LF, so "\n\n" gives two empty lines and an empty text gives none.
        pos = lf + 1;
        lines.push_back(content);
    }
    return lines;
}

struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// The 254 and 255 character cases check that lines of those lengths still end at their own line
// end rather than being cut.
const std::string x254(254, 'x');
// 255 characters of four bytes each in UTF-8: the longest text a text field takes, in bytes.
std::string longestUtf8() {
    std::string s;
    for (int i = 0; i < 255; ++i) s += "\xF0\x9F\x98\x80";
    return s;
}

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class LineReading : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineReading, GivesWholeLines) {
    EXPECT_EQ(readAll(GetParam().text), GetParam().lines);
    EXPECT_EQ(reference(GetParam().text), GetParam().lines) << "the reference rule disagrees";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineReading,
    ::testing::Values(
        LinesCase{"Empty", "", {}}, LinesCase{"LastLineWithoutLineEnd", "a\nb", {"a", "b"}},
        LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, LinesCase{"LoneCrStays", "a\rb\nc\r", {"a\rb", "c\r"}},
        LinesCase{"EmptyLines", "\n\n", {"", ""}},
        LinesCase{"Line300Whole", std::string(300, 'x') + "\ny", {std::string(300, 'x'), "y"}},
        LinesCase{"Exactly254TakesItsLineEnd", x254 + "\nz", {x254, "z"}},
        LinesCase{"Exactly254WithCrLf", x254 + "\r\nz", {x254, "z"}},
        LinesCase{"Line255", std::string(255, 'x') + "\n", {std::string(255, 'x')}},
        LinesCase{"Line508WithoutLineEnd", std::string(508, 'x'), {std::string(508, 'x')}},
        LinesCase{"LongUtf8TextWithCrLf", "\\put(0,0){" + longestUtf8() + "}\r\nz",
                  {"\\put(0,0){" + longestUtf8() + "}", "z"}},
        LinesCase{"LineLongerThanTheBlock", std::string(200000, 'y') + "\r\n", {std::string(200000, 'y')}},
        LinesCase{"NulBytesKept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineReading, AgreesWithThePlainRuleAcrossBufferBoundaries) {
    std::mt19937 random(12345);
    std::string text;
    while (text.size() < 600000) {
        // Now and then a line longer than the reader's block.
        const std::size_t length = random() % 50 == 0 ? 70000 + random() % 70000 : random() % 700;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
        const auto end = random() % 4;
        // end 0 gives CR LF, 1 a lone CR and 2 or 3 an LF, so lone CRs join lines in both readers.
        text += end == 0 ? "\r\n" : end == 1 ? "\r" : "\n";
    }
    EXPECT_EQ(readAll(text), reference(text));
}

TEST(LineReading, StopsAtAStreamThatHasFailed) {
    std::istringstream in("a\nb\n");
    // The stream fails before the reader is made, so not even the first line comes back.
    in.setstate(std::ios::failbit);
    PictureLineReader reader(in);
    IString line;
    EXPECT_FALSE(reader.readLine(line));
}

}  // namespace

namespace {

TEST(LineReading, ALimitedLineStopsEarlyButKeepsItsLineEnd) {
    // A file without any line end is not read whole to compare its first line.
    std::istringstream huge(std::string(10 * 1024 * 1024, 'x'));
    PictureLineReader reader(huge);
    IString line;
    // With a limit of 16 the reader still returns more than 16 characters, yet reads under 1 MiB
    // of the 10 MiB stream.
    ASSERT_TRUE(reader.readLine(line, 16));
    EXPECT_GT(line.length(), 16u);
    EXPECT_LT(static_cast<std::size_t>(huge.tellg()), 1024u * 1024u);

    // Lines up to the limit come back whole, with or without CR LF.
    for (const std::string text : {"\\unitlength0.1mm", "\\unitlength0.1mm\n", "\\unitlength0.1mm\r\nx"}) {
        std::istringstream in(text);
        PictureLineReader limited(in);
        ASSERT_TRUE(limited.readLine(line, 16)) << text;
        EXPECT_EQ(line.str(), "\\unitlength0.1mm") << text;
    }
}

}  // namespace
