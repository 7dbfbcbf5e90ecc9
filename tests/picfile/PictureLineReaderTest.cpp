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

// The same rule written plainly: split at LF, drop a CR before it, cut into pieces of 254.
std::vector<std::string> reference(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lf = text.find('\n', pos);
        const bool ended = lf != std::string::npos;
        if (!ended) lf = text.size();
        std::string content = text.substr(pos, lf - pos);
        if (ended && !content.empty() && content.back() == '\r') content.pop_back();
        pos = lf + 1;
        if (content.empty()) lines.emplace_back();
        for (std::size_t i = 0; i < content.size(); i += 254) lines.push_back(content.substr(i, 254));
    }
    return lines;
}

struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

const std::string x254(254, 'x');

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class LineReading : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineReading, GivesLinesAndPieces) {
    EXPECT_EQ(readAll(GetParam().text), GetParam().lines);
    EXPECT_EQ(reference(GetParam().text), GetParam().lines) << "the reference rule disagrees";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineReading,
    ::testing::Values(
        LinesCase{"Empty", "", {}}, LinesCase{"LastLineWithoutLineEnd", "a\nb", {"a", "b"}},
        LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, LinesCase{"LoneCrStays", "a\rb\nc\r", {"a\rb", "c\r"}},
        LinesCase{"EmptyLines", "\n\n", {"", ""}},
        LinesCase{"Line300InPieces", std::string(300, 'x') + "\ny", {x254, std::string(46, 'x'), "y"}},
        LinesCase{"Exactly254TakesItsLineEnd", x254 + "\nz", {x254, "z"}},
        LinesCase{"Exactly254WithCrLf", x254 + "\r\nz", {x254, "z"}},
        LinesCase{"Line255", std::string(255, 'x') + "\n", {x254, "x"}},
        LinesCase{"Line508", std::string(508, 'x'), {x254, x254}},
        LinesCase{"NulBytesKept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineReading, AgreesWithThePlainRuleAcrossBufferBoundaries) {
    std::mt19937 random(12345);
    std::string text;
    while (text.size() < 600000) {
        const std::size_t length = random() % 700;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
        const auto end = random() % 4;
        text += end == 0 ? "\r\n" : end == 1 ? "\r" : "\n";
    }
    EXPECT_EQ(readAll(text), reference(text));
}

TEST(LineReading, StopsAtAStreamThatHasFailed) {
    std::istringstream in("a\nb\n");
    in.setstate(std::ios::failbit);
    PictureLineReader reader(in);
    IString line;
    EXPECT_FALSE(reader.readLine(line));
}

}  // namespace
