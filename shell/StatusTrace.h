#pragma once
// In builds made for the tests (platform/core/TestSwitch.h), with the environment variable PVO_TRACE_STATUS
// set to a non-empty value, every change the main window makes to the status line is also written to
// standard error, one line each:
//     status tool: <tool name>
//     status text: <status text>
//     status position: <x> <y>          (picture units)
// so that a test driving the real program can follow what the status line shows.
#include "platform/core/IString.h"

void traceStatus(const char* field, const IString& text);
