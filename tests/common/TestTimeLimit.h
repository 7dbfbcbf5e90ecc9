#pragma once
// Every test of a program gets a time limit: a test whose wait is never met (a hung lock, a dialog nobody
// answers, a thread that never ends) fails with its name within the limit instead of hanging until
// ctest's time-out. PVO_TEST_LIMIT_SECONDS sets the limit (60 s unless set); three times PVO_STRESS_SECONDS,
// the stress test's own running time, is added to it: after its operations a stress test under a thread
// sanitizer still has to let every thread end, and that took it past one more minute.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/Watchdog.h"

class TestTimeLimit : public ::testing::EmptyTestEventListener {
public:
    // Adds the limit to the program's listeners; call after InitGoogleTest.
    static void install() { ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit); }

private:
    static int seconds(const char* variable, int otherwise) {
        const char* value = std::getenv(variable);
        const int n = value ? std::atoi(value) : 0;
        return n > 0 ? n : otherwise;
    }
    void OnTestStart(const ::testing::TestInfo& test) override {
        const int limit = seconds("PVO_TEST_LIMIT_SECONDS", 60) + 3 * seconds("PVO_STRESS_SECONDS", 0);
        watchdog_ = std::make_unique<StallWatchdog>(std::chrono::seconds(limit), std::string(test.test_suite_name()) +
                                                                                     "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { watchdog_.reset(); }

    std::unique_ptr<StallWatchdog> watchdog_;
};
