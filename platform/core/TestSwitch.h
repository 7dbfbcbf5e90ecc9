#pragma once
// The environment switches through which tests drive the program: answering message boxes
// (PVO_TEST_MSGBOX_ANSWERS), tracing the status line (PVO_TRACE_STATUS), where fake print queues write
// (PVO_TEST_PRINT_DIR). They exist only in builds made for the tests (CMake's BUILD_TESTING); in the
// program a user runs the value is always null, whatever the environment holds, so that it never
// answers a question by itself.

// The variable's value in a test build, null otherwise or when it is not set.
const char* testSwitch(const char* name);

// True in builds made for the tests.
bool testBuild();
