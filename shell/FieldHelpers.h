#pragma once
// Numbers and texts in entry fields. Lengths travel in picture units (0.1 mm) and show as whole
// millimetres. A field's text reads as a number the way strtol reads it: blanks skipped, an optional
// sign, the digits up to the first other character; no digits read as 0, and values beyond 32 bits as the
// nearest limit.
#include <cstdint>

#include "platform/core/IString.h"

class IEntryField;

void setFieldInt(IEntryField& field, std::int32_t value);
// value / 10, truncated toward zero.
void setFieldTenths(IEntryField& field, std::int32_t value);
void setFieldText(IEntryField& field, const IString& text);
std::int32_t fieldInt(const IEntryField& field);
// The millimetres times 10; beyond 32 bits the nearest limit.
std::int32_t fieldTenths(const IEntryField& field);
