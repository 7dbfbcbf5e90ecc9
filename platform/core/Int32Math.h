#pragma once
// 32-bit arithmetic with defined results for every input. Picture files may hold any 32-bit value;
// sums wrap around as two's complement, and floating-point results saturate when they leave the range.
#include <cmath>
#include <cstdint>
#include <limits>

constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapNeg(std::int32_t a) { return wrapSub(0, a); }
// |a| with |INT32_MIN| wrapping to itself, as two's complement hardware gives it.
constexpr std::int32_t wrapAbs(std::int32_t a) { return a < 0 ? wrapNeg(a) : a; }

// Truncation toward zero into 32 bits; NaN gives 0, values beyond the range saturate.
template <typename F>
constexpr std::int32_t truncToInt32(F v) {
    if (!(v == v)) return 0;
    if (v >= static_cast<F>(2147483647.0L)) return std::numeric_limits<std::int32_t>::max();
    if (v <= static_cast<F>(-2147483648.0L)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}
