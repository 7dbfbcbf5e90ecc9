/*
 * Maps the process calls onto POSIX and the C++ thread library; only the user-interface thread
 * sleeps by serving other threads' requests.
 */
#include "platform/core/DosProcess.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/core/UiThread.h"

APIRET DosSleep(std::uint32_t ms) {
    const auto duration = std::chrono::milliseconds(ms);
    if (isUserInterfaceThread()) {
        // The condition never comes true, so the wait lasts the whole duration.
        waitServingRequests([] { return false; }, std::chrono::steady_clock::now() + duration);
    } else if (ms == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(duration);
    }
    return NO_ERROR;
}

std::uint32_t currentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

void DosExit(std::uint32_t action, std::uint32_t result) {
    if (action != EXIT_PROCESS) return;
    std::fflush(nullptr);
    std::_Exit(static_cast<int>(result));
}
