#pragma once
// A text value: a byte string with the 1-based positions the program's algorithms are written in.
// Positions below 1 or past the end are clamped, never undefined.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class IString {
public:
    IString() = default;
    IString(const char* text) : s_(text ? text : "") {}
    IString(std::string text) : s_(std::move(text)) {}
    IString(std::string_view text) : s_(text) {}
    IString(const char* text, std::size_t count) : s_(text, count) {}
    explicit IString(char c) : s_(1, c) {}

    static IString fromInt(long long value);

    std::size_t length() const { return s_.size(); }
    std::size_t size() const { return s_.size(); }
    bool isEmpty() const { return s_.empty(); }
    const char* c_str() const { return s_.c_str(); }
    const std::string& str() const { return s_; }
    std::string_view view() const { return s_; }

    // The character at a 1-based position; '\0' outside 1..length.
    char charAt(std::size_t pos) const { return pos >= 1 && pos <= s_.size() ? s_[pos - 1] : '\0'; }

    // 1-based position of the first occurrence at or after `from`, 0 when there is none.
    std::size_t indexOf(char c, std::size_t from = 1) const;
    std::size_t indexOf(std::string_view text, std::size_t from = 1) const;
    // 1-based position of the last occurrence, 0 when there is none.
    std::size_t lastIndexOf(char c) const;
    bool includes(std::string_view text) const { return s_.find(text) != std::string::npos; }
    bool includes(char c) const { return s_.find(c) != std::string::npos; }

    // `count` characters from the 1-based `start` (to the end when count is npos).
    IString subString(std::size_t start, std::size_t count = std::string::npos) const;
    // Removes `count` characters from the 1-based `start`, in place.
    IString& remove(std::size_t start, std::size_t count);
    IString& upperCase();
    IString upperCased() const {
        IString r(*this);
        return r.upperCase();
    }

    // strtol rule: blanks skipped, optional sign, decimal digits up to the first other character,
    // no digits gives 0, values beyond 32 bits saturate.
    std::int32_t asInt() const;
    // strtod rule, text not starting with a number gives 0.
    double asDouble() const;

    IString& operator+=(const IString& o) {
        s_ += o.s_;
        return *this;
    }
    IString& operator+=(const char* o) {
        s_ += o;
        return *this;
    }
    IString& operator+=(char c) {
        s_ += c;
        return *this;
    }
    friend IString operator+(IString a, const IString& b) {
        a += b;
        return a;
    }
    friend IString operator+(IString a, const char* b) {
        a += b;
        return a;
    }
    friend IString operator+(const char* a, const IString& b) { return IString(a) + b; }

    friend bool operator==(const IString& a, const IString& b) = default;
    friend std::strong_ordering operator<=>(const IString& a, const IString& b) = default;
    friend bool operator==(const IString& a, const char* b) { return a.s_ == b; }

private:
    std::string s_;
};

// strtol rule on any text, as IString::asInt.
std::int32_t stringToInt32(std::string_view text);
