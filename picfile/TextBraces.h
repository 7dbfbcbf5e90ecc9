#pragma once
// Whether a text can stand in the brace group of a picture file line: LaTeX must find the group's end
// where the writer put it, and so must the reader.
#include <string_view>

// True when the text's braces pair up both as LaTeX reads them and as the picture reader splits a
// line, and the brace the writer puts after the text still closes its group.
// LaTeX reads a text as its input reader does: "^^" with two lowercase hexadecimal digits, or with one
// other character below 128, stands for one character ("^^7b" is "{"), and a backslash takes the next
// character, or the letters after it, as the name of a command, so \{ \} and \\ are not group braces.
// The text is read followed by the writer's closing brace, as LaTeX meets it: a text ending in "^^"
// joins with that brace ("^^}" is "="), and one ending in a backslash makes it the command \}.
// The reader too takes a backslash as escaping the next character, but "^^" means nothing to it.
// "a{b}c", "\{", "a\\", "\\{x}" and "" are fine; "}", "a{b", "a\", "a^^", "x^^7by", "^^5c{" and "\\}"
// are not.
bool bracesBalanced(std::string_view text);

// Why a text typed into a dialog cannot stand in its group, or none.
enum class TextRefusal {
    none,
    // Its braces do not pair up, or the writer's brace after it does not close the group: it ends in a
    // backslash.
    braces,
    // A % (which would comment out the rest of the line, the group's closing brace with it), a # (never
    // allowed in a text) or the end of a line, written as such or in the "^^" notation ("^^25" is a %).
    // "\%" and "\#" are fine, while "\\%" is a line break followed by a comment.
    commentOrParameter,
    // Its end joins with the writer's closing brace into another character: it ends in "^^" as TeX
    // reads it ("a^^", "x\^^", "a^^5e^"), and the group never ends.
    endJoinsClosingBrace,
    // A character that TeX refuses in every document: code 0 or 127 ("^^@", "^^?").
    invalidCharacter,
};

// The first reason LaTeX would not set the text in its group or the reader would not read it back.
// $, _, ^, & and ~, control characters and bytes that are not UTF-8 are the user's own LaTeX and are
// left to LaTeX, whose preamble may declare them.
TextRefusal textRefusal(std::string_view text);

inline bool textLatexCanSet(std::string_view text) { return textRefusal(text) == TextRefusal::none; }

// True when the reader would take the line the writer makes of a text object with this text for
// another kind of object (a text "\circle{7}" for a circle), or for a text other than this one.
bool textReadsAsOtherObject(std::string_view text);
