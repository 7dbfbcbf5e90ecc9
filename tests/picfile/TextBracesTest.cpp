// Which texts the dialogs take: those whose braces LaTeX and the reader both find paired, checked
// against what the writer and the reader actually do with them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>

#include "SettingsGuard.h"
#include "model/FramedText.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "picfile/PictureReader.h"
#include "picfile/PictureWriter.h"
#include "picfile/TextBraces.h"

namespace {

struct BracesCase {
    const char* text;
    bool balanced;
};

const BracesCase kCases[] = {
    {"", true},
    {"A house", true},
    {"a{b}c", true},
    {"{a}", true},
    {"$x^{2_{i}}$", true},
    {"\\{", true},
    {"\\}", true},
    {"a\\}b\\{", true},
    {"\\textbf{x}\\\\y", true},
    {"}", false},
    {"a{b", false},
    {"a}b{", false},
    {"{{}", false},
    {"a\\", false},      // escapes the group's own closing brace
    {"a\\\\", true},     // LaTeX's \\: the group's brace after it still closes the group
    {"\\\\{x}", true},   // \\ and a group
    {"\\\\}", false},    // \\ and a stray brace
    {"\\\\\\", false},   // \\ and a backslash that escapes the group's brace
    {"^^5c{", false},    // \{ to LaTeX, a brace to the reader
    {"{}\\circle{7}", true},  // a text, though it draws a circle
};

TEST(TextBraces, PairedBracesAreTakenOthersRefused) {
    for (const BracesCase& c : kCases) EXPECT_EQ(bracesBalanced(c.text), c.balanced) << c.text;
}

// A text the check takes comes back from the file as it was, in every kind that holds a text.
TEST(TextBraces, EveryTakenTextReadsBackWhole) {
    SettingsGuard settings;
    for (const BracesCase& c : kCases) {
        if (!c.balanced || std::string(c.text).empty()) continue;
        PictureObjectList list;
        list.addAsLast(std::make_unique<TextObject>(IPoint(1, 2), c.text));
        list.addAsLast(std::make_unique<FramedText>(IPoint(3, 4), c.text));
        list.addAsLast(std::make_unique<TextBoxObject>(IPoint(5, 6), 10, 10, 0, c.text, "tl"));
        list.addAsLast(std::make_unique<TextBoxObject>(IPoint(7, 8), 10, 10, 20, c.text, ""));
        std::ostringstream out;
        writePictureText(out, list);
        std::istringstream in(out.str());
        PictureObjectList back;
        ASSERT_TRUE(readPictureText(in, back));
        ASSERT_EQ(back.numberOfElements(), 4u) << c.text;
        PictureObjectList::Cursor cursor(back);
        cursor.setToFirst();
        EXPECT_EQ(typeid(back.elementAt(cursor)), typeid(TextObject)) << c.text;
        EXPECT_EQ(dynamic_cast<TextObject&>(back.elementAt(cursor)).label().text(), IString(c.text));
        cursor.setToNext();
        EXPECT_EQ(dynamic_cast<FramedText&>(back.elementAt(cursor)).label().text(), IString(c.text));
        for (int i = 0; i < 2; ++i) {
            cursor.setToNext();
            EXPECT_EQ(dynamic_cast<TextBoxObject&>(back.elementAt(cursor)).label().text(), IString(c.text));
        }
    }
}

// LaTeX's own reading of % and #: a backslash escapes the next character, whatever it is.
const BracesCase kLatexCases[] = {
    {"50\\% off", true},
    {"\\#1", true},
    {"\\%\\#", true},
    {"$x_1^2$ \\& a~b \\textbf{c}", true},
    {"\\\\\\%", true},  // a line break, then an escaped percent sign
    {"50% off", false},
    {"%", false},
    {"a#1", false},
    {"#", false},
    {"\\\\%", false},   // a line break, then a comment
    {"\\\\#", false},
    {"\\foo%", false},  // the comment starts after the control word
    {"{50% off}", false},
    {"a{b", false},     // the braces are checked as before
};

// TeX's input reader turns "^^" and two lowercase hexadecimal digits, or "^^" and another character
// below 128, into one character before anything else looks at it, and reads the result again.
const BracesCase kNotationCases[] = {
    {"^^25", false},        // %
    {"^^23", false},        // #
    {"x^^7by", false},      // an opening brace
    {"^^7d", false},        // a closing one
    {"^^7b^^7d", true},     // a pair
    {"^^5e^7b", false},     // ^^5e is ^, which with ^7b makes a brace
    {"^^0d b", false},      // the end of a line drops the rest, the group's brace with it
    {"^^M b", false},       // the same, as M xor 64
    {"a\nb", false},        // a line end splits the file's line
    {"^^7B", true},         // capital digits: ^^7 is w, then a B
    {"^^ ", true},          // ^^ and a blank: a backquote
    {"\\^^25", true},       // \%
    {"^^5c%", true},        // ^^5c is a backslash: \% again
    {"^^5c^^5c%", false},   // \\ and a comment
    {"\\\\^^7b", false},    // \\, then a brace
    {"\\fo^^6f%", false},   // the command \foo, then a comment
    {"\\fo^^6f{}", true},
    {"\\^^7b", true},       // \{
    {"\\^^7b}", false},
};

// The text is read followed by the brace the writer puts after it: a text ending in ^^, as TeX reads it,
// joins with that brace ("^^}" is "="), so the group never ends and every later line is lost.
struct RefusalCase {
    const char* text;
    TextRefusal refusal;
};

const RefusalCase kRefusalCases[] = {
    {"a^^", TextRefusal::endJoinsClosingBrace},
    {"^^", TextRefusal::endJoinsClosingBrace},
    {"x\\^^", TextRefusal::endJoinsClosingBrace},     // the command \= then
    {"$x$^^", TextRefusal::endJoinsClosingBrace},
    {"a^^5e^", TextRefusal::endJoinsClosingBrace},     // ^^5e is a ^, which with the ^ after it is ^^
    {"a^^^", TextRefusal::none},                       // ^^^ is one character: the brace stays a brace
    {"a^^^^5e", TextRefusal::none},
    {"a\\", TextRefusal::braces},                     // \} is no group brace
    {"^^5c", TextRefusal::braces},                     // the same as a backslash
    {"a^^7d", TextRefusal::braces},                    // closes the group before the writer's brace
    {"{a^^", TextRefusal::braces},
    {"b^^?c", TextRefusal::invalidCharacter},          // code 127
    {"^^@", TextRefusal::invalidCharacter},            // code 0
    {"^^7f", TextRefusal::invalidCharacter},
    {"^^00", TextRefusal::invalidCharacter},
    {"a\x7f" "b", TextRefusal::invalidCharacter},
    {"^^A^^K^^_", TextRefusal::none},                  // control characters: the preamble may declare them
    {"^^80^^ff", TextRefusal::none},                   // bytes that are no UTF-8: so may it
    {"50% off", TextRefusal::commentOrParameter},
};

TEST(TextBraces, TheTextIsReadWithTheWritersClosingBraceAfterIt) {
    for (const RefusalCase& c : kRefusalCases) {
        EXPECT_EQ(textRefusal(c.text), c.refusal) << c.text;
        EXPECT_EQ(textLatexCanSet(c.text), c.refusal == TextRefusal::none) << c.text;
    }
    EXPECT_EQ(textRefusal(std::string_view("a\0b", 3)), TextRefusal::invalidCharacter);
}

// A text whose line the reader takes for another object is caught; one with {} before the command
// reads back as the text it is, pictures saved earlier as they were.
TEST(TextBraces, ATextTheReaderWouldTakeForAnObjectIsCaught) {
    const struct {
        const char* text;
        bool other;
    } cases[] = {
        {"\\circle{7}", true},          {"\\circle*{7}", true},      {"\\framebox(100,50){}", true},
        {"\\dashbox{2}(1,1)[t]{x}", true}, {"\\line(1,0){50}", true}, {"\\vector(0,1){5}", true},
        {"\\oval(10,10)", true},        {"\\frame{x}", true},         {"{}\\circle{7}", false},
        {"\\textbf{x}", false},         {"(a) b", false},             {"A house", false},
        {"", false},                     {"\\circle", false},         {"$\\circle{7}$", false},
    };
    for (const auto& c : cases) EXPECT_EQ(textReadsAsOtherObject(c.text), c.other) << c.text;
}

TEST(TextBraces, TextsAreReadAsTexReadsThemWithItsCaretNotation) {
    for (const BracesCase& c : kNotationCases) EXPECT_EQ(textLatexCanSet(c.text), c.balanced) << c.text;
}

TEST(TextBraces, TextsWithACommentOrParameterCharacterAreRefused) {
    for (const BracesCase& c : kLatexCases) EXPECT_EQ(textLatexCanSet(c.text), c.balanced) << c.text;
    // Every text refused for its braces stays refused.
    for (const BracesCase& c : kCases) EXPECT_EQ(textLatexCanSet(c.text), c.balanced) << c.text;
}

}  // namespace
