// The first window comes up without loading any image-format plugin: Qt reads PNG itself, and loading
// every plugin on the machine, with the libraries they bring, is a good part of a start.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <QApplication>

#include "GuiTestSupport.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IGraphicPushButton.h"
#include "platform/gui/QuickStart.h"

namespace {

// The image-format plugins mapped into this process, one path per line.
std::string loadedImagePlugins() {
    std::ifstream maps("/proc/self/maps");
    std::string line, found;
    while (std::getline(maps, line)) {
        const auto at = line.find("/imageformats/");
        if (at == std::string::npos) continue;
        const std::string path = line.substr(line.find('/'));
        if (found.find(path) == std::string::npos) found += path + "\n";
    }
    return found;
}

using QuickStartTest = GuiTest;

TEST_F(QuickStartTest, AFrameWithAMenuBarAndBitmapButtonsLoadsNoImagePlugin) {
    if (!loadedImagePlugins().empty()) GTEST_SKIP() << "an earlier test in this process loaded them";
    // The style the program's application takes (the tests' application is a plain one).
    QApplication::setStyle(makeApplicationStyle());
    IFrameWindow frame(5000, IFrameWindow::defaultStyle() | IFrameWindow::menuBar);
    frame.frameMoveSizeTo(IRectangle(0, 0, 300, 300));
    ICanvas palette(5006, &frame, &frame);
    frame.addExtension(&palette, IFrameWindow::leftOfClient, 78);
    IGraphicPushButton button(7003, &palette, &palette, 6003, IRectangle(0, 0, 24, 24),
                              IGraphicPushButton::defaultStyle() | IGraphicPushButton::graphicStyle);
    showOnScreen(frame.widget());
    EXPECT_EQ(loadedImagePlugins(), "");
}

}  // namespace
