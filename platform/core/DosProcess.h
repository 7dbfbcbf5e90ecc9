#pragma once
// Process and timing calls.
#include <cstdint>

#include "platform/core/DosTypes.h"

// Sleeps ms milliseconds. In the user-interface thread the requests of other threads run meanwhile.
APIRET DosSleep(std::uint32_t ms);
// The process id, as used in the semaphore names.
std::uint32_t currentProcessId();
