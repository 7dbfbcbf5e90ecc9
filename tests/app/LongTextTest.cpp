// A picture holding one text of many megabytes, as a valid file may: painting it, selecting it and
// closing the canvas cost what the text's visible part costs, not what shaping all of it would.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "CanvasFixture.h"
#include "model/FramedText.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class LongText : public CanvasFixture {};

TEST_F(LongText, PaintsSelectsAndClosesWithinSeconds) {
    // 20 MB of words on one line; a dozen characters fit on the small page. The sanitizer builds run
    // every step over the characters about ten times slower: a tenth of the text keeps the same bounds.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t kLength = 2u << 20;
#else
    constexpr std::size_t kLength = 20u << 20;
#endif
    std::string text;
    text.reserve(kLength);
    while (text.size() < kLength) text += "Pictavo is a LaTeX picture editor. ";
    struct Case {
        const char* name;
        std::unique_ptr<PictureObject> object;
    };
    Case cases[] = {
        {"text", std::make_unique<TextObject>(IPoint(20, 100), text)},
        {"framed text", std::make_unique<FramedText>(IPoint(20, 100), text)},
        {"text box", std::make_unique<TextBoxObject>(IPoint(20, 20), 200, 150, 0, text, "l")},
    };
    showSmallPage();
    for (Case& c : cases) {
        canvas->objectList->removeAll();
        PictureObject* object = c.object.get();
        canvas->objectList->addAsLast(std::move(c.object));

        auto start = Clock::now();
        const QImage painted = paintAndRead({0, 0, 300, 200});
        const double paint = secondsSince(start);
        EXPECT_GT(countNonWhite(painted), 200) << c.name << ": the visible part is drawn";

        // As a click on the palette does: the selected object drawn again, black.
        start = Clock::now();
        DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
        object->select();
        canvas->clearSelection();
        canvas->releaseDrawingMutex();
        const double select = secondsSince(start);
        EXPECT_EQ(surfaceImage(), painted) << c.name;

        // A second paint measures nothing again.
        start = Clock::now();
        EXPECT_EQ(paintAndRead({0, 0, 300, 200}), painted) << c.name;
        const double again = secondsSince(start);

        // Shaping 20 MB took tens of seconds; an idle machine needs well under a second for each, and
        // these bounds leave room for one loaded by parallel tests and builds.
        EXPECT_LT(paint, 5.0) << c.name;
        EXPECT_LT(select, 5.0) << c.name;
        EXPECT_LT(again, 5.0) << c.name;
        std::printf("%s: paint %.3f s, select %.3f s, paint again %.3f s\n", c.name, paint, select, again);
    }
    const auto start = Clock::now();
    waitForPaintThreads();
    delete viewPort;
    viewPort = nullptr;
    const double close = secondsSince(start);
    EXPECT_LT(close, 5.0);
    std::printf("close %.3f s\n", close);
}

}  // namespace
