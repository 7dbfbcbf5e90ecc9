#include "picfile/CommandSplitting.h"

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
    std::size_t start = findUnescaped(text, open);
    while (start != 0 && start < text.length()) {
        // 0-based from here: the group opens at s[start - 1].
        const std::string_view s = text.view();
        int depth = 1;
        std::size_t i = start;
        for (;;) {
            if (i >= s.size()) return;  // not closed: the open group stays in the text
            const char ch = s[i];
            const char previous = s[i - 1];
            if (ch == open && previous != '\\') ++depth;
            if (ch == close && previous != '\\' && --depth == 0) break;
            ++i;
        }
        // The group's characters lie between s[start - 1] and s[i].
        if (groups.count < 3) {
            groups.text[groups.count] = IString(s.substr(start, i - start));
            ++groups.count;
        }
        text.remove(start, i - start + 2);
        start = findUnescaped(text, open);
    }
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
