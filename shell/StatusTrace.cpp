/*
 * Writes one status trace line to standard error when the test switch is set.
 */
#include "shell/StatusTrace.h"

#include <cstdio>

#include "platform/core/TestSwitch.h"

void traceStatus(const char* field, const IString& text) {
    // Read once, on the first call.
    static const bool on = [] {
        const char* value = testSwitch("PVO_TRACE_STATUS");
        return value && *value;
    }();
    if (!on) return;
    std::fprintf(stderr, "status %s: %s\n", field, text.c_str());
    std::fflush(stderr);
}
