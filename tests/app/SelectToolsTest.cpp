// The select tool (one object per click, walking down through the objects under the pointer) and the
// area select tool (every object inside a rubber box).
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "ToolFixture.h"
#include "model/BoxObject.h"
#include "platform/core/ResourceLibrary.h"
#include "tools/AreaSelectTool.h"
#include "tools/SelectTool.h"

namespace {

using Kind = RecordingPresSpace::Kind;

class SelectionFixture : public RecordingFixture {
protected:
    // The lower-left corner and colour of every box drawn since the last call.
    struct Drawn {
        IPoint corner;
        LONG colour;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };
    std::vector<Drawn> drawnBoxes() {
        std::vector<Drawn> drawn;
        for (const auto& p : recording.primitives())
            if (p.kind == Kind::Box) drawn.push_back({p.points[0], p.color});
        recording.clear();
        return drawn;
    }
    void expectDefaultsRestored() {
        EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
        EXPECT_EQ(GpiQueryMix(&recording), FM_DEFAULT);
    }
};

class SelectToolTest : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        tool = maker<SelectTool>()(canvas);
    }
    // The tool is activated after the picture is built, as choosing it from the palette would.
    void activate() {
        tool->activate();
        recording.clear();
    }
    std::unique_ptr<SelectTool> tool;
};

TEST_F(SelectToolTest, LeftClicksWalkDownThroughOverlappingObjects) {
    BoxObject* a = addBox({100, 100}, 100, 100);
    BoxObject* b = addBox({150, 150}, 100, 100);
    activate();
    const IPoint over(170, 170);
    const struct {
        bool aSelected, bSelected;
        std::vector<Drawn> drawn;
    } clicks[] = {
        {false, true, {{{150, 150}, CLR_RED}}},
        {true, false, {{{150, 150}, CLR_DEFAULT}, {{100, 100}, CLR_RED}}},
        {false, true, {{{100, 100}, CLR_DEFAULT}, {{150, 150}, CLR_RED}}},
    };
    for (const auto& c : clicks) {
        EXPECT_TRUE(tool->button1Click(over));
        EXPECT_EQ(a->isSelected(), c.aSelected);
        EXPECT_EQ(b->isSelected(), c.bSelected);
        EXPECT_EQ(drawnBoxes(), c.drawn);
        EXPECT_EQ(tool->state, 1);
        EXPECT_EQ(DrawingTool::lastStatusText, loadString(4014));
    }
    expectDefaultsRestored();
    // The right button walks the same way through the selected ones; a double click is a click.
    a->select();
    tool->mouseMoved({171, 171});
    EXPECT_TRUE(tool->button2DoubleClick(over));
    EXPECT_FALSE(b->isSelected());
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(tool->button2Click(over));
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(tool->state, 2);
    EXPECT_TRUE(tool->button1DoubleClick(over));
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(tool->state, 0);
}

TEST_F(SelectToolTest, OneObjectUnderThePointerStaysAsTheFirstClickLeftIt) {
    BoxObject* only = addBox({100, 100}, 50, 50);
    addBox({200, 100}, 50, 50);
    activate();
    for (int i = 0; i < 3; ++i) {
        tool->button1Click({120, 120});
        EXPECT_TRUE(only->isSelected()) << "left click " << i;
    }
    tool->mouseMoved({121, 121});
    for (int i = 0; i < 3; ++i) {
        tool->button2Click({120, 120});
        EXPECT_FALSE(only->isSelected()) << "right click " << i;
    }
}

TEST_F(SelectToolTest, APointerMoveMakesTheClickFinal) {
    BoxObject* b = addBox({100, 100}, 50, 50);
    BoxObject* c = addBox({200, 100}, 50, 50);
    activate();
    tool->mouseMoved({120, 120});
    tool->button1Click({120, 120});
    // A move event at the point of the click is no move: the next click there still walks on.
    tool->mouseMoved({120, 120});
    EXPECT_EQ(tool->state, 1);
    tool->mouseMoved({220, 120});
    EXPECT_EQ(tool->state, 0);
    EXPECT_EQ(tool->touchedObject, nullptr);
    tool->button1Click({220, 120});
    EXPECT_TRUE(b->isSelected());
    EXPECT_TRUE(c->isSelected());
}

TEST_F(SelectToolTest, TheOtherButtonOnlyTakesTheLastClickBack) {
    BoxObject* b = addBox({100, 100}, 50, 50, true);
    BoxObject* c = addBox({200, 100}, 50, 50);
    activate();
    tool->button2Click({120, 120});
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(tool->state, 2);
    EXPECT_EQ(DrawingTool::lastStatusText, loadString(4014));
    EXPECT_EQ(drawnBoxes(), (std::vector<Drawn>{{{100, 100}, CLR_DEFAULT}}));
    // Wherever the left click is, it selects b again and does nothing else.
    tool->button1Click({220, 120});
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(tool->state, 0);
    EXPECT_EQ(DrawingTool::lastStatusText, loadString(4013));
    EXPECT_EQ(drawnBoxes(), (std::vector<Drawn>{{{100, 100}, CLR_RED}}));
    // And the mirror image: a right click takes a left click back.
    tool->mouseMoved({220, 121});
    tool->button1Click({220, 120});
    EXPECT_TRUE(c->isSelected());
    tool->button2Click({120, 120});
    EXPECT_FALSE(c->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(tool->state, 0);
}

TEST_F(SelectToolTest, ClicksThatFindNothingDrawNothing) {
    const struct {
        bool withObjects;
        IPoint at;
    } cases[] = {
        {false, {10, 10}},   // empty picture
        {true, {120, 120}},  // only an already selected object under the pointer
        {true, {290, 190}},  // no object under the pointer
    };
    for (const auto& c : cases) {
        canvas->objectList->removeAll();
        BoxObject* selected = c.withObjects ? addBox({100, 100}, 50, 50, true) : nullptr;
        activate();
        tool->state = 0;
        EXPECT_TRUE(tool->button1Click(c.at));
        EXPECT_TRUE(tool->button1DoubleClick(c.at));
        EXPECT_EQ(tool->state, 0) << c.at;
        EXPECT_EQ(tool->touchedObject, nullptr);
        EXPECT_TRUE(recording.primitives().empty()) << recording.describe();
        if (selected) {
            EXPECT_TRUE(selected->isSelected());
        }
        EXPECT_EQ(DrawingTool::lastTrackedPoint, c.at);
    }
}

TEST_F(SelectToolTest, ActivationForgetsTheTouchedObjectButKeepsTheState) {
    BoxObject* b = addBox({100, 100}, 50, 50);
    activate();
    canvas->lastPoint = IPoint(40, 40);
    tool->button1Click({120, 120});
    ASSERT_EQ(tool->state, 1);
    recording.clear();
    tool->activate();
    // The previous tool's guide lines are removed and none are drawn while this tool is current.
    EXPECT_EQ(recording.primitives().size(), 2u);
    EXPECT_EQ(canvas->lastPoint, IPoint(-1, -1));
    EXPECT_EQ(tool->touchedObject, nullptr);
    EXPECT_EQ(tool->state, 1);
    recording.clear();
    // A right click in state 1 has nothing to take back now.
    tool->button2Click({120, 120});
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(tool->state, 0);
    EXPECT_TRUE(recording.primitives().empty());
    // A left click in state 1 with nothing to take back searches; finding nothing keeps the state.
    tool->state = 1;
    tool->button1Click({290, 190});
    EXPECT_EQ(tool->state, 1);
}

// New, Open and the start-up read empty the picture and fill it again without activating the tool.
TEST_F(SelectToolTest, AReplacedPictureIsLetGo) {
    for (int i = 0; i < 3; ++i) addBox({100, 100}, 50, 50);
    activate();
    tool->button1Click({120, 120});
    ASSERT_NE(tool->touchedObject, nullptr);
    ASSERT_EQ(tool->state, 1);
    recording.clear();

    canvas->objectList->removeAll();
    BoxObject* x = addBox({100, 100}, 50, 50);
    BoxObject* y = addBox({100, 100}, 50, 50);
    BoxObject* z = addBox({100, 100}, 50, 50);
    // The object the click selected is gone: nothing is taken back, and the search starts over at the
    // top of the new picture instead of below where the old one stood.
    tool->button1Click({120, 120});
    EXPECT_FALSE(x->isSelected());
    EXPECT_FALSE(y->isSelected());
    EXPECT_TRUE(z->isSelected());
    EXPECT_EQ(drawnBoxes(), (std::vector<Drawn>{{{100, 100}, CLR_RED}}));
    EXPECT_EQ(tool->touchedObject, z);

    // A right click pending over an emptied picture takes nothing back.
    tool->mouseMoved({121, 121});
    tool->button2Click({120, 120});
    ASSERT_EQ(tool->state, 2);
    recording.clear();
    canvas->objectList->removeAll();
    tool->button1Click({120, 120});
    EXPECT_EQ(tool->state, 0);
    EXPECT_EQ(tool->touchedObject, nullptr);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(SelectToolTest, NamesAndPointer) {
    EXPECT_EQ(tool->toolName(), loadString(4318));
    EXPECT_EQ(tool->mousePointer().systemPointer(), SPTR_ARROW);
    EXPECT_EQ(tool->statusText(), loadString(4013));
    AreaSelectTool area(canvas, canvas->objectList.get());
    EXPECT_EQ(area.toolName(), loadString(4313));
    area.activate();
    EXPECT_EQ(area.mousePointer().systemPointer(), SPTR_ARROW);
    EXPECT_FALSE(area.button2DoubleClick({1, 1}));
    const std::unique_ptr<PictureObject> box = area.createObject();
    EXPECT_NE(dynamic_cast<BoxObject*>(box.get()), nullptr);
}

class AreaSelectToolTest : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        tool = maker<AreaSelectTool>()(canvas);
        tool->activate();
    }
    std::unique_ptr<AreaSelectTool> tool;
};

TEST_F(AreaSelectToolTest, SelectsWhatLiesInsideTheBoxEdgesIncluded) {
    // Bounding rectangles (98, 98, 302, 202), (98, 98, 303, 202) and far away.
    BoxObject* inside = addBox({100, 100}, 200, 100);
    BoxObject* reaching = addBox({100, 100}, 201, 100);
    BoxObject* selectedOutside = addBox({400, 400}, 10, 10, true);

    tool->mouseMoved({100, 100});
    EXPECT_EQ(DrawingTool::lastStatusText, loadString(4015));
    tool->button1Click({100, 100});
    EXPECT_EQ(DrawingTool::lastStatusText, loadString(4016));
    EXPECT_EQ(tool->state, 1);
    tool->mouseMoved({250, 150});
    recording.clear();
    tool->mouseMoved({300, 200});
    tool->button1Click({300, 200});
    EXPECT_EQ(DrawingTool::lastStatusText, loadString(4015));

    EXPECT_TRUE(inside->isSelected());
    EXPECT_FALSE(reaching->isSelected());
    EXPECT_TRUE(selectedOutside->isSelected());
    EXPECT_EQ(tool->state, 0);
    EXPECT_EQ(tool->currentObject, nullptr);
    EXPECT_EQ(canvas->objectList->numberOfElements(), 3u) << "the box never enters the picture";
    // The move erases the box at (250, 150) and draws it at (300, 200); the click erases that; the
    // selected object is drawn red.
    using P = RecordingPresSpace::Primitive;
    std::vector<std::pair<std::vector<IPoint>, std::pair<LONG, LONG>>> drawn;
    for (const P& p : recording.primitives()) drawn.push_back({p.points, {p.color, p.mix}});
    const std::pair<LONG, LONG> rubber{CLR_BROWN, FM_XOR};
    EXPECT_EQ(drawn, (decltype(drawn){{{{100, 100}, {250, 150}}, rubber},
                                      {{{100, 100}, {300, 200}}, rubber},
                                      {{{100, 100}, {300, 200}}, rubber},
                                      {{{100, 100}, {300, 200}}, {CLR_RED, FM_DEFAULT}}}))
        << recording.describe();
    expectDefaultsRestored();
}

TEST_F(AreaSelectToolTest, ABoxOpenedEarlierStaysOpenAcrossActivation) {
    BoxObject* inside = addBox({20, 20}, 10, 10);
    tool->button1DoubleClick({10, 10});
    tool->activate();
    EXPECT_EQ(tool->state, 1);
    tool->button1DoubleClick({50, 50});
    EXPECT_TRUE(inside->isSelected());
}

TEST_F(AreaSelectToolTest, ARightClickWithoutABoxOnlyTracks) {
    addBox({20, 20}, 10, 10);
    EXPECT_TRUE(tool->button2Click({30, 40}));
    EXPECT_TRUE(tool->mouseMoved({31, 41}));
    EXPECT_TRUE(recording.primitives().empty());
    EXPECT_EQ(DrawingTool::lastTrackedPoint, IPoint(31, 41));
    EXPECT_EQ(tool->state, 0);
}

// On the canvas's own surface: the rubber box leaves no trace when it is dropped.
class AreaSelectOnSurface : public CanvasFixture {};

TEST_F(AreaSelectOnSurface, ARightClickRemovesTheBoxAndSelectsNothing) {
    ShowRaster = 0;
    BoxObject* object = addBox({40, 40}, 30, 30);
    showSmallPage();
    ASSERT_TRUE(sendPaint({0, 0, 300, 200}));
    waitForPaintThreads();
    const QImage before = surfaceImage();
    ASSERT_GT(countNonWhite(before), 0);

    AreaSelectTool tool(canvas, canvas->objectList.get());
    tool.activate();
    tool.button1Click({20, 20});
    tool.mouseMoved({120, 90});
    const QImage open = surfaceImage();
    EXPECT_NE(open, before);
    EXPECT_EQ(pixel(open, 120, 50) & 0xFFFFFF, 0xFFFFFFu ^ 0x808000u) << "brown exclusive-or";
    tool.mouseMoved({150, 100});
    tool.button2Click({150, 100});
    EXPECT_EQ(surfaceImage(), before);
    EXPECT_FALSE(object->isSelected());
    EXPECT_EQ(tool.state, 0);
    EXPECT_EQ(tool.currentObject, nullptr);
}

TEST_F(AreaSelectOnSurface, AClosingClickWhoseLastMoveWasDroppedLeavesNoBox) {
    ShowRaster = 1;
    BoxObject* object = addBox({40, 40}, 30, 30);
    showSmallPage();
    ASSERT_TRUE(sendPaint({0, 0, 300, 200}));
    waitForPaintThreads();

    AreaSelectTool tool(canvas, canvas->objectList.get());
    tool.activate();
    tool.button1Click({20, 20});
    tool.mouseMoved({120, 90});
    // The move to (150, 100) never reached the tool; the click there closes the box.
    tool.button1Click({150, 100});
    EXPECT_TRUE(object->isSelected());
    const QImage closed = surfaceImage();
    ASSERT_TRUE(sendPaint({0, 0, 300, 200}));
    waitForPaintThreads();
    EXPECT_EQ(closed, surfaceImage()) << "the surface differs from a repaint";
}

}  // namespace
