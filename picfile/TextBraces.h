#pragma once
// Whether a text can stand in the brace group of a picture file line: LaTeX must find the group's end
// where the writer put it, and so must the reader.
#include <string_view>

// True when the text's braces pair up both as LaTeX reads them (a backslash escapes the next character,
// so \{ \} and \\ are not group braces) and as the picture reader splits a line (a brace right after a
// backslash does not count), and the text does not end in a backslash that would escape the closing
// brace of its group. "a{b}c", "\{" and "" are fine; "}", "a{b", "a\" and "\\{x}" are not.
bool bracesBalanced(std::string_view text);

// True when a text typed into a dialog can be set by LaTeX inside its group and read back: its braces
// are balanced, and it holds no % (which would comment out the rest of the line, the group's closing
// brace with it) and no # (never allowed in a text) that LaTeX reads as such. A backslash escapes the
// next character as LaTeX reads it: "\%" and "\#" are fine, while "\\%" is a line break followed
// by a comment. $, _, ^, & and ~ are the user's own LaTeX and are left to LaTeX.
bool textLatexCanSet(std::string_view text);
