#pragma once
// (x1, y1, x2, y2) with (x1, y1) the lower-left and (x2, y2) the upper-right corner, kept as given.
#include <cstdint>
#include <ostream>

#include "platform/core/IPoint.h"

class IRectangle {
public:
    constexpr IRectangle() = default;
    constexpr IRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
        : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}
    constexpr IRectangle(const IPoint& lowerLeft, const IPoint& upperRight)
        : x1_(lowerLeft.x()), y1_(lowerLeft.y()), x2_(upperRight.x()), y2_(upperRight.y()) {}

    constexpr std::int32_t minX() const { return x1_; }
    constexpr std::int32_t minY() const { return y1_; }
    constexpr std::int32_t maxX() const { return x2_; }
    constexpr std::int32_t maxY() const { return y2_; }
    constexpr IPoint minXMinY() const { return {x1_, y1_}; }
    constexpr IPoint maxXMaxY() const { return {x2_, y2_}; }
    // Sizes in 64 bits: the corners of a rectangle read from a file may lie 2^32 apart.
    constexpr std::int64_t width() const { return std::int64_t(x2_) - x1_; }
    constexpr std::int64_t height() const { return std::int64_t(y2_) - y1_; }
    constexpr bool isEmpty() const { return x2_ <= x1_ || y2_ <= y1_; }

    friend constexpr bool operator==(const IRectangle&, const IRectangle&) = default;
    friend std::ostream& operator<<(std::ostream& os, const IRectangle& r) {
        return os << '(' << r.x1_ << ", " << r.y1_ << ", " << r.x2_ << ", " << r.y2_ << ')';
    }

private:
    std::int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};
