/*
 * Reads environment switches only in builds that define PVO_WITH_TEST_SWITCHES; other builds
 * always answer null and false.
 */
#include "platform/core/TestSwitch.h"

#include <cstdlib>

const char* testSwitch([[maybe_unused]] const char* name) {
#ifdef PVO_WITH_TEST_SWITCHES
    return std::getenv(name);
#else
    return nullptr;
#endif
}

bool testBuild() {
#ifdef PVO_WITH_TEST_SWITCHES
    return true;
#else
    return false;
#endif
}
