// Test programs without a display: open the resource library the way the program does, then run.
#include <gtest/gtest.h>

#include "common/TestTimeLimit.h"

#include "platform/core/ResourceLibrary.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TestTimeLimit::install();
    setUserResourceLibrary("vavezo");
    return RUN_ALL_TESTS();
}
