// The status line's fields, frames and texts, drawn into a recording presentation space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/RecordingPresSpace.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/IPaintEvent.h"
#include "tools/StatusLine.h"

namespace {

using Kind = RecordingPresSpace::Kind;
using Primitive = RecordingPresSpace::Primitive;
using Points = std::vector<IPoint>;

class StatusLineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        line = new StatusLine(&frame);
        line->windowSizeTo(ISize(640, 34));
        kept = line->keptPresSpace;
        line->keptPresSpace = &recording;
    }
    void TearDown() override {
        line->keptPresSpace = kept;
        delete line;
    }

    std::vector<Primitive> of(Kind kind) const {
        std::vector<Primitive> found;
        for (const Primitive& p : recording.primitives())
            if (p.kind == kind) found.push_back(p);
        return found;
    }
    // The text drawn with its baseline starting at this point; empty when none.
    std::vector<std::string> textsAt(const IPoint& at) const {
        std::vector<std::string> texts;
        for (const Primitive& p : of(Kind::Text))
            if (p.points.at(0) == at) texts.push_back(p.text.str());
        return texts;
    }
    // The four edges of a frame as they are drawn: left and top, then right and bottom.
    static std::vector<Primitive> frameEdges(const IRectangle& r, bool raised) {
        const IPoint ll = r.minXMinY(), ul(r.minX(), r.maxY()), ur = r.maxXMaxY(), lr(r.maxX(), r.minY());
        const LONG light = raised ? CLR_WHITE : CLR_DARKGRAY, dark = raised ? CLR_DARKGRAY : CLR_WHITE;
        auto edge = [](IPoint a, IPoint b, LONG colour) {
            Primitive p;
            p.kind = Kind::Line;
            p.points = {a, b};
            p.color = colour;
            return p;
        };
        return {edge(ll, ul, light), edge(ul, ur, light), edge(ur, lr, dark), edge(lr, ll, dark)};
    }

    ICanvas frame{5000, nullptr, nullptr, IRectangle(0, 0, 640, 34)};
    StatusLine* line = nullptr;
    RecordingPresSpace recording;
    IPresSpaceHandle kept;
};

TEST_F(StatusLineFixture, KeptPresSpaceUsesHelvEight) {
    EXPECT_EQ(kept->fontFace(), "Helv");
    EXPECT_EQ(kept->fontPoints(), 8);
    EXPECT_EQ(line->statusPresSpace(), line->keptPresSpace);
    EXPECT_EQ(line->id(), 5007u);
}

TEST_F(StatusLineFixture, PaintDrawsPanelFramesTextsAndPosition) {
    line->shownToolName = "Line";
    line->shownStatusText = "Click the first point";
    // The paint message's presentation space is drawn into, not the kept one.
    RecordingPresSpace keptLog;
    line->keptPresSpace = &keptLog;
    IPaintEvent event(line, IRectangle(0, 0, 640, 34), &recording);
    EXPECT_TRUE(line->dispatch(event));
    EXPECT_TRUE(keptLog.primitives().empty());

    const auto boxes = of(Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].points, (Points{{0, 0}, {639, 33}}));
    EXPECT_TRUE(boxes[0].fill);
    EXPECT_EQ(boxes[0].color, CLR_PALEGRAY);

    std::vector<Primitive> expected;
    for (const auto& [rect, raised] :
         std::vector<std::pair<IRectangle, bool>>{{{0, 0, 639, 33}, true},      // the panel
                                                  {{6, 7, 124, 27}, false},     // tool name
                                                  {{569, 7, 633, 27}, false},   // y position
                                                  {{498, 7, 562, 27}, false},   // x position
                                                  {{131, 7, 491, 27}, false}})  // status text
        for (const Primitive& p : frameEdges(rect, raised)) expected.push_back(p);
    const auto lines = of(Kind::Line);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].points, expected[i].points) << i;
        EXPECT_EQ(lines[i].color, expected[i].color) << i;
    }

    EXPECT_EQ(textsAt({10, 13}), std::vector<std::string>{"Line"});
    EXPECT_EQ(textsAt({135, 13}), std::vector<std::string>{"Click the first point"});
    // Before the first position: a defined 0.
    EXPECT_EQ(textsAt({501, 13}), std::vector<std::string>{"0.00 cm"});
    EXPECT_EQ(textsAt({572, 13}), std::vector<std::string>{"0.00 cm"});
    for (const Primitive& t : of(Kind::Text)) EXPECT_EQ(t.color, CLR_DEFAULT);
    EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
}

TEST_F(StatusLineFixture, ShowPositionInCentimetres) {
    const struct {
        std::int32_t x, y;
        const char *xText, *yText;
    } cases[] = {
        {1234, 567, "12.34 cm", "5.67 cm"},
        {5, 0, "0.05 cm", "0.00 cm"},
        {12000, 29700, "120.00 cm", "297.00 cm"},
    };
    for (const auto& c : cases) {
        recording.clear();
        line->showPosition(c.x, c.y);
        const auto boxes = of(Kind::Box);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].points, (Points{{570, 8}, {632, 26}}));
        EXPECT_EQ(boxes[1].points, (Points{{499, 8}, {561, 26}}));
        EXPECT_EQ(boxes[0].color, CLR_PALEGRAY);
        EXPECT_EQ(textsAt({501, 13}), std::vector<std::string>{c.xText}) << c.x;
        EXPECT_EQ(textsAt({572, 13}), std::vector<std::string>{c.yText}) << c.y;
        EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
    }
}

TEST_F(StatusLineFixture, ToolNameAndStatusTextRedrawTheirFieldsOnly) {
    line->setToolName("Circle");
    auto boxes = of(Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].points, (Points{{7, 8}, {119, 26}}));
    EXPECT_EQ(textsAt({10, 13}), std::vector<std::string>{"Circle"});
    EXPECT_EQ(line->shownToolName, "Circle");

    recording.clear();
    line->setStatusText("Radius 1.00 cm");
    line->setStatusText("Radius 1.00 cm");
    boxes = of(Kind::Box);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].points, (Points{{132, 8}, {490, 26}}));
    EXPECT_EQ(textsAt({135, 13}), (std::vector<std::string>{"Radius 1.00 cm", "Radius 1.00 cm"}));

    recording.clear();
    line->setStatusText("");
    EXPECT_EQ(of(Kind::Box).size(), 1u);
    EXPECT_TRUE(line->shownStatusText.isEmpty());
    for (const Primitive& t : of(Kind::Text)) EXPECT_TRUE(t.text.isEmpty());
    EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
}

TEST_F(StatusLineFixture, FieldsFollowTheWidth) {
    line->windowSizeTo(ISize(800, 34));
    line->setStatusText("x");
    line->showPosition(100, 200);
    const auto boxes = of(Kind::Box);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].points, (Points{{132, 8}, {650, 26}}));
    EXPECT_EQ(textsAt({661, 13}), std::vector<std::string>{"1.00 cm"});
    EXPECT_EQ(textsAt({732, 13}), std::vector<std::string>{"2.00 cm"});
}

}  // namespace
