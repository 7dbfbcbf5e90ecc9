#include "picfile/TextBraces.h"

#include <cstddef>
#include <string>

namespace {

bool lowercaseHex(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); }

int hexValue(char ch) { return ch <= '9' ? ch - '0' : ch - 'a' + 10; }

bool letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// The characters of a text as TeX's input reader hands them on: "^^" followed by two lowercase
// hexadecimal digits is the character of that code, "^^" followed by any other character below 128
// is the character whose code differs from it in the bit of 64 ("^^M" is the end of a line, "^^?"
// code 127). The character made is read again, so that it may begin another such sequence with the
// characters after it, as TeX reads it.
class TexInput {
public:
    explicit TexInput(std::string_view text) : buffer_(text) {}

    bool atEnd() const { return position_ >= buffer_.size(); }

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
        }
    }

    // Makes the character next() returned last the next one again.
    void putBack() { --position_; }

private:
    std::string buffer_;
    std::size_t position_ = 0;
};

// What LaTeX finds in a text: whether its braces pair up and whether it holds a character that
// breaks the group it stands in. A backslash begins a control sequence: a control word is the
// letters after it, a control symbol the one character after it, which is then no brace, comment
// or parameter character.
struct TexReading {
    bool bracesPair = true;
    bool breaksGroup = false;  // a comment, parameter or end-of-line character of its own
};

TexReading readAsTex(TexInput input) {
    TexReading reading;
    std::size_t depth = 0;
    while (!input.atEnd()) {
        const char ch = input.next();
        if (ch == '\\') {
            // A backslash at the very end escapes the group's own closing brace.
            if (input.atEnd()) {
                reading.bracesPair = false;
                return reading;
            }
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
            if (depth == 0)
                reading.bracesPair = false;
            else
                --depth;
        } else if (ch == '%' || ch == '#' || ch == '\r' || ch == '\n') {
            // A comment or the end of a line drops the rest of the line, the group's closing brace
            // with it; a raw line end also splits the file's line.
            reading.breaksGroup = true;
        }
    }
    if (depth != 0) reading.bracesPair = false;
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
    return readAsTex(TexInput(text)).bracesPair && balancedForReader(text);
}

bool textLatexCanSet(std::string_view text) {
    return bracesBalanced(text) && !readAsTex(TexInput(text)).breaksGroup;
}
