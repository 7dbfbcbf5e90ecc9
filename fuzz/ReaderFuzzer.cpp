// Feeds arbitrary bytes to the picture reader and saves whatever it built in both size modes: no input
// may crash, hang or reach undefined behaviour, and what is saved must read back and save the same text
// again (RoundTripCheck.h). A finding goes into fuzz/corpus, which the tests replay.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/RoundTripCheck.h"
#include "platform/core/ResourceLibrary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUserResourceLibrary("vavezo");
    // The leak check at exit must find nothing but the reader's own faults, and must not have to tell
    // them apart by function names (no symbolizer needed): the library goes back before it runs.
    std::atexit(closeUserResourceLibrary);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = round_trip::fault(std::string(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        __builtin_trap();
    }
    return 0;
}
