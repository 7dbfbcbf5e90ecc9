#pragma once
// Whether a text can stand in the brace group of a picture file line: LaTeX must find the group's end
// where the writer put it, and so must the reader.
#include <string_view>

// True when the text's braces pair up both as LaTeX reads them (a backslash escapes the next character,
// so \{ \} and \\ are not group braces) and as the picture reader splits a line (a brace right after a
// backslash does not count), and the text does not end in a backslash that would escape the closing
// brace of its group. "a{b}c", "\{" and "" are fine; "}", "a{b", "a\" and "\\{x}" are not.
bool bracesBalanced(std::string_view text);
