#pragma once
// A colour as red, green and blue; the standard colours are those the colour indexes paint with.
#include <cstdint>

class IColor {
public:
    // Numbered like the colour indexes (CLR_*), so a standard colour is the index's colour.
    enum Color { white = -2, black = -1, blue = 1, red = 2, darkGray = 8, brown = 14, paleGray = 15 };

    IColor(Color standard);
    IColor(int red, int green, int blue);

    // 0xFFRRGGBB.
    std::uint32_t asRgb() const { return rgb_; }

    friend bool operator==(const IColor&, const IColor&) = default;

private:
    std::uint32_t rgb_;
};
