#pragma once
// How large a text is in the picture: the measure every Qt surface gives for a text's box in model
// units. It uses the font's outlines unhinted and without kerning at the size in model units, so it
// is the same at every zoom, on every screen and on paper.
//
// A text is shaped whole once per font and size and its measure kept, so painting a page measures
// no text it has measured before. A text longer than kLongTextBytes (a picture file may hold one of
// many megabytes) is never shaped whole: its width is the sum of its characters' advances, which is
// what shaping gives for the plain text LaTeX pictures hold, at a cost that grows with its length but
// not with what shaping a line of that length costs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/IString.h"

class QFont;
class QFontMetricsF;

struct PictureTextSize {
    std::int32_t width, ascent, descent;
};

// Safe to call from any thread.
PictureTextSize measurePictureText(const IString& face, std::int32_t unitSize, const IString& text);

constexpr std::size_t kLongTextBytes = std::size_t{1} << 16;

// The advances of single characters in one font, for texts too long to be shaped whole. One thread at
// a time.
class CharacterAdvances {
public:
    explicit CharacterAdvances(const QFont& font);
    ~CharacterAdvances();
    CharacterAdvances(const CharacterAdvances&) = delete;
    CharacterAdvances& operator=(const CharacterAdvances&) = delete;

    double advance(char32_t c);
    // The text's width (UTF-8) as the sum of its characters' advances; remembered for the last few
    // texts measured, by length and a hash of the bytes.
    double width(std::string_view utf8);
    // The same, not remembered.
    double sum(std::string_view utf8);

    // The next character of UTF-8 text at byte `i`, which it moves past the character; a byte that
    // starts no valid sequence is U+FFFD, as Qt reads it.
    static char32_t next(std::string_view utf8, std::size_t& i);

    // The characters of a text laid from `x` on that can reach the columns `left` to `right`, when glyphs
    // reach `overhang` beyond their advances: from the first that may reach `left` to the last that starts
    // before `right`. Bytes [first, end), the first one's position `x`; first == end when none.
    struct Part {
        std::size_t first = 0, end = 0;
        double x = 0;
    };
    Part visiblePart(std::string_view utf8, double x, double left, double right, double overhang);

private:
    std::unique_ptr<QFontMetricsF> metrics_;
    std::vector<float> basic_;  // U+0000 to U+FFFF; negative: not asked yet
    std::unordered_map<char32_t, double> others_;
    struct Known {
        std::size_t length;
        std::size_t hash;
        double width;
    };
    std::vector<Known> known_;  // the most recent last
};
