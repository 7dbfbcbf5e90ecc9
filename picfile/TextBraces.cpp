#include "picfile/TextBraces.h"

#include <cstddef>
#include <string>
#include <typeinfo>

#include "model/PictureObjectList.h"
#include "model/TextObject.h"
#include "picfile/PictureReader.h"

namespace {

bool lowercaseHex(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); }

int hexValue(char ch) { return ch <= '9' ? ch - '0' : ch - 'a' + 10; }

bool letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// The characters of a text as TeX's input reader hands them on: "^^" followed by two lowercase
// hexadecimal digits is the character of that code, "^^" followed by any other character below 128
// is the character whose code differs from it in the bit of 64 ("^^M" is the end of a line, "^^?"
// code 127). The character made is read again, so that it may begin another such sequence with the
// characters after it, as TeX reads it. The text is followed by the brace the writer puts after it,
// which such a sequence may take in as well.
class TexInput {
public:
    explicit TexInput(std::string_view text) : buffer_(text) { buffer_ += '}'; }

    bool atEnd() const { return position_ >= buffer_.size(); }
    // The next character is the writer's brace, as it was written.
    bool atWritersBrace() const { return position_ + 1 == buffer_.size() && !braceJoined_; }
    // A "^^" sequence took the writer's brace into another character.
    bool braceJoined() const { return braceJoined_; }

    // The next character; call only when not at the end.
    char next() {
        for (;;) {
            const std::size_t i = position_;
            if (buffer_[i] != '^' || i + 2 >= buffer_.size() || buffer_[i + 1] != '^' ||
                static_cast<unsigned char>(buffer_[i + 2]) >= 128) {
                ++position_;
                return buffer_[i];
            }
            if (i + 3 < buffer_.size() && lowercaseHex(buffer_[i + 2]) && lowercaseHex(buffer_[i + 3])) {
                buffer_[i + 3] = static_cast<char>(hexValue(buffer_[i + 2]) * 16 + hexValue(buffer_[i + 3]));
                position_ = i + 3;
            } else {
                buffer_[i + 2] = static_cast<char>(buffer_[i + 2] ^ 64);
                position_ = i + 2;
            }
            if (position_ + 1 == buffer_.size()) braceJoined_ = true;
        }
    }

    // Makes the character next() returned last the next one again.
    void putBack() { --position_; }

private:
    std::string buffer_;
    std::size_t position_ = 0;
    bool braceJoined_ = false;
};

// What LaTeX finds in a text followed by the writer's closing brace. A backslash begins a control
// sequence: a control word is the letters after it, a control symbol the one character after it,
// which is then no brace, comment or parameter character.
struct TexReading {
    bool bracesPair = true;
    bool groupCloses = false;  // the writer's brace, as written, closes the group
    bool breaksGroup = false;  // a comment, parameter or end-of-line character of its own
    bool invalid = false;      // a character TeX refuses whatever the document says
    bool braceJoined = false;  // the text's end took the writer's brace into another character
};

TexReading readAsTex(std::string_view text) {
    TexInput input(text);
    TexReading reading;
    std::size_t depth = 0;
    while (!input.atEnd()) {
        const bool writersBrace = input.atWritersBrace();
        const char ch = input.next();
        if (ch == '\\') {
            // A control symbol may take the writer's brace: \} is no group brace.
            if (input.atEnd()) break;
            if (letter(input.next())) {
                while (!input.atEnd()) {
                    if (!letter(input.next())) {
                        input.putBack();
                        break;
                    }
                }
            }
        } else if (ch == '{') {
            ++depth;
        } else if (ch == '}') {
            if (depth > 0) {
                --depth;
            } else if (writersBrace) {
                reading.groupCloses = true;
            } else {
                // The text's own brace would end the group before the writer's.
                reading.bracesPair = false;
            }
        } else if (ch == '%' || ch == '#' || ch == '\r' || ch == '\n') {
            // A comment or the end of a line drops the rest of the line, the group's closing brace
            // with it; a raw line end also splits the file's line.
            reading.breaksGroup = true;
        } else if (ch == '\0' || ch == '\x7f') {
            reading.invalid = true;
        }
    }
    if (depth != 0) reading.bracesPair = false;
    reading.braceJoined = input.braceJoined();
    return reading;
}

// The reader splits a line as LaTeX reads it, a backslash escaping the character after it, but knows
// nothing of the "^^" notation: the text's own characters must pair up that way too, and a backslash
// at the end would escape the closing brace of its group.
bool balancedForReader(std::string_view text) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            if (++i == text.size()) return false;
        } else if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}') {
            if (depth == 0) return false;
            --depth;
        }
    }
    return depth == 0;
}

}  // namespace

bool bracesBalanced(std::string_view text) {
    const TexReading reading = readAsTex(text);
    return reading.bracesPair && reading.groupCloses && balancedForReader(text);
}

TextRefusal textRefusal(std::string_view text) {
    const TexReading reading = readAsTex(text);
    if (reading.braceJoined && reading.bracesPair && balancedForReader(text))
        return TextRefusal::endJoinsClosingBrace;
    if (!reading.bracesPair || !reading.groupCloses || !balancedForReader(text)) return TextRefusal::braces;
    if (reading.breaksGroup) return TextRefusal::commentOrParameter;
    if (reading.invalid) return TextRefusal::invalidCharacter;
    return TextRefusal::none;
}

bool textReadsAsOtherObject(std::string_view text) {
    PictureObjectList list;
    PictureReader reader(list);
    reader.handleLine(IString("\\put(0,0){") + IString(text) + IString("}"));
    if (list.numberOfElements() != 1) return true;
    PictureObjectList::Cursor cursor(list);
    cursor.setToFirst();
    const PictureObject& object = list.elementAt(cursor);
    return typeid(object) != typeid(TextObject) ||
           static_cast<const TextObject&>(object).label().text() != IString(text);
}
