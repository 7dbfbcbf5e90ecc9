#pragma once
// Process and timing calls.
#include <cstdint>

#include "platform/core/DosTypes.h"

// Sleeps ms milliseconds. In the user-interface thread the requests of other threads run meanwhile.
APIRET DosSleep(std::uint32_t ms);
// The process id, as used in the semaphore names.
std::uint32_t currentProcessId();

inline constexpr std::uint32_t EXIT_THREAD = 0;
inline constexpr std::uint32_t EXIT_PROCESS = 1;
// EXIT_PROCESS: ends the process at once with the result as its exit code, whatever its other threads
// are doing (one may hang in a system call): standard output and error are flushed, and neither static
// destructors nor exit handlers run. What must reach a file is written before. EXIT_THREAD is not
// supported here and does nothing.
void DosExit(std::uint32_t action, std::uint32_t result);
