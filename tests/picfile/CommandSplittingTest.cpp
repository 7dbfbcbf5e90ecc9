/*
 * Tests the helpers that take a picture file command apart: findUnescaped locates a delimiter,
 * extractGroups removes top-level delimited groups and keeps up to three, splitCommand uses that
 * for braces, parentheses and brackets and leaves the command word, and readNumber and readPair
 * turn group text into saturated 32-bit numbers. A plain remove-and-search-again extraction is the
 * reference for a randomized comparison with the one-pass extractGroups.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>
#include <string>

#include "picfile/CommandSplitting.h"

namespace {

struct FindCase {
    const char* text;
    char delimiter;
    std::size_t expected;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.text << " / " << c.delimiter; }

class FindUnescaped : public ::testing::TestWithParam<FindCase> {};

// The result is the 1-based position of the delimiter, the same as the 0-based index just past it,
// and 0 when there is none; in "x{a}" the brace at index 1 gives 2.
TEST_P(FindUnescaped, FindsFirstUnescapedDelimiterFromPositionTwo) {
    const FindCase& c = GetParam();
    EXPECT_EQ(findUnescaped(IString(c.text), c.delimiter), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, FindUnescaped,
                         ::testing::Values(FindCase{"{a}", '{', 0},      // the first character is never found
                                           FindCase{"x{a}", '{', 2},     //
                                           FindCase{"\\{a{", '{', 4},    // escaped, then a plain one
                                           FindCase{"a\\{\\{", '{', 0},  // only escaped ones
                                           FindCase{"", '{', 0},         //
                                           FindCase{"{", '{', 0},        //
                                           FindCase{"ab(", '(', 3}));

struct ExtractCase {
    const char* text;
    char open, close;
    const char* rest;
    int count;
    const char* g1;
    const char* g2;
    const char* g3;
};

void PrintTo(const ExtractCase& c, std::ostream* os) { *os << c.text << " / " << c.open << c.close; }

class ExtractGroups : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractGroups, RemovesTopLevelGroupsAndKeepsTheFirstThree) {
    const ExtractCase& c = GetParam();
    IString text(c.text);
    ArgumentGroups groups;
    // Count and the third slot are preset so each case shows that extraction resets both rather
    // than adding to an earlier result.
    groups.count = 3;
    groups.text[2] = "stale";
    extractGroups(text, groups, c.open, c.close);
    EXPECT_EQ(text.str(), c.rest);
    EXPECT_EQ(groups.count, c.count);
    // group(n) is 1-based and gives an empty string for groups past the count.
    EXPECT_EQ(groups.group(1).str(), c.g1);
    EXPECT_EQ(groups.group(2).str(), c.g2);
    EXPECT_EQ(groups.group(3).str(), c.g3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractGroups,
    ::testing::Values(ExtractCase{"\\put(10,20){x}", '(', ')', "\\put{x}", 1, "10,20", "", ""},
                      ExtractCase{"\\a{}{b}", '{', '}', "\\a", 2, "", "b", ""},
                      // nested groups of the same kind stay inside the outer group's text
                      ExtractCase{"\\a{x{y}z}", '{', '}', "\\a", 1, "x{y}z", "", ""},
                      // an escaped delimiter neither opens nor closes a group
                      ExtractCase{"\\a{a\\}b}", '{', '}', "\\a", 1, "a\\}b", "", ""},
                      ExtractCase{"\\a\\{b}", '{', '}', "\\a\\{b}", 0, "", "", ""},
                      // an escaped backslash escapes nothing: LaTeX's \\ before a brace
                      ExtractCase{"\\a{a\\\\}", '{', '}', "\\a", 1, "a\\\\", "", ""},
                      ExtractCase{"\\a{\\\\{x}}", '{', '}', "\\a", 1, "\\\\{x}", "", ""},
                      ExtractCase{"\\a\\\\{b}", '{', '}', "\\a\\\\", 1, "b", "", ""},
                      ExtractCase{"\\a{\\\\\\}}", '{', '}', "\\a", 1, "\\\\\\}", "", ""},
                      // the fourth and later groups are removed but not stored
                      ExtractCase{"\\b(0,0)(1,1)(2,2)(3,3)(4,4)", '(', ')', "\\b", 3, "0,0", "1,1", "2,2"},
                      // an unclosed group ends the extraction and stays in the text
                      ExtractCase{"\\a{b}{c", '{', '}', "\\a{c", 1, "b", "", ""},
                      ExtractCase{"\\a{b{c}", '{', '}', "\\a{b{c}", 0, "", "", ""},
                      // an opening delimiter at the last position opens nothing
                      ExtractCase{"\\a{", '{', '}', "\\a{", 0, "", "", ""},
                      // a delimiter at the first position is never seen
                      ExtractCase{"(a) b", '(', ')', "(a) b", 0, "", "", ""},
                      ExtractCase{"", '[', ']', "", 0, "", "", ""}));

// The extraction as first written: take the first group out of the text, search the shortened text
// again from its start. Quadratic in the number of groups, so only for short texts.
void extractByRemoving(std::string& text, std::vector<std::string>& groups, char open, char close) {
    // A character is escaped when an odd number of backslashes stands right before it.
    auto escaped = [&](std::size_t i) {
        // Counts the run of backslashes directly left of i; two backslashes before a brace make an
        // even run, so that brace is live.
        std::size_t run = 0;
        while (run < i && text[i - 1 - run] == '\\') ++run;
        return run % 2 == 1;
    };
    auto find = [&]() -> std::size_t {
        // Starts at index 1 like findUnescaped and returns the index just past the delimiter, or 0
        // for none.
        for (std::size_t i = 1; i < text.size(); ++i)
            if (text[i] == open && !escaped(i)) return i + 1;
        return 0;
    };
    std::size_t start = find();
    // A start equal to the size means the opening delimiter is the last character, which opens
    // nothing.
    while (start != 0 && start < text.size()) {
        int depth = 1;
        std::size_t i = start;
        for (;;) {
            // Running off the end leaves the unclosed group and everything after it in the text
            // and ends the extraction.
            if (i >= text.size()) return;
            if (text[i] == open && !escaped(i)) ++depth;
            if (text[i] == close && !escaped(i) && --depth == 0) break;
            ++i;
        }
        if (groups.size() < 3) groups.push_back(text.substr(start, i - start));
        // Removes the group with both delimiters: in \a{b} start is 3 and the close is at 4, so
        // erase(2, 3) drops {b}.
        text.erase(start - 1, i - start + 2);
        // Each later group is found after earlier ones are gone, so fourth and later groups are
        // removed as well while the size check keeps only three.
        start = find();
    }
}

TEST(ExtractGroups, OnePassGivesWhatTakingOutAndSearchingAgainGives) {
    std::mt19937 random(2026);
    // The backslash appears twice so escapes and runs of them are frequent; lengths of 0 to 13
    // keep the quadratic reference cheap over many texts.
    const std::string alphabet = "{}\\\\a{}()";
    for (int n = 0; n < 200000; ++n) {
        std::string text;
        const std::size_t length = random() % 14;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        std::string expectedRest = text;
        std::vector<std::string> expectedGroups;
        extractByRemoving(expectedRest, expectedGroups, '{', '}');

        IString rest(text);
        ArgumentGroups groups;
        extractGroups(rest, groups, '{', '}');
        // ASSERT stops at the first disagreeing text, which is streamed into the failure message.
        ASSERT_EQ(rest.str(), expectedRest) << text;
        ASSERT_EQ(groups.count, static_cast<std::int32_t>(expectedGroups.size())) << text;
        for (std::size_t g = 0; g < expectedGroups.size(); ++g) ASSERT_EQ(groups.text[g].str(), expectedGroups[g]) << text;
    }
}

struct SplitCase {
    const char* line;
    const char* word;
    const char* paren1;
    const char* brace1;
    const char* brace2;
    const char* bracket1;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.line; }

class SplitCommand : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommand, GivesWordAndGroups) {
    const SplitCase& c = GetParam();
    ArgumentGroups parens, braces, brackets;
    const IString word = splitCommand(IString(c.line), parens, braces, brackets);
    EXPECT_EQ(word.str(), c.word);
    EXPECT_EQ(parens.group(1).str(), c.paren1);
    EXPECT_EQ(braces.group(1).str(), c.brace1);
    EXPECT_EQ(braces.group(2).str(), c.brace2);
    EXPECT_EQ(brackets.group(1).str(), c.bracket1);
}

// The word is what remains of the line after its leading backslash once all groups are taken out,
// so \put(1,2){a}b} leaves putb}; a brace group keeps any parentheses and brackets it holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommand,
    ::testing::Values(SplitCase{"\\put(10,20){\\circle{50}}", "put", "10,20", "\\circle{50}", "", ""},
                      SplitCase{"\\circle{50}", "circle", "", "50", "", ""},
                      SplitCase{"\\dashbox{20}(300,100)[br]{Label}", "dashbox", "300,100", "20", "Label",
                                "br"},
                      // parentheses and brackets inside a brace group belong to it
                      SplitCase{"\\put(1,2){(a)[b]}", "put", "1,2", "(a)[b]", "", ""},
                      SplitCase{"\\begin{picture}(2100, 2970)", "begin", "2100, 2970", "picture", "", ""},
                      SplitCase{"\\linethickness{0.1pt}", "linethickness", "", "0.1pt", "", ""},
                      SplitCase{"\\end{picture}", "end", "", "picture", "", ""},
                      // no group: no command word
                      SplitCase{"\\unitlength0.1mm", "", "", "", "", ""}, SplitCase{"", "", "", "", "", ""},
                      // no backslash at the start: no command word
                      SplitCase{"put(1,2){x}", "", "1,2", "x", "", ""},
                      // the rest of the line, blanks and all, is the word
                      SplitCase{"\\put(10,20){\\circle{50}} ", "put ", "10,20", "\\circle{50}", "", ""},
                      SplitCase{"\\put(1,2){a}b}", "putb}", "1,2", "a", "", ""},
                      SplitCase{"\\put(1,2){a\\}b}", "put", "1,2", "a\\}b", "", ""},
                      SplitCase{"\\circle*{60}", "circle*", "", "60", "", ""}));

TEST(SplitCommand, ReusedGroupsAreOverwrittenByTheNextSplit) {
    ArgumentGroups parens, braces, brackets;
    IString word;
    // This overload writes the word into an argument; the second split must leave no brace or
    // bracket group from the first.
    splitCommand("\\dashbox{20}(300,100)[br]{Label}", word, parens, braces, brackets);
    splitCommand("\\oval(1,2)", word, parens, braces, brackets);
    EXPECT_EQ(word, "oval");
    EXPECT_EQ(braces.count, 0);
    EXPECT_EQ(braces.group(2), "");
    EXPECT_EQ(brackets.count, 0);
    EXPECT_EQ(brackets.group(1), "");
    EXPECT_EQ(parens.group(1), "1,2");
}

// readNumber skips leading blanks, takes an optional sign and the digits after it, stops at the
// first other character, and clamps to INT_MIN or INT_MAX instead of wrapping.
TEST(ReadNumbers, FollowTheLeadingDigitsAndSaturate) {
    struct {
        const char* text;
        std::int32_t value;
    } const cases[] = {{"42", 42},
                       {"  -7x", -7},
                       {"+5", 5},
                       {"", 0},
                       {"abc", 0},
                       {"0.1pt", 0},
                       {"2147483647", INT_MAX},
                       {"2147483648", INT_MAX},
                       {"-2147483649", INT_MIN},
                       {"99999999999999999999999999999", INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(readNumber(c.text), c.value) << c.text;
}

// The part before the first comma gives x and the rest gives y, each read by the number rule, so
// "1,2,3" reads y from "2,3" as 2 and a missing part reads as 0.
TEST(ReadPairs, SplitAtTheFirstComma) {
    struct {
        const char* text;
        IPoint pair;
    } const cases[] = {{"2100, 2970", {2100, 2970}},
                       {"2100,2970", {2100, 2970}},
                       {" 5 , -6 ", {5, -6}},
                       {"7", {7, 0}},
                       {"", {0, 0}},
                       {"1,2,3", {1, 2}},
                       {",9", {0, 9}},
                       {"x,y", {0, 0}},
                       {"99999999999,-99999999999", {INT_MAX, INT_MIN}}};
    for (const auto& c : cases) EXPECT_EQ(readPair(c.text), c.pair) << c.text;
}

}  // namespace
