/*
 * Checks that a text object's extent is known only after a drawing measures it. Until then
 * boundingRect gives a placeholder, moves and placements leave the stored box stale, and the next
 * draw on a recording surface replaces it with the measured box at the current anchor.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "Recorded.h"
#include "model/FramedText.h"
#include "model/TextObject.h"
#include "platform/core/ResourceLibrary.h"

TEST(TextObject, ExtentStartsAsAPlaceholder) {
    TextObject read(IPoint(500, 300), "x");
    // A text made with a position and label gets a 10000 by 10000 placeholder; a default-made one
    // gets an empty rectangle and the default label.
    EXPECT_EQ(read.boundingRect(), IRectangle(0, 0, 10000, 10000));
    TextObject made;
    EXPECT_EQ(made.boundingRect(), IRectangle(0, 0, 0, 0));
    EXPECT_EQ(made.label().text(), loadString(4312));
    EXPECT_EQ(made.anchor(), IPoint(0, 0));
}

// The recording surface's text box: bottom left (0, -5), top right (10 n, 20).
TEST(TextObject, DrawingMeasuresAndStoresTheExtent) {
    TextObject text(IPoint(500, 300), "twelve chars");
    EXPECT_EQ(drawn(text), (std::vector<Primitive>{textPrim({500, 300}, "twelve chars")}));
    // Twelve characters at 10 units each span 500 to 620, and the box runs from 300 - 5 = 295 up
    // to 300 + 20 = 320.
    EXPECT_EQ(text.extent(), IRectangle(500, 295, 620, 320));
    EXPECT_EQ(text.boundingRect(), IRectangle(500, 295, 620, 320));
}

TEST(TextObject, MovingLeavesTheExtentUntilTheNextDrawing) {
    TextObject text(IPoint(500, 300), "abc");
    drawn(text);
    text.moveBy(IPoint(100, 0));
    EXPECT_EQ(text.anchor(), IPoint(600, 300));
    EXPECT_EQ(text.boundingRect(), IRectangle(500, 295, 530, 320));
    drawn(text);
    EXPECT_EQ(text.boundingRect(), IRectangle(600, 295, 630, 320));
    text.placeAt(IPoint(-50, -60));
    EXPECT_EQ(text.boundingRect(), IRectangle(600, 295, 630, 320));
    text.label().setText("abcdef");
    drawn(text);
    // Six characters at the anchor (-50, -60) span -50 to 10 across and -65 to -40 up.
    EXPECT_EQ(text.boundingRect(), IRectangle(-50, -65, 10, -40));
}

TEST(TextObject, ExtentIsTheSameAtEveryScale) {
    // Measured in picture units: the zoom the text is drawn at does not change what a file holds.
    for (const FIXED scale : {FIXED{65536}, FIXED{32768}, FIXED{6553}}) {
        TextObject text(IPoint(0, 0), "ab");
        RecordingPresSpace ps;
        MATRIXLF m;
        // 65536 is 1.0 in 16.16 fixed point, so the scales are 1, 0.5 and about 0.1.
        m.fxM11 = m.fxM22 = scale;
        ps.setModelTransform(m);
        text.draw(&ps);
        EXPECT_EQ(text.extent(), IRectangle(0, -5, 20, 20)) << scale;
    }
}

TEST(FramedText, FrameRunsAlongTheMeasuredText) {
    FramedText text(IPoint(500, 300), "twelve chars");
    EXPECT_EQ(drawn(text), (std::vector<Primitive>{textPrim({500, 300}, "twelve chars"),
                                                   boxPrim({500, 295}, {620, 320})}));
}

TEST(TextObject, CloneHasThePlaceholderExtentAgain) {
    FramedText text(IPoint(500, 300), "abc");
    drawn(text);
    text.select();
    auto copy = text.clone();
    ASSERT_EQ(classOf(*copy), typeid(FramedText));
    auto& c = static_cast<FramedText&>(*copy);
    // The clone keeps anchor and label but goes back to the placeholder extent and is not
    // selected.
    EXPECT_EQ(c.boundingRect(), IRectangle(0, 0, 10000, 10000));
    EXPECT_EQ(c.anchor(), IPoint(500, 300));
    EXPECT_EQ(c.label().text(), "abc");
    EXPECT_FALSE(c.isSelected());
}
