/*
 * A plain pair of 32-bit sizes, compared member by member and printed as width, 'x', height, e.g.
 * 640x480.
 */
#pragma once
#include <cstdint>
#include <ostream>

// Width and height in pixels.
class ISize {
public:
    // The default size is 0x0; values are stored as given, negatives included.
    constexpr ISize() = default;
    constexpr ISize(std::int32_t width, std::int32_t height) : w_(width), h_(height) {}
    constexpr std::int32_t width() const { return w_; }
    constexpr std::int32_t height() const { return h_; }
    friend constexpr bool operator==(const ISize&, const ISize&) = default;
    friend std::ostream& operator<<(std::ostream& os, const ISize& s) { return os << s.w_ << 'x' << s.h_; }

private:
    std::int32_t w_ = 0;
    std::int32_t h_ = 0;
};
