// The text, framed-text and text-box tools: each asks the user for its text while the mouse router holds
// drawingMutex, and places an object only on OK. The questions go to a stand-in for the shell's dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ToolFixture.h"
#include "FakeTextPrompter.h"
#include "model/FramedText.h"
#include "model/TextBoxObject.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IFrameWindow.h"
#include "tools/DashedTextBoxTool.h"
#include "tools/FrameTool.h"
#include "tools/TextBoxTool.h"
#include "tools/TextTool.h"

namespace {

using Primitive = RecordingPresSpace::Primitive;

// Drawings in a mix that a second identical drawing takes away again: what is left on the canvas are those
// drawn an odd number of times.
std::vector<Primitive> leftOnCanvas(const RecordingPresSpace& recording, LONG mix) {
    // Walks the drawings in order and keeps a list: a drawing in this mix joins the list when no
    // equal one is in it, and otherwise takes that equal one out. For example, guides drawn at
    // (100,100), drawn again at (100,100) and then drawn at (40,60) leave only the lines through
    // (40,60).
    std::vector<Primitive> shown;
    for (const Primitive& drawn : recording.primitives()) {
        // Other mixes are counted apart, so the XOR guide lines and the inverted rubber band never
        // cancel each other.
        if (drawn.mix != mix) continue;
        // Equality covers the whole primitive, so a line in another colour or at other points does
        // not cancel.
        const auto same = std::find(shown.begin(), shown.end(), drawn);
        if (same == shown.end())
            shown.push_back(drawn);
        else
            shown.erase(same);
    }
    return shown;
}

// Runs tools on a 300 by 200 canvas with snapping to a 20-unit raster.
class TextTools : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        // This size fixes the far ends of guideLinesThrough, (300, y) and (x, 200).
        canvas->windowSizeTo(ISize(300, 200));
        // With snapping on, the tests below expect the click (31,59) to land on (40,60) and
        // (100,40) to stay put.
        SnapToRaster = 1;
        RasterUnit = 20;
    }

    // As the mouse router calls a tool.
    template <typename Call>
    bool routed(Call&& call) {
        // The tool is called with the mutex held, as under the router. The mutex is released
        // whatever the call returns, and that result is passed on.
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        const bool handled = call();
        canvas->releaseDrawingMutex();
        return handled;
    }

    // The guide lines start out on the canvas at `at`, drawn as the previous handler left them.
    void guidesAt(const IPoint& at, DrawingTool& tool) {
        // Records the guides as already shown at `at`, so the tool's erasing redraw cancels them
        // in leftOnCanvas.
        canvas->lastPoint = at;
        tool.drawGuides(&recording);
    }
    // The two guide lines through p as drawGuides draws them at zoom 1.
    std::vector<std::vector<IPoint>> guideLinesThrough(const IPoint& p) const {
        // Horizontal line first, then vertical, each spanning the whole canvas.
        return {{{0, p.y()}, {300, p.y()}}, {{p.x(), 0}, {p.x(), 200}}};
    }
    std::vector<std::vector<IPoint>> guidesLeft() const {
        std::vector<std::vector<IPoint>> lines;
        // Only XOR drawings count as guide lines.
        for (const Primitive& line : leftOnCanvas(recording, FM_XOR)) lines.push_back(line.points);
        return lines;
    }

    // The next question gets the text with OK, or Cancel.
    void answerText(const char* text, unsigned long button) {
        // OK queues a text with an empty position; Cancel queues no answer.
        prompter.answer(button == DID_OK ? std::optional(PositionedText(text, "")) : std::nullopt);
    }

    std::vector<PictureObject*> picture() const {
        std::vector<PictureObject*> objects;
        // Collects the objects in list order, which is the order they were placed.
        PictureObjectList::Cursor cursor(*canvas->objectList);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            objects.push_back(&canvas->objectList->elementAt(cursor));
        return objects;
    }

    FakeTextPrompter prompter;
};

// For both tools, OK places one object at the snapped point and marks the picture unsaved. Cancel
// adds nothing and leaves the saved flag, yet the guides still move to the click.
TEST_F(TextTools, TextAndFramedTextAtTheSnappedPoint) {
    TextTool text(canvas, canvas->objectList.get());
    FrameTool frame(canvas, canvas->objectList.get());
    const struct {
        TextTool* tool;
        bool framed;
    } tools[] = {{&text, false}, {&frame, true}};
    for (const auto& c : tools) {
        SCOPED_TRACE(c.tool->toolName().c_str());
        // Each tool starts from an empty, saved picture and fresh guides at (100,100).
        canvas->objectList->removeAll();
        canvas->pictureSaved = 1;
        recording.clear();
        guidesAt({100, 100}, *c.tool);

        answerText("A", DID_OK);
        EXPECT_TRUE(routed([&] { return c.tool->button1Click({31, 59}); }));
        EXPECT_EQ(prompter.lastOwner, canvas);
        const auto objects = picture();
        ASSERT_EQ(objects.size(), 1u);
        auto* placed = dynamic_cast<TextObject*>(objects[0]);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(dynamic_cast<FramedText*>(placed) != nullptr, c.framed);
        EXPECT_EQ(placed->anchor(), IPoint(40, 60));
        EXPECT_EQ(placed->label().text(), "A");
        // 0 means changed since the last save.
        EXPECT_EQ(canvas->pictureSaved, 0);
        EXPECT_EQ(c.tool->currentObject, nullptr);
        // The guides at (100,100) were erased; only those through the snapped point remain.
        EXPECT_EQ(guidesLeft(), guideLinesThrough({40, 60})) << recording.describe();
        EXPECT_EQ(GpiQueryMix(&recording), FM_DEFAULT);

        canvas->pictureSaved = 1;
        recording.clear();
        guidesAt({100, 100}, *c.tool);
        // On Cancel the text given here is never used.
        answerText("ignored", DID_CANCEL);
        EXPECT_TRUE(routed([&] { return c.tool->button1Click({31, 59}); }));
        // Still only the object from the OK above.
        EXPECT_EQ(picture().size(), 1u);
        EXPECT_EQ(canvas->pictureSaved, 1);
        EXPECT_EQ(guidesLeft(), guideLinesThrough({40, 60})) << recording.describe();
    }
    // Two questions for each of the two tools.
    EXPECT_EQ(prompter.asked, 4);
}

// An empty text confirmed with OK still gives an object.
TEST_F(TextTools, EmptyTextIsPlacedEmpty) {
    TextTool tool(canvas, canvas->objectList.get());
    answerText("", DID_OK);
    routed([&] { return tool.button1Click({40, 40}); });
    const auto objects = picture();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(static_cast<TextObject*>(objects[0])->label().text(), "");
}

// With no prompter, the clicks still count as handled, but nothing is placed and the picture stays
// saved.
TEST_F(TextTools, WithoutAPrompterNothingIsPlaced) {
    installTextPrompter(nullptr);
    TextTool text(canvas, canvas->objectList.get());
    TextBoxTool box(canvas, canvas->objectList.get());
    EXPECT_TRUE(routed([&] { return text.button1Click({40, 40}); }));
    // The first click only sets the box's first corner.
    routed([&] { return box.button1Click({0, 0}); });
    EXPECT_TRUE(routed([&] { return box.button1Click({200, 100}); }));
    EXPECT_TRUE(picture().empty());
    // The second click returns the box tool to its first state, even though no box was made.
    EXPECT_EQ(box.state, 0);
    EXPECT_EQ(canvas->pictureSaved, 1);
}

// A click and a double click each ask once; three questions give two objects, since the cancelled
// one adds none.
TEST_F(TextTools, DoubleClickOpensTheDialogAsAClickDoes) {
    TextTool tool(canvas, canvas->objectList.get());
    answerText("one", DID_OK);
    EXPECT_TRUE(routed([&] { return tool.button1Click({40, 40}); }));
    answerText("two", DID_OK);
    EXPECT_TRUE(routed([&] { return tool.button1DoubleClick({40, 40}); }));
    // A cancelled dialog still counts as handled.
    answerText("", DID_CANCEL);
    EXPECT_TRUE(routed([&] { return tool.button1DoubleClick({40, 40}); }));
    EXPECT_EQ(prompter.asked, 3);
    const auto objects = picture();
    ASSERT_EQ(objects.size(), 2u);
    // The second object is the one from the double click.
    EXPECT_EQ(static_cast<TextObject*>(objects[1])->label().text(), "two");
    // The right button is not handled by the text tool.
    EXPECT_FALSE(tool.button2Click({40, 40}));
}

TEST_F(TextTools, MovesFollowTheGuideLinesAndReportTheHint) {
    TextTool tool(canvas, canvas->objectList.get());
    // Resets the shared statics so that values left by an earlier test cannot satisfy the checks.
    DrawingTool::lastStatusText = IString();
    DrawingTool::lastTrackedPoint = IPoint(-1, -1);
    guidesAt({100, 100}, tool);
    EXPECT_TRUE(routed([&] { return tool.mouseMoved({31, 59}); }));
    EXPECT_EQ(guidesLeft(), guideLinesThrough({40, 60}));
    EXPECT_EQ(DrawingTool::lastStatusText, loadString(4019));
    EXPECT_EQ(DrawingTool::lastTrackedPoint, IPoint(40, 60));
}

// Paint requests sent while the dialog runs must return at once and be painted after the click is
// handled.
TEST_F(TextTools, PaintRequestsWhileTheDialogRunsArePutOff) {
    // The canvas paints into its own presentation space again, so the probe sees real paints.
    canvas->keptPresSpace = kept;
    showSmallPage();
    waitForPaintThreads();
    // A single paint place, so three requests are more than can be served at once.
    ThreadMax = 1;
    addProbe({10, 10, 20, 20});
    probeLog.drawColours.clear();
    TextTool tool(canvas, canvas->objectList.get());
    prompter.whileAsking = [this] {
        // More requests than paint places: waiting for a place here would stop the dialog for good.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(sendPaint({0, 0, 300, 200}));
        // No paint runs while the dialog is open.
        EXPECT_EQ(paintThreads(), 0);
    };
    answerText("A", DID_OK);
    EXPECT_TRUE(routed([&] { return tool.button1Click({40, 40}); }));
    waitForPaintThreads();
    EXPECT_FALSE(probeLog.drawColours.empty()) << "the requests put off were never painted";
    // Two objects: the probe added above and the new text.
    EXPECT_EQ(picture().size(), 2u);
}

// Box tools, whose answers carry a text position as well as the text.
class TextBoxTools : public TextTools {
protected:
    void answerTextAndPosition(const char* text, const char* position, unsigned long button) {
        prompter.answer(button == DID_OK ? std::optional(PositionedText(text, position)) : std::nullopt);
    }
};

// The first click starts the box and the second asks for its text. The plain tool gives a solid
// box, the dashed tool a dash length of 20.
TEST_F(TextBoxTools, BoxWithTextAndPosition) {
    TextBoxTool plain(canvas, canvas->objectList.get());
    DashedTextBoxTool dashed(canvas, canvas->objectList.get());
    const struct {
        TextBoxTool* tool;
        std::int32_t dashLength;
    } tools[] = {{&plain, 0}, {&dashed, 20}};
    for (const auto& c : tools) {
        SCOPED_TRACE(c.dashLength);
        canvas->objectList->removeAll();
        canvas->pictureSaved = 1;
        recording.clear();
        guidesAt({100, 100}, *c.tool);
        EXPECT_TRUE(routed([&] { return c.tool->button1Click({0, 0}); }));
        EXPECT_EQ(c.tool->state, 1);
        EXPECT_TRUE(routed([&] { return c.tool->mouseMoved({100, 40}); }));
        // 100 and 40 units read as hundredths of a centimetre: 1.00 cm by 0.40 cm.
        EXPECT_EQ(c.tool->statusText(), "Width 1.00 cm, height 0.40 cm");

        answerTextAndPosition("B", "tl", DID_OK);
        EXPECT_TRUE(routed([&] { return c.tool->button1Click({200, 100}); }));
        EXPECT_EQ(prompter.lastOwner, canvas);
        const auto objects = picture();
        ASSERT_EQ(objects.size(), 1u);
        auto* box = dynamic_cast<TextBoxObject*>(objects[0]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->firstPoint(), IPoint(0, 0));
        EXPECT_EQ(box->secondPoint(), IPoint(200, 100));
        EXPECT_EQ(box->label().text(), "B");
        EXPECT_EQ(box->label().position(), "tl");
        EXPECT_EQ(box->dashLength(), c.dashLength);
        EXPECT_EQ(canvas->pictureSaved, 0);
        // The tool returns to its first state, ready for a new box.
        EXPECT_EQ(c.tool->state, 0);
        EXPECT_EQ(c.tool->currentObject, nullptr);
        // The hint for the first state is shown again.
        EXPECT_EQ(c.tool->statusText(), loadString(4015));
        // Every inverted rubber band drawn was drawn a second time and is gone.
        EXPECT_TRUE(leftOnCanvas(recording, FM_INVERT).empty()) << "rubber band left behind";
        EXPECT_EQ(guidesLeft(), guideLinesThrough({200, 100})) << recording.describe();
    }
}

// Cancel drops the half-made box but still clears the rubber band and moves the guides to the
// click.
TEST_F(TextBoxTools, CancelAbandonsTheBox) {
    TextBoxTool tool(canvas, canvas->objectList.get());
    guidesAt({100, 100}, tool);
    routed([&] { return tool.button1Click({0, 0}); });
    answerTextAndPosition("B", "tl", DID_CANCEL);
    EXPECT_TRUE(routed([&] { return tool.button1Click({200, 100}); }));
    EXPECT_EQ(prompter.asked, 1);
    EXPECT_TRUE(picture().empty());
    EXPECT_EQ(canvas->pictureSaved, 1);
    EXPECT_EQ(tool.state, 0);
    EXPECT_EQ(tool.currentObject, nullptr);
    EXPECT_TRUE(leftOnCanvas(recording, FM_INVERT).empty()) << "rubber band left behind";
    // The guide lines follow the click even though the box was abandoned on the way.
    EXPECT_EQ(guidesLeft(), guideLinesThrough({200, 100})) << recording.describe();
    // Both the canvas and the tool record the last click, so the next move erases the guides from
    // there.
    EXPECT_EQ(canvas->lastPoint, IPoint(200, 100));
    EXPECT_EQ(tool.lastHandledPoint, IPoint(200, 100));
}

}  // namespace
