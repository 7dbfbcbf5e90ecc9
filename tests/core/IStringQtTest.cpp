// Texts between the program's bytes and Qt's strings: bytes that are not UTF-8 show as Latin-1 and come
// back unchanged, and an edit keeps the bytes of what the user did not touch.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "platform/core/IStringQt.h"

namespace {

// Builds an IString from raw bytes so each case states its text exactly. The NUL case depends on
// the std::string carrying its length, not on a terminator.
IString bytes(const std::string& s) { return IString(s); }

// Valid UTF-8 decodes to its characters. Each byte of an overlong form, a surrogate, a code point
// past the Unicode range, a sequence cut short or a stray continuation byte shows as its own
// Latin-1 character. In "both in one text" the two shown characters are equal, yet the round trip
// still gives back the differing bytes.
TEST(IStringQt, ValidUtf8ShowsAsItselfEveryOtherByteAsItsLatin1Character) {
    const struct {
        const char* name;
        std::string bytes;
        QString shown;
    } cases[] = {
        {"ASCII", "a{b} $x^2$", QStringLiteral("a{b} $x^2$")},
        {"Latin-1",
         "Stra\xdf"
         "e \xe4",
         QString::fromUtf8("Stra\xc3\x9f"
                           "e \xc3\xa4")},
        {"UTF-8",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac",
         QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                           "e \xe2\x82\xac")},
        {"four bytes", "\xf0\x9f\x98\x80", QString::fromUtf8("\xf0\x9f\x98\x80")},
        {"both in one text", "\xc3\xa4\xe4", QString::fromUtf8("\xc3\xa4\xc3\xa4")},
        {"overlong form", "\xc0\xaf", QString::fromUtf8("\xc3\x80\xc2\xaf")},
        {"surrogate", "\xed\xa0\x80", QString::fromUtf8("\xc3\xad\xc2\xa0\xc2\x80")},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", QString::fromUtf8("\xc3\xb4\xc2\x90\xc2\x80\xc2\x80")},
        {"cut at the end", "ab\xe2\x82", QString::fromUtf8("ab\xc3\xa2\xc2\x82")},
        {"a lone continuation byte", "\x80z", QString::fromUtf8("\xc2\x80z")},
        {"NUL inside", std::string("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
        {"empty", "", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // fromQString takes the original bytes as its second argument; that is how an unedited
        // text gets its exact bytes back even where the shown text is ambiguous.
        EXPECT_EQ(toQString(bytes(c.bytes)), c.shown);
        // Shown and taken back untouched: the same bytes, whatever they are.
        EXPECT_EQ(fromQString(toQString(bytes(c.bytes)), bytes(c.bytes)).str(), c.bytes);
    }
}

// Each limit of a lead byte and of the byte after it: a sequence at a limit is its character, one just
// beyond is a byte for byte Latin-1 text. Shown as the code points expected.
TEST(IStringQt, EveryLimitOfUtf8IsDecodedOnItsSide) {
    // Expected texts are given as code points and turned into a QString through fromUcs4, so a
    // case covering one character beyond the basic plane needs only one entry.
    const struct {
        const char* bytes;
        std::u32string shown;
    } cases[] = {
        {"\x7f", U"\u007f"},
        {"\x80", U"\u0080"},
        {"\xbf", U"\u00bf"},
        {"\xc0\x80", U"\u00c0\u0080"},
        {"\xc1\xbf", U"\u00c1\u00bf"},
        {"\xc2\x80", U"\u0080"},
        {"\xc2\xbf", U"\u00bf"},
        {"\xc3\xbf", U"\u00ff"},
        {"\xc2\x7f", U"\u00c2\u007f"},
        {"\xc2\xc0", U"\u00c2\u00c0"},
        {"\xdf\xbf", U"\u07ff"},
        {"\xe0\x9f\xbf", U"\u00e0\u009f\u00bf"},
        {"\xe0\xa0\x80", U"\u0800"},
        {"\xe1\xbf\xbf", U"\u1fff"},
        {"\xe1\xbf\xc0", U"\u00e1\u00bf\u00c0"},
        {"\xed\x9f\xbf", U"\ud7ff"},
        {"\xed\xa0\x80", U"\u00ed\u00a0\u0080"},
        {"\xed\xbf\xbf", U"\u00ed\u00bf\u00bf"},
        {"\xee\x80\x80", U"\ue000"},
        {"\xef\xbf\xbf", U"\uffff"},
        {"\xf0\x8f\xbf\xbf", U"\u00f0\u008f\u00bf\u00bf"},
        {"\xf0\x90\x80\x80", U"\U00010000"},
        {"\xf1\xbf\xbf\xbf", U"\U0007ffff"},
        {"\xf4\x8f\xbf\xbf", U"\U0010ffff"},
        {"\xf4\x90\x80\x80", U"\u00f4\u0090\u0080\u0080"},
        {"\xf5\x80\x80\x80", U"\u00f5\u0080\u0080\u0080"},
        {"\xff", U"\u00ff"},
    };
    for (const auto& c : cases) {
        // These cases have no names, so the trace prints the bytes themselves.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(toQString(bytes(c.bytes)), QString::fromUcs4(c.shown.data(), static_cast<qsizetype>(c.shown.size())));
        EXPECT_EQ(fromQString(toQString(bytes(c.bytes)), bytes(c.bytes)).str(), c.bytes);
    }
}

// The user's edit is compared with the original. Characters the edit leaves in place keep their
// original bytes, Latin-1 or not, and only typed or replaced characters are written as UTF-8.
TEST(IStringQt, AnEditedTextKeepsTheBytesOfWhatTheUserLeftAndAddsUtf8) {
    const std::string latin1 =
        "Stra\xdf"
        "e \xe4";  // shown as "Straße ä"
    // original is what was stored, edited is the text as the user left it, and result is the bytes
    // expected back.
    const struct {
        const char* name;
        std::string original;
        QString edited;
        std::string result;
    } cases[] = {
        {"appended", latin1,
         QString::fromUtf8("Stra\xc3\x9f"
                           "e \xc3\xa4!"),
         latin1 + "!"},
        {"prepended", latin1,
         QString::fromUtf8("Die Stra\xc3\x9f"
                           "e \xc3\xa4"),
         "Die " + latin1},
        {"inserted", latin1,
         QString::fromUtf8("Stra\xc3\x9f"
                           "e gro\xc3\x9f \xc3\xa4"),
         "Stra\xdf"
         "e gro\xc3\x9f \xe4"},
        {"last character replaced", latin1,
         QString::fromUtf8("Stra\xc3\x9f"
                           "e \xc3\xb6"),
         "Stra\xdf"
         "e \xc3\xb6"},
        {"a character deleted", latin1,
         QString::fromUtf8("Stra\xc3\x9f"
                           "e"),
         "Stra\xdf"
         "e"},
        {"everything deleted", latin1, QString(), ""},
        {"typed into nothing", "", QString::fromUtf8("\xc3\xa4"), "\xc3\xa4"},
        // The two halves of a character outside the basic plane go or stay together.
        {"second half of a pair changed", "\xf0\x9f\x98\x80\xe4",
         QString::fromUtf8("\xf0\x9f\x98\x81\xc3\xa4"), "\xf0\x9f\x98\x81\xe4"},
        {"after a pair", "\xf0\x9f\x98\x80\xe4", QString::fromUtf8("\xf0\x9f\x98\x80x"), "\xf0\x9f\x98\x80x"},
        {"UTF-8 stays UTF-8",
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                           "en"),
         "Gr\xc3\xbc\xc3\x9f"
         "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromQString(c.edited, bytes(c.original)).str(), c.result);
    }
    // With no original bytes to compare against, the whole text comes back as UTF-8.
    EXPECT_EQ(fromQString(QString::fromUtf8("Stra\xc3\x9f"
                                            "e"))
                  .str(),
              "Stra\xc3\x9f"
              "e");
}

}  // namespace
