// The status line's fields, frames and texts, drawn into a recording presentation space.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <optional>

#include <string>
#include <vector>

#include "platform/core/RecordingPresSpace.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/IPaintEvent.h"
#include "platform/gui/WindowSurface.h"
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

    EXPECT_TRUE(of(Kind::Box).empty());
    const auto boxes = of(Kind::FillRect);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].points, (Points{{0, 0}, {640, 34}}));
    EXPECT_EQ(boxes[0].color, CLR_PALEGRAY);

    std::vector<Primitive> expected;
    for (const auto& [rect, raised] :
         std::vector<std::pair<IRectangle, bool>>{{{0, 0, 639, 33}, true},      // the panel
                                                  {{6, 7, 150, 27}, false},     // tool name
                                                  {{569, 7, 633, 27}, false},   // y position
                                                  {{498, 7, 562, 27}, false},   // x position
                                                  {{157, 7, 491, 27}, false}})  // status text
        for (const Primitive& p : frameEdges(rect, raised)) expected.push_back(p);
    const auto lines = of(Kind::Line);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].points, expected[i].points) << i;
        EXPECT_EQ(lines[i].color, expected[i].color) << i;
    }

    EXPECT_EQ(textsAt({10, 13}), std::vector<std::string>{"Line"});
    EXPECT_EQ(textsAt({161, 13}), std::vector<std::string>{"Click the first point"});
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
        const auto boxes = of(Kind::FillRect);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].points, (Points{{570, 8}, {633, 27}}));
        EXPECT_EQ(boxes[1].points, (Points{{499, 8}, {562, 27}}));
        EXPECT_EQ(boxes[0].color, CLR_PALEGRAY);
        EXPECT_EQ(textsAt({501, 13}), std::vector<std::string>{c.xText}) << c.x;
        EXPECT_EQ(textsAt({572, 13}), std::vector<std::string>{c.yText}) << c.y;
        EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
    }
}

TEST_F(StatusLineFixture, ToolNameAndStatusTextRedrawTheirFieldsOnly) {
    line->setToolName("Circle");
    auto boxes = of(Kind::FillRect);
    ASSERT_EQ(boxes.size(), 1u);
    // The whole inside of the field, up to its frame: nothing of a longer name before stays.
    EXPECT_EQ(boxes[0].points, (Points{{7, 8}, {150, 27}}));
    EXPECT_EQ(textsAt({10, 13}), std::vector<std::string>{"Circle"});
    EXPECT_EQ(line->shownToolName, "Circle");

    recording.clear();
    line->setStatusText("Radius 1.00 cm");
    line->setStatusText("Radius 1.00 cm");
    boxes = of(Kind::FillRect);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].points, (Points{{158, 8}, {491, 27}}));
    EXPECT_EQ(textsAt({161, 13}), (std::vector<std::string>{"Radius 1.00 cm", "Radius 1.00 cm"}));

    recording.clear();
    line->setStatusText("");
    EXPECT_EQ(of(Kind::FillRect).size(), 1u);
    EXPECT_TRUE(line->shownStatusText.isEmpty());
    for (const Primitive& t : of(Kind::Text)) EXPECT_TRUE(t.text.isEmpty());
    EXPECT_EQ(GpiQueryColor(&recording), CLR_DEFAULT);
}

TEST_F(StatusLineFixture, FieldsFollowTheWidth) {
    line->windowSizeTo(ISize(800, 34));
    line->setStatusText("x");
    line->showPosition(100, 200);
    const auto boxes = of(Kind::FillRect);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].points, (Points{{158, 8}, {651, 27}}));
    EXPECT_EQ(textsAt({661, 13}), std::vector<std::string>{"1.00 cm"});
    EXPECT_EQ(textsAt({732, 13}), std::vector<std::string>{"2.00 cm"});
}

// Every text is drawn limited to the inside of its own field, in a paint and in each update alike, so
// that a text too long for its field cannot run into the next one.
TEST_F(StatusLineFixture, EachTextIsClippedToItsOwnField) {
    const IRectangle toolInside(7, 8, 149, 26), statusInside(158, 8, 490, 26);
    const IRectangle xInside(499, 8, 561, 26), yInside(570, 8, 632, 26);
    const std::string longText(80, 'W');
    auto clipOf = [this](const IPoint& at) -> std::optional<IRectangle> {
        for (const Primitive& p : of(Kind::Text))
            if (p.points.at(0) == at) return p.clip;
        ADD_FAILURE() << "no text at " << at;
        return std::nullopt;
    };

    line->shownToolName = longText.c_str();
    line->shownStatusText = longText.c_str();
    IPaintEvent event(line, IRectangle(0, 0, 640, 34), &recording);
    line->dispatch(event);
    EXPECT_EQ(clipOf({10, 13}), toolInside);
    EXPECT_EQ(clipOf({161, 13}), statusInside);
    EXPECT_EQ(clipOf({501, 13}), xInside);
    EXPECT_EQ(clipOf({572, 13}), yInside);
    // Frames and the panel are not limited, and the limit is lifted after each text.
    for (const Primitive& p : of(Kind::Line)) EXPECT_FALSE(p.clip.has_value());
    EXPECT_FALSE(recording.clipRect().has_value());

    recording.clear();
    line->setToolName(longText.c_str());
    line->setStatusText(longText.c_str());
    line->showPosition(65000, 65000);
    EXPECT_EQ(clipOf({10, 13}), toolInside);
    EXPECT_EQ(clipOf({161, 13}), statusInside);
    EXPECT_EQ(clipOf({501, 13}), xInside);
    EXPECT_EQ(clipOf({572, 13}), yInside);
    for (const Primitive& p : of(Kind::FillRect)) EXPECT_FALSE(p.clip.has_value());
    EXPECT_FALSE(recording.clipRect().has_value());
}

// On the real window surface: each field shows exactly its current text. A long tool name replaced by a
// short one leaves nothing behind, and a status text longer than its field stops at the field's edge.
class StatusLinePixels : public ::testing::Test {
protected:
    void SetUp() override {
        line = new StatusLine(&frame);
        line->windowSizeTo(ISize(640, 34));
        line->windowMoveTo(IPoint(0, 0));
        // Low on the screen, whatever its height: the surface keeps only what is on it.
        frame.windowMoveTo(IPoint(0, 100));
        frame.show();
        line->show();
        for (int i = 0; i < 5; ++i) {
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        ASSERT_EQ(line->surface()->area(), QRect(0, 0, 640, 34)) << "the status line must be wholly visible";
        IPaintEvent event(line, IRectangle(0, 0, 640, 34), line->keptPresSpace);
        line->dispatch(event);
    }
    void TearDown() override { delete line; }

    // Device pixels of the window pixels x1 to x2 (from the left) and 8 to 26 (from the bottom) that are
    // not the panel's pale gray; on a scaled screen every device pixel of those window pixels.
    int marked(std::int32_t x1, std::int32_t x2) const {
        const QImage image = line->surface()->imageCopy();
        const double s = line->surface()->scale() / 65536.0;
        const auto first = [s](std::int32_t w) { return int(std::floor(w * s)); };
        int n = 0;
        for (int y = first(8); y < first(27); ++y)
            for (int x = first(x1); x < first(x2 + 1); ++x)
                n += (image.pixel(x, image.height() - 1 - y) & 0xFFFFFF) != 0xCCCCCC;
        return n;
    }

    ICanvas frame{5000, nullptr, nullptr, IRectangle(0, 0, 640, 34)};
    StatusLine* line = nullptr;
};

TEST_F(StatusLinePixels, FieldsShowExactlyTheirCurrentText) {
    // Every tool name fits its field whole.
    for (unsigned long id = 4301; id <= 4319; ++id) {
        const IString name = loadString(id);
        IPoint box[TXTBOX_COUNT];
        GpiQueryTextBox(line->keptPresSpace, static_cast<LONG>(name.length()), name.c_str(), TXTBOX_COUNT,
                        box);
        EXPECT_LE(10 + box[TXTBOX_CONCAT].x(), 149) << name.c_str();
    }

    line->setToolName("Half oval (top or bottom)");
    const int longName = marked(7, 149);
    EXPECT_GT(longName, 0);
    line->setToolName("Line");
    const int shortName = marked(7, 149);
    EXPECT_GT(shortName, 0);
    EXPECT_LT(shortName, longName);
    // Right of "Line" the field is pale gray again, up to its frame.
    IPoint box[TXTBOX_COUNT];
    GpiQueryTextBox(line->keptPresSpace, 4, "Line", TXTBOX_COUNT, box);
    EXPECT_EQ(marked(10 + box[TXTBOX_CONCAT].x() + 1, 149), 0);
    // The same name drawn afresh looks the same: nothing of the longer one stayed.
    line->setToolName("Line");
    EXPECT_EQ(marked(7, 149), shortName);

    // Between the status field and the x field the frames' edges, and the x field its position: both
    // as they were before a text far longer than the status field.
    const int between = marked(491, 498), xField = marked(499, 561);
    line->setStatusText(std::string(200, 'W').c_str());
    EXPECT_GT(marked(158, 490), 0);
    EXPECT_EQ(marked(491, 498), between);
    EXPECT_EQ(marked(499, 561), xField) << "the status text ran into the x position field";
    line->setStatusText("");
    EXPECT_EQ(marked(158, 490), 0);
}

}  // namespace
