#pragma once
// Whether a text can stand in the brace group of a picture file line: LaTeX must find the group's end
// where the writer put it, and so must the reader.
#include <string_view>

// True when the text's braces pair up both as LaTeX reads them and as the picture reader splits a
// line, and the text does not end in a backslash that would escape the closing brace of its group.
// LaTeX reads a text as its input reader does: "^^" with two lowercase hexadecimal digits, or with one
// other character below 128, stands for one character ("^^7b" is "{"), and a backslash takes the next
// character, or the letters after it, as the name of a command, so \{ \} and \\ are not group braces.
// The reader too takes a backslash as escaping the next character, but "^^" means nothing to it.
// "a{b}c", "\{", "a\\", "\\{x}" and "" are fine; "}", "a{b", "a\", "x^^7by", "^^5c{" and "\\}" are not.
bool bracesBalanced(std::string_view text);

// True when a text typed into a dialog can stand in its group and be read back: its braces are
// balanced, and LaTeX finds in it no % (which would comment out the rest of the line, the group's
// closing brace with it), no # (never allowed in a text) and no end of a line, written as such or in
// the "^^" notation ("^^25" is a %). "\%" and "\#" are fine, while "\\%" is a line break followed by
// a comment. $, _, ^, & and ~ are the user's own LaTeX and are left to LaTeX.
bool textLatexCanSet(std::string_view text);
