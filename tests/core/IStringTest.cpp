/*
 * Checks three things. IString positions start at 1, and 0 means not found or out of range. Its
 * number reading follows strtol but clamps to the int32 range. Texts load by numeric id from the
 * resource library that the test main opens before any test runs.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/IException.h"
#include "platform/core/IString.h"
#include "platform/core/ResourceLibrary.h"

TEST(IString, PositionsAreOneBasedAndZeroMeansNotFound) {
    IString s("a\\{b{c");
    EXPECT_EQ(s.charAt(1), 'a');
    // Position 0 and any position past the six characters give a NUL character instead of failing.
    EXPECT_EQ(s.charAt(0), '\0');
    EXPECT_EQ(s.charAt(7), '\0');
    // The backslash is an ordinary character here, so the first brace is the third character.
    EXPECT_EQ(s.indexOf('{'), 3u);
    // The search includes its start position: from 4 it skips the brace at 3 and finds the one at
    // 5; from 6 only 'c' remains, so the result is 0.
    EXPECT_EQ(s.indexOf('{', 4), 5u);
    EXPECT_EQ(s.indexOf('{', 6), 0u);
    EXPECT_EQ(s.indexOf('x'), 0u);
    EXPECT_EQ(s.lastIndexOf('{'), 5u);
    // subString takes a start and a length: three characters from position 2.
    EXPECT_EQ(s.subString(2, 3), IString("\\{b"));
    // A start past the end gives an empty text, not an error.
    EXPECT_EQ(s.subString(9), IString(""));
    IString t = s;
    // Removes three characters from position 3, both braces and the b between them.
    t.remove(3, 3);
    EXPECT_EQ(t, IString("a\\c"));
    EXPECT_EQ(s, IString("a\\{b{c")) << "copies are independent";
    EXPECT_EQ(IString("d:\\pics").upperCased(), IString("D:\\PICS"));
}

// Leading blanks and a sign are accepted, and reading stops at the first non-digit. Values beyond
// int32 clamp to its maximum or minimum, however many digits follow.
TEST(IString, NumbersFollowTheStrtolRuleWithSaturation) {
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"+5", 5},
        {"", 0},
        {"abc", 0},
        {" 2100", 2100},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-99999999999999999999999", std::numeric_limits<std::int32_t>::min()},
        {"123456789012345678901234567890", std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(IString(c.text).asInt(), c.value) << c.text;
}

TEST(ResourceLibrary, LoadsTextsByIdAndRefusesUnknownIds) {
    for (unsigned long id : {4000ul, 4025ul, 4100ul, 4102ul, 4200ul, 4210ul, 4300ul, 4319ul})
        EXPECT_FALSE(loadString(id).isEmpty()) << id;
    EXPECT_EQ(loadString(4102).indexOf("\\unitlength0.1mm") > 0, true);
    // An id with no text raises IException rather than returning an empty text.
    EXPECT_THROW(loadString(4999), IException);
    try {
        setUserResourceLibrary("no-such-library");
        FAIL() << "a missing library must raise";
    } catch (const IException& e) {
        // indexOf returns 0 for not found, so a nonzero result means the message names the
        // library.
        EXPECT_NE(e.text().indexOf("no-such-library"), 0u);
    }
    // The library opened before stays usable.
    EXPECT_FALSE(loadString(4300).isEmpty());
}
