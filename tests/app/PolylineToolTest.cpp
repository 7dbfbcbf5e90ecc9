// The polyline tool chains lines until button 2 drops the open one.
#include <gtest/gtest.h>

#include <vector>

#include "ToolFixture.h"
#include "model/LineObject.h"
#include "platform/core/ResourceLibrary.h"
#include "tools/PolylineTool.h"

namespace {

// Fixture holding a polyline tool made for the recording canvas; raster snapping is turned off
// before the tool is made.
class PolylineToolTest : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        SnapToRaster = 0;
        owned = maker<PolylineTool>()(canvas);
    }

    // Walks the picture in list order and returns each LineObject; any other object fails the test
    // and is left out.
    std::vector<LineObject*> lines() const {
        std::vector<LineObject*> found;
        PictureObjectList::Cursor cursor(*canvas->objectList);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
            auto* line = dynamic_cast<LineObject*>(&canvas->objectList->elementAt(cursor));
            EXPECT_NE(line, nullptr);
            if (line) found.push_back(line);
        }
        return found;
    }

    // The fixture owns the tool, and tool() hands out a reference that stays valid until the
    // fixture is torn down.
    std::unique_ptr<PolylineTool> owned;
    PolylineTool& tool() { return *owned; }
};

// Three clicks close two lines and leave a third open; button 2 then drops the open one, leaving
// state 0 and no current object.
TEST_F(PolylineToolTest, EachClickClosesALineAndStartsTheNextAtItsEnd) {
    const IPoint a(0, 0), b(200, 95), c(300, 95);
    EXPECT_TRUE(tool().button1Click(a));
    EXPECT_TRUE(tool().button1Click(b));
    EXPECT_TRUE(tool().button1Click(c));
    EXPECT_EQ(tool().state, 1);
    EXPECT_EQ(canvas->pictureSaved, 0);
    EXPECT_TRUE(tool().button2Click(c));

    const auto chain = lines();
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->firstPoint(), a);
    // The end is snapped onto a slope, and the next line starts there, not at the click.
    ASSERT_NE(chain[0]->secondPoint(), b);
    EXPECT_EQ(chain[1]->firstPoint(), chain[0]->secondPoint());
    EXPECT_EQ(tool().segmentEnd, chain[1]->secondPoint());
    EXPECT_EQ(tool().state, 0);
    EXPECT_EQ(tool().currentObject, nullptr);
    EXPECT_EQ(tool().statusText(), loadString(4015));
    EXPECT_EQ(GpiQueryMix(&recording), FM_DEFAULT);
}

// The single click only opens a line, so button 2 leaves the picture empty and pictureSaved at 1,
// unlike the chain above where it ends at 0.
TEST_F(PolylineToolTest, ButtonTwoRightAfterTheFirstClickAppendsNothing) {
    EXPECT_TRUE(tool().button1Click({50, 50}));
    EXPECT_TRUE(tool().button2Click({120, 80}));
    EXPECT_TRUE(canvas->objectList->isEmpty());
    EXPECT_EQ(canvas->pictureSaved, 1);
    EXPECT_EQ(tool().state, 0);
    EXPECT_EQ(tool().currentObject, nullptr);
}

// A second click on the same point still closes a line, of length zero, rather than being ignored.
TEST_F(PolylineToolTest, RepeatedPointGivesALineOfLengthZero) {
    tool().button1Click({50, 50});
    tool().button1Click({50, 50});
    const auto chain = lines();
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0]->lineLength(), 0);
}

}  // namespace
