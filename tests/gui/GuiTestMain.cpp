// Test programs of the Qt side: a widget application, on the offscreen platform unless the environment
// names another (test discovery runs the program without the tests' environment), and the resource
// library opened the way the program opens it.
#include <gtest/gtest.h>

#include "common/TestTimeLimit.h"

#include <QApplication>

#include "platform/core/ResourceLibrary.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // widget tests share this program
    ::testing::InitGoogleTest(&argc, argv);
    TestTimeLimit::install();
    setUserResourceLibrary("vavezo");
    return RUN_ALL_TESTS();
}
