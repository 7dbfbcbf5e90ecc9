#include "picfile/TextBraces.h"

#include <cstddef>

namespace {

bool balancedForLatex(std::string_view text) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\\') {
            // A lone backslash at the end escapes the group's own closing brace.
            if (++i == text.size()) return false;
        } else if (ch == '{') {
            ++depth;
        } else if (ch == '}') {
            if (depth == 0) return false;
            --depth;
        }
    }
    return depth == 0;
}

// The reader looks only at the one character before a brace. The text stands between the group's
// opening brace and its closing one, which must be where the group ends.
bool balancedForReader(std::string_view text) {
    std::size_t depth = 1;
    char previous = '{';
    for (const char ch : text) {
        if (previous != '\\') {
            if (ch == '{') ++depth;
            if (ch == '}' && --depth == 0) return false;
        }
        previous = ch;
    }
    return previous != '\\' && depth == 1;
}

// Whether LaTeX sees a % or a # of its own in the text, outside a control sequence's name.
bool commentOrParameterCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '%' || text[i] == '#')
            return true;
    }
    return false;
}

}  // namespace

bool bracesBalanced(std::string_view text) { return balancedForLatex(text) && balancedForReader(text); }

bool textLatexCanSet(std::string_view text) {
    return bracesBalanced(text) && !commentOrParameterCharacter(text);
}
