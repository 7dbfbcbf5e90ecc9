#pragma once
// How large a text is in the picture: the measure every Qt surface gives for a text's box in model
// units. It uses the font's outlines unhinted and without kerning at the size in model units, so it
// is the same at every zoom, on every screen and on paper.
#include <cstdint>

#include "platform/core/IString.h"

struct PictureTextSize {
    std::int32_t width, ascent, descent;
};

// Safe to call from any thread.
PictureTextSize measurePictureText(const IString& face, std::int32_t unitSize, const IString& text);
