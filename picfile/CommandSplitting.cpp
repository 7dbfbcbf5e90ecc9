#include "picfile/CommandSplitting.h"

#include <string>

std::size_t findUnescaped(const IString& text, char delimiter) {
    // Searching from pos + 1 with pos starting at 1: the first character is never looked at.
    const std::string_view s = text.view();
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i] == delimiter && s[i - 1] != '\\') return i + 1;
    return 0;
}

void extractGroups(IString& text, ArgumentGroups& groups, char open, char close) {
    groups.count = 0;
    for (IString& t : groups.text) t = IString();
    // A backslash escapes the character after it, as LaTeX reads the line: \{ is no group's brace, while
    // in \\{ the backslash is the escaped one and the brace counts. One pass, so that a line of any
    // length splits in linear time. Taking a group out never changes what the search after it finds:
    // a delimiter that counts follows an even run of backslashes, so the backslashes before a taken
    // group escape nothing after it. The first character never opens a group.
    const std::string_view s = text.view();
    std::string rest;
    std::size_t copied = 0;
    std::size_t k = 0;
    while (k < s.size()) {
        if (s[k] == '\\') {
            k += 2;
            continue;
        }
        if (s[k] != open || k == 0) {
            ++k;
            continue;
        }
        std::size_t depth = 1;
        std::size_t i = k + 1;
        for (;; ++i) {
            if (i >= s.size()) break;
            const char ch = s[i];
            if (ch == '\\') {
                ++i;
                continue;
            }
            if (ch == open) ++depth;
            if (ch == close && --depth == 0) break;
        }
        // Not closed: the open group stays in the text, and so does everything after it.
        if (i >= s.size()) break;
        // The group's characters lie between s[k] and s[i].
        if (groups.count < 3) {
            groups.text[groups.count] = IString(s.substr(k + 1, i - k - 1));
            ++groups.count;
        }
        rest.append(s.substr(copied, k - copied));
        copied = i + 1;
        k = i + 1;
    }
    if (copied == 0) return;
    rest.append(s.substr(copied));
    text = IString(std::move(rest));
}

void splitCommand(const IString& line, IString& word, ArgumentGroups& parens, ArgumentGroups& braces,
                  ArgumentGroups& brackets) {
    // The word's own storage holds the rest of the line while the groups are taken out of it.
    word = line;
    extractGroups(word, braces, '{', '}');
    extractGroups(word, parens, '(', ')');
    extractGroups(word, brackets, '[', ']');
    if (word.charAt(1) == '\\' && (braces.count != 0 || parens.count != 0 || brackets.count != 0))
        word.remove(1, 1);
    else
        word = IString();
}

IString splitCommand(const IString& line, ArgumentGroups& parens, ArgumentGroups& braces,
                     ArgumentGroups& brackets) {
    IString word;
    splitCommand(line, word, parens, braces, brackets);
    return word;
}

std::int32_t readNumber(const IString& text) { return stringToInt32(text.view()); }

IPoint readPair(const IString& text) {
    const std::string_view s = text.view();
    const std::size_t comma = s.find(',');
    if (comma == std::string_view::npos) return IPoint(stringToInt32(s), 0);
    return IPoint(stringToInt32(s.substr(0, comma)), stringToInt32(s.substr(comma + 1)));
}
