/*
 * Moves numbers and texts in and out of entry fields. Lengths in tenths of a millimetre show as
 * whole millimetres, so a round trip loses the last digit.
 */
#include "shell/FieldHelpers.h"

#include <algorithm>
#include <limits>

#include "platform/gui/IEntryField.h"

void setFieldInt(IEntryField& field, std::int32_t value) { field.windowSetText(IString::fromInt(value)); }

// Truncates: 57 tenths shows as 5, and -57 as -5.
void setFieldTenths(IEntryField& field, std::int32_t value) { setFieldInt(field, value / 10); }

void setFieldText(IEntryField& field, const IString& text) { field.windowSetText(text); }

std::int32_t fieldInt(const IEntryField& field) { return field.windowText().asInt(); }

std::int32_t fieldTenths(const IEntryField& field) {
    // A field holding more than a 32-bit length of tenths must not overflow.
    const std::int64_t tenths = std::int64_t(fieldInt(field)) * 10;
    // Example: 300000000 mm is 3000000000 tenths, which is clamped to 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        tenths, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
