/*
 * Loads a format string by resource id and fills it with snprintf into a 128-byte stack buffer.
 * Output longer than 127 characters is cut. A negative snprintf result, an output error, yields an
 * empty string.
 */
#include "tools/StatusFormat.h"

#include <cstdio>

#include "platform/core/ResourceLibrary.h"

namespace {

constexpr std::size_t kStatusBufferSize = 128;

// Variadic, so the one- and two-value overloads share a single body.
template <typename... Values>
IString formatInto(unsigned long formatId, Values... values) {
    const IString format = loadString(formatId);
    char buffer[kStatusBufferSize];
    // The format comes from our own resource library and takes exactly these values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int written = std::snprintf(buffer, sizeof buffer, format.c_str(), values...);
#pragma GCC diagnostic pop
    // A negative result means snprintf failed, and the buffer contents are then not used.
    if (written < 0) return IString();
    return IString(buffer);
}

}  // namespace

IString formatStatusText(unsigned long formatId, double value) { return formatInto(formatId, value); }

IString formatStatusText(unsigned long formatId, double first, double second) {
    return formatInto(formatId, first, second);
}
