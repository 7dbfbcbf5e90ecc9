// Test program of the drawing canvas and the tools: a widget application on the offscreen platform
// unless the environment names another, this thread as the user-interface thread, and the resource
// library opened the way the program opens it.
#include <gtest/gtest.h>

#include "common/TestTimeLimit.h"

#include <QApplication>

#include "platform/core/ResourceLibrary.h"
#include "platform/gui/UserInterface.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    startUserInterface();
    ::testing::InitGoogleTest(&argc, argv);
    TestTimeLimit::install();
    setUserResourceLibrary("vavezo");
    const int result = RUN_ALL_TESTS();
    stopUserInterface();
    return result;
}
