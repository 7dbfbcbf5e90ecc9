#pragma once
// Status texts of the tools that show sizes or offsets: a format string of the resource library filled
// printf-style with doubles. The status line holds at most 127 characters; a longer result is cut there.
#include "platform/core/IString.h"

IString formatStatusText(unsigned long formatId, double value);
IString formatStatusText(unsigned long formatId, double first, double second);
