// An adapted-size save holds the texts' extents as they were last drawn: on screen at any zoom and on
// paper alike, a text must measure the same in picture units, so that the file does not depend on them.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "common/AdaptedSave.h"
#include "model/BoxObject.h"
#include "model/FramedText.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "picfile/PictureWriter.h"
#include "picfile/Settings.h"
#include "platform/gui/PrinterPresSpace.h"
#include "platform/gui/RasterPresSpace.h"

namespace {

// The house of the report: a box and its caption below it, drawn into `ps` and saved adapted.
std::string savedAfterDrawingInto(PresSpace& ps) {
    PictureObjectList list;
    list.addAsLast(std::make_unique<BoxObject>(IPoint(38, 85), 464, 341, 0));
    list.addAsLast(std::make_unique<TextObject>(IPoint(38, 5), "A house"));
    list.addAsLast(std::make_unique<FramedText>(IPoint(600, 5), "gjpqy $x^2$"));
    list.addAsLast(std::make_unique<TextBoxObject>(IPoint(38, 85), 464, 341, 0, "Door", "b"));
    return savedAdaptedAfterDrawingInto(ps, list);
}

TEST(SavedTextExtent, TheFileIsTheSameAtEveryZoomAndOnPaper) {
    RasterPresSpace reference(200, 200);
    const std::string expected = savedAfterDrawingInto(reference);

    for (const FIXED zoom : {FIXED{6553}, FIXED{9830}, FIXED{39321}, FIXED{65536}}) {
        RasterPresSpace screen(200, 200);
        setZoom(&screen, zoom);
        EXPECT_EQ(savedAfterDrawingInto(screen), expected) << "zoom " << zoom / 65536.0;
    }
    PrinterPresSpace paper(nullptr);
    EXPECT_EQ(savedAfterDrawingInto(paper), expected) << "on paper";
}

}  // namespace
