#include "shell/StatusTrace.h"

#include <cstdio>
#include <cstdlib>

void traceStatus(const char* field, const IString& text) {
    static const bool on = [] {
        const char* value = std::getenv("PVO_TRACE_STATUS");
        return value && *value;
    }();
    if (!on) return;
    std::fprintf(stderr, "status %s: %s\n", field, text.c_str());
    std::fflush(stderr);
}
