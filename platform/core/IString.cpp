/*
 * Implements IString's 1-based searches and slices over a std::string by shifting each position
 * down by one before the standard call and back up after, with npos turned into 0. It also holds
 * the saturating decimal parser and the strtod conversion.
 */
#include "platform/core/IString.h"

#include <cctype>
#include <cstdlib>
#include <limits>

IString IString::fromInt(long long value) { return IString(std::to_string(value)); }

std::size_t IString::indexOf(char c, std::size_t from) const {
    if (from < 1) from = 1;
    if (from > s_.size()) return 0;
    auto p = s_.find(c, from - 1);
    return p == std::string::npos ? 0 : p + 1;
}

std::size_t IString::indexOf(std::string_view text, std::size_t from) const {
    if (from < 1) from = 1;
    // For a text, from may be length + 1, so an empty text matches just past the end: in "abc",
    // from 4 gives 4.
    if (from > s_.size() + 1) return 0;
    auto p = s_.find(text, from - 1);
    return p == std::string::npos ? 0 : p + 1;
}

std::size_t IString::lastIndexOf(char c) const {
    auto p = s_.rfind(c);
    return p == std::string::npos ? 0 : p + 1;
}

IString IString::subString(std::size_t start, std::size_t count) const {
    if (start < 1) start = 1;
    if (start > s_.size()) return IString();
    return IString(s_.substr(start - 1, count));
}

IString& IString::remove(std::size_t start, std::size_t count) {
    // A start out of range changes nothing; a count running past the end erases to the end.
    if (start < 1 || start > s_.size()) return *this;
    s_.erase(start - 1, count);
    return *this;
}

IString& IString::upperCase() {
    for (auto& ch : s_) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return *this;
}

std::int32_t stringToInt32(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate in 64 bits and stop growing once past the 32-bit range: long digit runs stay cheap.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1;
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Growth stops once value passes limit, so it stays below 2^35 and cannot overflow, while
        // the loop still consumes every digit.
        if (value <= limit) value = value * 10 + (text[i] - '0');
        ++i;
    }
    // limit is one past the maximum, so "-2147483648" comes out exact; "99999999999" saturates to
    // the maximum below.
    if (negative) {
        value = -value;
        return value < std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::min()
                                                                : static_cast<std::int32_t>(value);
    }
    return value > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                            : static_cast<std::int32_t>(value);
}

std::int32_t IString::asInt() const { return stringToInt32(s_); }

double IString::asDouble() const { return std::strtod(s_.c_str(), nullptr); }
