/*
 * Turns standard colours and red, green and blue components into one opaque 0xFFRRGGBB value.
 */
#include "platform/gui/IColor.h"

#include "platform/gui/RasterPresSpace.h"

IColor::IColor(Color standard) : rgb_(RasterPresSpace::rgbOf(standard)) {}

// Each component keeps only its low 8 bits: red 300 becomes 0x2C, giving 0xFF2C0000.
IColor::IColor(int red, int green, int blue)
    : rgb_(0xFF000000u | (std::uint32_t(red & 0xFF) << 16) | (std::uint32_t(green & 0xFF) << 8) |
           std::uint32_t(blue & 0xFF)) {}
