#pragma once
// A pair of signed 32-bit coordinates: picture units in the model, pixels in window code.
// Sums and differences wrap around instead of overflowing, so that coordinates read from any file
// give defined results.
#include <cstdint>
#include <ostream>

#include "platform/core/Int32Math.h"

class IPoint {
public:
    constexpr IPoint() = default;
    constexpr IPoint(std::int32_t x, std::int32_t y) : x_(x), y_(y) {}
    constexpr std::int32_t x() const { return x_; }
    constexpr std::int32_t y() const { return y_; }
    constexpr IPoint& setX(std::int32_t x) {
        x_ = x;
        return *this;
    }
    constexpr IPoint& setY(std::int32_t y) {
        y_ = y;
        return *this;
    }

    constexpr IPoint& operator+=(const IPoint& o) {
        x_ = wrapAdd(x_, o.x_);
        y_ = wrapAdd(y_, o.y_);
        return *this;
    }
    constexpr IPoint& operator-=(const IPoint& o) {
        x_ = wrapSub(x_, o.x_);
        y_ = wrapSub(y_, o.y_);
        return *this;
    }
    friend constexpr IPoint operator+(IPoint a, const IPoint& b) { return a += b; }
    friend constexpr IPoint operator-(IPoint a, const IPoint& b) { return a -= b; }
    friend constexpr bool operator==(const IPoint&, const IPoint&) = default;
    friend std::ostream& operator<<(std::ostream& os, const IPoint& p) {
        return os << '(' << p.x_ << ", " << p.y_ << ')';
    }

private:
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
};
