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
#include "platform/gui/PictureTextMetrics.h"
#include "platform/gui/PrinterPresSpace.h"
#include "platform/gui/RasterPresSpace.h"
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

// A text too long to be shaped whole is measured and drawn from its characters one by one: every kind
// of character, and bytes that are no UTF-8 (each shown as U+FFFD, as a short text shows it), must
// measure and look there as the same bytes do in a short text, on the screen and on paper.
struct CharacterKind {
    const char* name;
    // Repeated to fill the text, then `end` closes it.
    std::string piece;
    std::string end;
};

const CharacterKind kCharacterKinds[] = {
    {"ASCII", "Pictavo is a LaTeX picture editor. ", ""},
    {"2-byte", "\xC3\xA9t\xC3\xA9 \xC3\x9F \xC3\xB1 \xCE\xA9 \xC3\x97 ", ""},
    {"3-byte", "\xE2\x82\xAC \xE2\x80\x93 \xE2\x80\xB0 \xE2\x88\x91 ", ""},
    {"4-byte", "\xF0\x9D\x90\x80 \xF0\x9F\x98\x80 x ", ""},
    {"broken sequences", "a\x80 b\xE2\x82 c\xC0\xAF d\xED\xA0\x80 e\xF8 f\xFF g\xF0\x9D\x84 h\xF4\x90\x80\x80 ", ""},
    {"a cut 4-byte sequence at the end", "Pictavo \xC3\xA9 ", "\xF0\x9D\x84"},
    {"a cut 3-byte sequence at the end", "\xE2\x82\xAC ", "\xE2\x82"},
    {"a lone lead byte at the end", "\xF0\x9F\x98\x80 ", "\xC3"},
};

// The piece repeated to about a kilobyte: shaped whole, as short texts are.
std::string chunkOf(const CharacterKind& kind) {
    std::string chunk;
    while (chunk.size() < 1000) chunk += kind.piece;
    return chunk;
}

// The chunk repeated beyond the length that is shaped whole, then the kind's end.
std::string longTextOf(const CharacterKind& kind, std::size_t* chunks = nullptr) {
    const std::string chunk = chunkOf(kind);
    std::string text;
    std::size_t n = 0;
    for (; text.size() <= kLongTextBytes; ++n) text += chunk;
    if (chunks) *chunks = n;
    return text + kind.end;
}

double measuredOn(PresSpace& ps, const std::string& text) {
    IPoint box[TXTBOX_COUNT];
    EXPECT_TRUE(GpiQueryTextBox(HPS(&ps), static_cast<LONG>(text.size()), text.data(), TXTBOX_COUNT, box));
    return box[TXTBOX_CONCAT].x();
}

TEST(LongTextCharacters, MeasureAsTheSameBytesInAShortText) {
    for (const CharacterKind& kind : kCharacterKinds) {
        std::size_t chunks = 0;
        const std::string longText = longTextOf(kind, &chunks);
        const std::string chunk = chunkOf(kind);
        ASSERT_GT(longText.size(), kLongTextBytes);
        // The chunks shaped whole one by one, each measure rounded: their sum lies within half a unit a
        // chunk of the long text's.
        const auto expectNear = [&](auto measure, const char* where) {
            const double whole = measure(longText);
            const double parts =
                static_cast<double>(chunks) * measure(chunk) + (kind.end.empty() ? 0.0 : measure(kind.end));
            EXPECT_GT(whole, 0.0) << kind.name << " " << where;
            EXPECT_NEAR(whole, parts, static_cast<double>(chunks) / 2 + 2) << kind.name << " " << where;
        };
        expectNear([](const std::string& t) { return double(measurePictureText("Times New Roman", 23, t).width); },
                   "in picture units");
        RasterPresSpace screen(10, 10);
        screen.setFont("Times New Roman", 23);
        expectNear([&](const std::string& t) { return measuredOn(screen, t); }, "on the screen");
        PrinterPresSpace paper(nullptr);
        paper.setFont("Times New Roman", 23);
        expectNear([&](const std::string& t) { return measuredOn(paper, t); }, "on paper");
    }
}

TEST(LongTextCharacters, LookAsTheSameBytesInAShortText) {
    int kindsSeen = 0;
    for (const CharacterKind& kind : kCharacterKinds) {
        const std::string longText = longTextOf(kind);
        // The start of the text in a narrow image: the short text reaches beyond it as the long one does.
        std::string shortText;
        while (shortText.size() < 200) shortText += kind.piece;
        RasterPresSpace whole(160, 60), part(160, 60);
        const IPoint at(3, 30);
        for (RasterPresSpace* space : {&whole, &part}) space->setFont("Times New Roman", 23);
        GpiCharStringAt(HPS(&whole), &at, static_cast<LONG>(shortText.size()), shortText.c_str());
        GpiCharStringAt(HPS(&part), &at, static_cast<LONG>(longText.size()), longText.c_str());
        const QImage shown = part.image();
        int drawn = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) drawn += (shown.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(drawn, 100) << kind.name;
        EXPECT_EQ(shown, whole.image()) << kind.name;
        ++kindsSeen;

        // The end of the long text in view, its last bytes among the characters drawn.
        RasterPresSpace tail(160, 60);
        tail.setFont("Times New Roman", 23);
        const IPoint before(static_cast<std::int32_t>(120 - measuredOn(tail, longText)), 30);
        GpiCharStringAt(HPS(&tail), &before, static_cast<LONG>(longText.size()), longText.c_str());
        EXPECT_NE(tail.image(), RasterPresSpace(160, 60).image()) << kind.name << ": the end is drawn";
    }
    EXPECT_EQ(kindsSeen, static_cast<int>(std::size(kCharacterKinds)));
}

}  // namespace
