#pragma once
// Cutting a line of a picture file into its command word and its groups in braces, parentheses and
// brackets, and reading numbers and pairs from the groups.
#include <cstddef>
#include <cstdint>

#include "picfile/ArgumentGroups.h"
#include "platform/core/IPoint.h"
#include "platform/core/IString.h"

// 1-based position of the first delimiter at position 2 or later that does not follow a backslash;
// 0 when there is none.
std::size_t findUnescaped(const IString& text, char delimiter);

// Removes every top-level group opened by `open` and closed by `close` from the text, and stores the
// first three in `groups`. A group that is not closed stops the extraction and stays in the text.
void extractGroups(IString& text, ArgumentGroups& groups, char open, char close);

// The command word of the line and its groups, all overwritten: the brace groups are taken out first,
// then the parenthesis groups, then the bracket groups; what is left, when it starts with a backslash
// and some group was found, is the command word after that backslash, else the word is empty.
void splitCommand(const IString& line, IString& word, ArgumentGroups& parens, ArgumentGroups& braces,
                  ArgumentGroups& brackets);
IString splitCommand(const IString& line, ArgumentGroups& parens, ArgumentGroups& braces,
                     ArgumentGroups& brackets);

// A signed 32-bit decimal number from the text's start: blanks skipped, optional sign, the digits up to
// the first other character; no digits give 0, values beyond 32 bits the largest or smallest value.
std::int32_t readNumber(const IString& text);
// (number before the first comma, number after it); without a comma (number of the text, 0).
IPoint readPair(const IString& text);
