// The application object hands the command line out as the program asked for it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "GuiTestSupport.h"
#include "platform/core/IException.h"
#include "platform/gui/ICurrentApplication.h"

namespace {

using CurrentApplicationTest = GuiTest;

TEST_F(CurrentApplicationTest, ArgumentsComeBackByNumberWithTheProgramFirst) {
    char program[] = "pictavo";
    char picture[] = "drawing.PIC";
    char* argv[] = {program, picture, nullptr};
    ICurrentApplication& app = ICurrentApplication::current().setArgs(2, argv);
    EXPECT_EQ(app.argc(), 2);
    EXPECT_EQ(app.argv(1), "drawing.PIC");
    EXPECT_TRUE(std::filesystem::path(app.argv(0).str()).is_absolute());
    EXPECT_EQ(app.argv(2), "");
    // The existing Qt application stays the one.
    EXPECT_NE(QCoreApplication::instance(), nullptr);
}

TEST_F(CurrentApplicationTest, AMissingResourceLibraryIsAnError) {
    EXPECT_THROW(ICurrentApplication::current().setUserResourceLibrary("no-such-library"), IException);
    // The open library stays usable.
    EXPECT_NO_THROW(ICurrentApplication::current().setUserResourceLibrary("vavezo"));
}

}  // namespace
