// The tool palette: where its buttons lie for a palette height, which of them show pressed, and the
// commands their clicks issue.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <vector>

#include "ShellTestSupport.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/IGraphicPushButton.h"
#include "tools/ToolPalette.h"

namespace {

class ToolPaletteTest : public ::testing::Test {
protected:
    void SetUp() override { palette = new ToolPalette(&owner, &owner); }
    void TearDown() override { delete palette; }

    std::vector<int> highlighted() const {
        std::vector<int> on;
        for (int i = 0; i < ToolPalette::buttonCount; ++i)
            if (palette->buttons[static_cast<std::size_t>(i)]->isHighlighted()) on.push_back(i);
        return on;
    }
    IPoint lowerLeft(int i) const {
        return palette->buttons[static_cast<std::size_t>(i)]->windowRect().minXMinY();
    }

    ICanvas owner{5000, nullptr, nullptr, IRectangle(0, 0, 200, 400)};
    ToolPalette* palette = nullptr;
};

struct Placement {
    int height;
    int button;
    IPoint lowerLeft;
};

TEST_F(ToolPaletteTest, ButtonsLieInThreeColumnsFromTheTopWhateverTheHeight) {
    const Placement cases[] = {
        {300, 0, {2, 275}},
        {300, 1, {27, 275}},
        {300, 2, {52, 275}},
        {300, 3, {2, 250}},
        {300, 23, {52, 100}},
        // Lower than eight rows: the lowest rows fall below the palette's edge.
        {150, 18, {2, -25}},
        {150, 19, {27, -25}},
        {150, 20, {52, -25}},
        {150, 21, {2, -50}},
        {150, 22, {27, -50}},
        {150, 23, {52, -50}},
    };
    for (const Placement& c : cases) {
        palette->windowSizeTo(ISize(78, c.height));
        EXPECT_EQ(lowerLeft(c.button), c.lowerLeft) << "height " << c.height << ", button " << c.button;
    }
    // The width does not enter, and every button keeps its size.
    palette->windowSizeTo(ISize(300, 300));
    EXPECT_EQ(lowerLeft(23), IPoint(52, 100));
    for (IGraphicPushButton* b : palette->buttons) EXPECT_EQ(b->windowSize(), ISize(24, 24));
}

TEST_F(ToolPaletteTest, StartsWithTheFirstToolPressed) {
    EXPECT_EQ(palette->id(), 5006u);
    EXPECT_EQ(highlighted(), std::vector<int>{0});
    EXPECT_EQ(palette->currentButton, 0);
}

TEST_F(ToolPaletteTest, TheCurrentButtonFollowsTheToolsButNotTheSwitches) {
    palette->highlightButton(6);
    // The command handler releases the current button first; by itself the palette keeps both.
    EXPECT_EQ(highlighted(), (std::vector<int>{0, 6}));
    EXPECT_EQ(palette->currentButton, 6);

    palette->unhighlightButton(0);
    palette->highlightButton(22);
    EXPECT_EQ(highlighted(), (std::vector<int>{6, 22}));
    EXPECT_EQ(palette->currentButton, 6);
    palette->unhighlightCurrentButton();
    EXPECT_EQ(highlighted(), std::vector<int>{22});

    palette->highlightButton(23);
    palette->unhighlightButton(23);
    EXPECT_EQ(highlighted(), std::vector<int>{22});
    EXPECT_EQ(palette->currentButton, 6);
}

TEST_F(ToolPaletteTest, AClickOnButtonIIssuesCommand7000PlusIToTheOwner) {
    std::vector<unsigned long> commands;
    FunctionHandler ownerCommands([&](IEvent& e) {
        if (e.eventId() != WM_COMMAND) return false;
        commands.push_back(e.parameter1().number1());
        return true;
    });
    ownerCommands.handleEventsFor(&owner);
    owner.show();
    palette->windowSizeTo(ISize(78, 300));
    palette->show();
    for (int i : {0, 2, 6, 21, 23}) {
        const std::size_t before = commands.size();
        static_cast<QAbstractButton*>(palette->buttons[static_cast<std::size_t>(i)]->widget())->click();
        EXPECT_TRUE(processEventsUntil([&] { return commands.size() > before; })) << "button " << i;
        EXPECT_EQ(commands.back(), 7000u + static_cast<unsigned long>(i));
    }
    // The palette highlights nothing by itself: the command handler decides.
    EXPECT_EQ(highlighted(), std::vector<int>{0});
}

}  // namespace
