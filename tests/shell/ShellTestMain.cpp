// Test program of the application shell and of the stress test: the program's own application object
// (so that an exception a handler raises ends the message loop as it does in the editor), on the
// offscreen platform unless the environment names another, and the resource library opened the way the
// program opens it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/TestTimeLimit.h"

#include "platform/gui/ICurrentApplication.h"
#include "platform/gui/UserInterface.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ICurrentApplication& application = ICurrentApplication::current();
    application.setArgs(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    TestTimeLimit::install();
    application.setUserResourceLibrary("vavezo");
    const int result = RUN_ALL_TESTS();
    stopUserInterface();
    return result;
}
