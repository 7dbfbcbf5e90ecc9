/*
 * Tests a presentation space that draws into a QImage through Gpi and Win calls made on an HPS
 * handle. The fixture gives each test a fresh 120 by 80 space whose image starts white, so
 * counting non-white pixels measures what a drawing touched. Current position, model transform,
 * colour, mix, line type, clip, font and boundary data all stay in the space from one call to the
 * next, so each test sets them up before it draws, and some drawings reset the line type
 * afterwards. The suites cover XOR and INVERT reversibility, the colour indexes, device geometry,
 * clipping at the 32-bit limits, text measures, boundary data and batched lines.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/PictureTextMetrics.h"
#include "platform/gui/RasterPresSpace.h"

namespace {

// The FIXED values are 16.16 fixed point: kOne = 65536 is 1.0, and kZoom06 = 39321 is 39321 /
// 65536, just under 0.6.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr FIXED kOne = 65536;
constexpr FIXED kZoom06 = 39321;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

// Replaces the model transform with a uniform scale about the origin. For example, s = 32768
// halves coordinates, so model (4, 2) draws at device (2, 1).
void setScale(HPS hps, FIXED s) {
    MATRIXLF m;
    const FIXED factors[2] = {s, s};
    const IPoint centre(0, 0);
    GpiScale(hps, &m, TRANSFORM_REPLACE, factors, &centre);
    GpiSetModelTransformMatrix(hps, 9, &m, TRANSFORM_REPLACE);
}

void moveTo(HPS hps, IPoint p) { GpiMove(hps, &p); }
void lineTo(HPS hps, IPoint p) { GpiLine(hps, &p); }
// Equal P and Q make arcs circles of radius r.
void setArc(HPS hps, LONG r) {
    ARCPARAMS a;
    a.lP = a.lQ = r;
    GpiSetArcParams(hps, &a);
}

// Returns -1 when the sizes differ, so a mismatch can never pass as a count of 0.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

int pixelsNot(const QImage& image, QRgb value) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != value;
    return n;
}

class RasterTest : public ::testing::Test {
protected:
    // The pixel at a device point, origin lower left.
    QRgb at(int x, int y) const { return ps.image().pixel(x, ps.image().height() - 1 - y); }
    int changed() const { return pixelsNot(ps.image(), kWhite); }

    // ps must be declared before hps, because members are built in declaration order and hps is
    // made from ps's address.
    RasterPresSpace ps{120, 80};
    HPS hps{&ps};
};

// --- drawing twice in XOR or INVERT restores the image ---

struct Drawing {
    const char* name;
    void (*draw)(HPS);
};

// Each drawing exercises a different primitive. The dashed ones reset the line type afterwards,
// because the space keeps it for later drawings.
const Drawing kDrawings[] = {
    {"vector",
     [](HPS h) {
         moveTo(h, {20, 20});
         lineTo(h, {150, 100});
         // The arrowhead ends where it starts, so the area is closed.
         const IPoint head[4] = {{150, 100}, {129, 96}, {137, 85}, {150, 100}};
         GpiBeginArea(h, BA_NOBOUNDARY | BA_ALTERNATE);
         GpiPolyLine(h, 4, head);
         GpiEndArea(h);
     }},
    {"dashed box",
     [](HPS h) {
         GpiSetLineType(h, LINETYPE_LONGDASH);
         moveTo(h, {10, 10});
         const IPoint corner(180, 120);
         GpiBox(h, DRO_OUTLINE, &corner, 0, 0);
         GpiSetLineType(h, LINETYPE_DEFAULT);
     }},
    {"dashed line",
     [](HPS h) {
         GpiSetLineType(h, LINETYPE_LONGDASH);
         moveTo(h, {0, 5});
         lineTo(h, {190, 125});
         GpiSetLineType(h, LINETYPE_DEFAULT);
     }},
    {"quarter arc",
     [](HPS h) {
         setArc(h, 40);
         moveTo(h, {140, 60});
         const IPoint centre(100, 60);
         // Centre (100, 60), multiplier 1.0, start angle 0 and sweep 90 degrees, with the angles
         // as FIXED values.
         GpiPartialArc(h, &centre, kOne, 0, 90 * kOne);
     }},
    {"circle",
     [](HPS h) {
         setArc(h, 50);
         moveTo(h, {100, 70});
         GpiFullArc(h, DRO_OUTLINE, kOne);
     }},
    {"disc",
     [](HPS h) {
         setArc(h, 30);
         moveTo(h, {60, 60});
         GpiFullArc(h, DRO_FILL, kOne);
     }},
    {"filled box",
     [](HPS h) {
         moveTo(h, {30, 30});
         const IPoint corner(90, 70);
         GpiBox(h, DRO_FILL, &corner, 0, 0);
     }},
    {"text",
     [](HPS h) {
         h->setFont("Times New Roman", 23);
         const IPoint at(10, 50);
         GpiCharStringAt(h, &at, 7, "Pictavo");
     }},
    {"raster dot",
     [](HPS h) {
         // A line to its own start sets a single pixel.
         moveTo(h, {40, 40});
         lineTo(h, {40, 40});
     }},
};

class DrawTwiceTest : public RasterTest, public ::testing::WithParamInterface<std::tuple<Drawing, LONG>> {};

// Under XOR or INVERT, a second drawing undoes the first only if each drawing changes every pixel
// it touches exactly once; a pixel hit twice in one drawing would cancel out. The varied
// background makes sure both mixes change each pixel they touch.
TEST_P(DrawTwiceTest, RestoresEveryPixel) {
    const auto& [drawing, mix] = GetParam();
    QImage& image = ps.image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 7, y * 11, (x + y) * 5));
    const QImage before = image.copy();
    setScale(hps, kZoom06);
    GpiSetColor(hps, CLR_BROWN);
    GpiSetMix(hps, mix);

    drawing.draw(hps);
    EXPECT_GT(differingPixels(image, before), 0) << "the first drawing shows";
    drawing.draw(hps);
    EXPECT_EQ(differingPixels(image, before), 0);
}

INSTANTIATE_TEST_SUITE_P(XorAndInvert, DrawTwiceTest,
                         ::testing::Combine(::testing::ValuesIn(kDrawings),
                                            ::testing::Values(FM_XOR, FM_INVERT)),
                         [](const auto& info) {
                             // Test names may not contain spaces, so for example "dashed box" with
                             // FM_XOR becomes "dashed_box_xor".
                             std::string name = std::get<0>(info.param).name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name + (std::get<1>(info.param) == FM_XOR ? "_xor" : "_invert");
                         });

// --- colours and mixes ---

TEST_F(RasterTest, ColourIndexesPaintTheirFixedValues) {
    struct Case {
        LONG colour;
        QRgb rgb;
    } cases[] = {
        {CLR_DEFAULT, kBlack},       {CLR_BLACK, kBlack},      {CLR_WHITE, kWhite},
        {CLR_RED, 0xFFFF0000u},      {CLR_BROWN, 0xFF808000u}, {CLR_DARKGRAY, 0xFF808080u},
        {CLR_PALEGRAY, 0xFFCCCCCCu}, {CLR_BLUE, 0xFF0000FFu},
    };
    // A background that is neither black nor white lets CLR_DEFAULT, CLR_BLACK and CLR_WHITE each
    // show against it.
    ps.image().fill(0xFF123456u);
    int x = 0;
    for (const auto& c : cases) {
        GpiSetColor(hps, c.colour);
        // The x position steps by 2, so each colour gets its own single-pixel dot.
        moveTo(hps, {x, 3});
        lineTo(hps, {x, 3});
        EXPECT_EQ(at(x, 3), c.rgb) << "colour " << c.colour;
        x += 2;
    }
}

TEST_F(RasterTest, XorCombinesThePixelWithTheColourAndInvertNegatesIt) {
    GpiSetColor(hps, CLR_BROWN);
    GpiSetMix(hps, FM_XOR);
    moveTo(hps, {5, 5});
    lineTo(hps, {5, 5});
    EXPECT_EQ(at(5, 5), 0xFF7F7FFFu) << "white ^ 0x808000";
    GpiSetMix(hps, FM_INVERT);
    moveTo(hps, {7, 5});
    lineTo(hps, {7, 5});
    // INVERT ignores the colour, so white becomes black.
    EXPECT_EQ(at(7, 5), kBlack);
    EXPECT_EQ(changed(), 2) << "a line to its own start sets exactly one pixel";
}

// --- geometry ---

TEST_F(RasterTest, DeviceOriginIsTheLowerLeftPixel) {
    moveTo(hps, {0, 0});
    lineTo(hps, {3, 0});
    // Device (0, 0) to (3, 0) is four pixels in image row 79; the dot at (0, 79) makes five.
    EXPECT_EQ(ps.image().pixel(0, 79), kBlack);
    EXPECT_EQ(ps.image().pixel(3, 79), kBlack);
    moveTo(hps, {0, 79});
    lineTo(hps, {0, 79});
    EXPECT_EQ(ps.image().pixel(0, 0), kBlack) << "device y = height - 1 is the top row";
    EXPECT_EQ(changed(), 5);
}

TEST_F(RasterTest, DeviceOffsetShiftsEverythingAfterTheTransform) {
    // At scale 0.5, model (4, 2) becomes device (2, 1), and the offset moves it to (12, 6).
    // WinFillRect skips the transform but still gets the offset, so its cell (0, 0) lands on
    // device (10, 5).
    setScale(hps, 32768);
    ps.setDeviceOffset({10, 5});
    moveTo(hps, {4, 2});
    lineTo(hps, {4, 2});
    EXPECT_EQ(ps.image().pixel(12, 79 - 6), kBlack) << "(2, 1) in device units, shifted by (10, 5)";
    const IRectangle one(0, 0, 1, 1);
    WinFillRect(hps, &one, CLR_RED);
    EXPECT_EQ(ps.image().pixel(10, 79 - 5), 0xFFFF0000u);
    EXPECT_EQ(changed(), 2);
}

// Both corners are inclusive, so the fill covers 11 by 6 pixels.
TEST_F(RasterTest, FilledBoxIncludesBothCornersAndOutlineRunsThroughThem) {
    moveTo(hps, {10, 10});
    const IPoint corner(20, 15);
    GpiBox(hps, DRO_FILL, &corner, 0, 0);
    EXPECT_EQ(at(10, 10), kBlack);
    EXPECT_EQ(at(20, 15), kBlack);
    EXPECT_EQ(changed(), 11 * 6);

    ps.image().fill(kWhite);
    const IPoint reversed(40, 5);
    moveTo(hps, {60, 25});
    // A box from (60, 25) to (40, 5) gives the same outline as one from the other corner: two rows
    // of 21 pixels plus two columns of 19 between them, 80 in all.
    GpiBox(hps, DRO_OUTLINE, &reversed, 0, 0);
    for (IPoint c : {IPoint(40, 5), IPoint(60, 5), IPoint(40, 25), IPoint(60, 25)})
        EXPECT_EQ(at(c.x(), c.y()), kBlack) << c;
    EXPECT_EQ(at(50, 15), kWhite) << "an outline leaves the inside alone";
    EXPECT_EQ(changed(), 2 * 21 + 2 * 19);

    // A box of zero width is a line.
    ps.image().fill(kWhite);
    const IPoint above(70, 30);
    moveTo(hps, {70, 10});
    GpiBox(hps, DRO_OUTLINE, &above, 0, 0);
    // x = 70, with y from 10 to 30 inclusive, is 21 pixels.
    EXPECT_EQ(changed(), 21);
}

// The ink reaches exactly r from the centre along each axis and not r + 1. A radius of 0 gives one
// pixel, and the centre is inked only by DRO_FILL.
TEST_F(RasterTest, FullArcsSpanTheirRadiusAroundTheCentre) {
    struct Case {
        LONG control, radius;
    } cases[] = {{DRO_OUTLINE, 10}, {DRO_FILL, 10}, {DRO_OUTLINE, 0}, {DRO_FILL, 0}};
    for (const auto& c : cases) {
        ps.image().fill(kWhite);
        setArc(hps, c.radius);
        moveTo(hps, {50, 40});
        GpiFullArc(hps, c.control, kOne);
        const int r = c.radius;
        for (IPoint e : {IPoint(50 - r, 40), IPoint(50 + r, 40), IPoint(50, 40 - r), IPoint(50, 40 + r)})
            EXPECT_EQ(at(e.x(), e.y()), kBlack) << "control " << c.control << " radius " << r << " at " << e;
        for (IPoint e : {IPoint(49 - r, 40), IPoint(51 + r, 40), IPoint(50, 39 - r), IPoint(50, 41 + r)})
            EXPECT_EQ(at(e.x(), e.y()), kWhite) << "control " << c.control << " radius " << r << " at " << e;
        if (r == 0) {
            EXPECT_EQ(changed(), 1);
        } else {
            EXPECT_EQ(at(50, 40), c.control == DRO_FILL ? kBlack : kWhite);
        }
    }
}

// The rectangle (10, 10, 20, 15) excludes x = 20 and y = 15, so it covers 10 by 5 = 50 pixels, and
// the 0.5 scale is not applied. Under XOR, a second fill would clear those pixels again, but the
// count stays at 50.
TEST_F(RasterTest, WinFillRectExcludesItsUpperRightEdgesAndIgnoresTransformAndMix) {
    setScale(hps, 32768);
    GpiSetMix(hps, FM_XOR);
    const IRectangle r(10, 10, 20, 15);
    ASSERT_TRUE(WinFillRect(hps, &r, CLR_RED));
    EXPECT_EQ(at(10, 10), 0xFFFF0000u);
    EXPECT_EQ(at(19, 14), 0xFFFF0000u);
    EXPECT_EQ(at(20, 10), kWhite);
    EXPECT_EQ(at(10, 15), kWhite);
    EXPECT_EQ(changed(), 50);
    ASSERT_TRUE(WinFillRect(hps, &r, CLR_RED));
    EXPECT_EQ(changed(), 50) << "the mix does not apply";

    // A rectangle spanning the whole 32-bit range fills exactly the image.
    const IRectangle everything(kMin, kMin, kMax, kMax);
    ASSERT_TRUE(WinFillRect(hps, &everything, CLR_PALEGRAY));
    EXPECT_EQ(pixelsNot(ps.image(), 0xFFCCCCCCu), 0);
}

TEST_F(RasterTest, CoordinatesAtTheLimitsDrawWhatCrossesTheImageAndNothingElse) {
    // At scale 2, model y 2 is device y 4; the scaled ends of the line no longer fit in 32 bits,
    // yet exactly one full row is drawn.
    setScale(hps, 2 * kOne);
    moveTo(hps, {kMin, 2});
    lineTo(hps, {kMax, 2});
    EXPECT_EQ(changed(), 120) << "one full row, device y = 4";
    EXPECT_EQ(at(0, 4), kBlack);
    EXPECT_EQ(at(119, 4), kBlack);

    // Far off the image: a line at the right limit and a circle round the origin with the largest radius.
    ps.image().fill(kWhite);
    moveTo(hps, {kMax - 10, 0});
    lineTo(hps, {kMax, 5});
    moveTo(hps, {0, 0});
    // At scale 2, the largest radius puts the outline far outside the image, so nothing is drawn;
    // the fill covers all of it.
    setArc(hps, kMax);
    GpiFullArc(hps, DRO_OUTLINE, kOne);
    EXPECT_EQ(changed(), 0);
    GpiFullArc(hps, DRO_FILL, kOne);
    EXPECT_EQ(pixelsNot(ps.image(), kBlack), 0) << "the disc covers the whole image";

    ps.image().fill(kWhite);
    // Text and an arc placed at the 32-bit limits fall entirely outside the image.
    const IPoint far(kMax, kMin);
    ps.setFont("Times New Roman", 23);
    GpiCharStringAt(hps, &far, 5, "Hello");
    const IPoint centre(kMax, kMax);
    moveTo(hps, {kMax, kMax});
    GpiPartialArc(hps, &centre, kOne, 0, 90 * kOne);
    EXPECT_EQ(changed(), 0);
}

// --- text ---

TEST_F(RasterTest, TimesNewRoman23PointIsAboutThreeMillimetresHighAndSitsOnItsBaseline) {
    ps.setFont("Times New Roman", 23);
    IPoint box[TXTBOX_COUNT];
    // The text box runs from the descent below the baseline to the top. TXTBOX_CONCAT is where the
    // next text would start, which is the width along the baseline.
    ASSERT_TRUE(GpiQueryTextBox(hps, 1, "H", TXTBOX_COUNT, box));
    const int height = box[TXTBOX_TOPLEFT].y() - box[TXTBOX_BOTTOMLEFT].y();
    EXPECT_GE(height, 20);
    EXPECT_LE(height, 40);
    EXPECT_LE(box[TXTBOX_BOTTOMLEFT].y(), 0);
    const int width = box[TXTBOX_BOTTOMRIGHT].x() - box[TXTBOX_BOTTOMLEFT].x();
    EXPECT_GT(width, 10);
    EXPECT_EQ(box[TXTBOX_CONCAT], IPoint(width, 0));

    const IPoint baseline(20, 20);
    ASSERT_EQ(GpiCharStringAt(hps, &baseline, 1, "H"), GPI_OK);
    IPoint after;
    // Drawing moves the current position on by the same width.
    GpiQueryCurrentPosition(hps, &after);
    EXPECT_EQ(after, IPoint(20 + width, 20));
    // The extremes start at the opposite limits so that the first inked pixel replaces them.
    int lowest = kMax, highest = kMin, leftmost = kMax, rightmost = kMin;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            if (at(x, y) != kWhite) {
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    // An H has no descender, so its lowest ink is the baseline row y = 20.
    EXPECT_EQ(lowest, 20) << "an H stands on the baseline row";
    EXPECT_LE(highest, 20 + box[TXTBOX_TOPLEFT].y());
    EXPECT_GE(leftmost, 20);
    EXPECT_LT(rightmost, 20 + width);
    EXPECT_GT(highest - lowest, 10);
}

TEST_F(RasterTest, TextScalesWithTheTransform) {
    ps.setFont("Times New Roman", 23);
    IPoint full[TXTBOX_COUNT], half[TXTBOX_COUNT];
    GpiQueryTextBox(hps, 7, "Pictavo", TXTBOX_COUNT, full);
    setScale(hps, 32768);
    // At half scale, the text box is measured again in model units.
    GpiQueryTextBox(hps, 7, "Pictavo", TXTBOX_COUNT, half);
    // In model units the text keeps its size, up to the rounding of a font half as large.
    EXPECT_NEAR(half[TXTBOX_TOPRIGHT].x(), full[TXTBOX_TOPRIGHT].x(), 8);
    EXPECT_NEAR(half[TXTBOX_TOPLEFT].y(), full[TXTBOX_TOPLEFT].y(), 4);
}

TEST_F(RasterTest, MeasuresKeptForOneSizeAreNotGivenForAnother) {
    // Each measure twice, in turns, so that a kept measure is asked for at the other size.
    int widths[2][2];
    // The sizes alternate so that, in the second round, a measure kept without its size would give
    // the other size's width; widths is indexed [round][size].
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 2; ++i) {
            ps.setFont("Times New Roman", i == 0 ? 23 : 46);
            IPoint box[TXTBOX_COUNT];
            GpiQueryTextBox(hps, 7, "Pictavo", TXTBOX_COUNT, box);
            widths[round][i] = box[TXTBOX_CONCAT].x();
        }
    EXPECT_EQ(widths[0][0], widths[1][0]);
    EXPECT_EQ(widths[0][1], widths[1][1]);
    EXPECT_NEAR(widths[0][1], 2 * widths[0][0], 6);
}

// A text beyond the length that is shaped whole: drawn from its visible characters on, and measured by
// its characters' advances.
TEST_F(RasterTest, ALongTextShowsWhatTheSameCharactersShowInAShortOne) {
    const std::string start = "Pictavo measures";
    // The image is 120 pixels wide: 30 more characters reach beyond it.
    const std::string shortText = start + std::string(30, 'x');
    // The long text has kLongTextBytes + 10 x's after the same start, which puts it past the
    // length that is shaped whole. Its visible part must match the short text pixel for pixel.
    const std::string longText = start + std::string(kLongTextBytes + 10, 'x');
    struct Case {
        const char* name;
        IPoint at;
    };
    for (const Case c : {Case{"from the left edge", {0, 30}}, Case{"starting left of the image", {-55, 30}},
                         Case{"past a clip's left edge", {5, 30}}}) {
        RasterPresSpace whole(120, 80), part(120, 80);
        for (RasterPresSpace* space : {&whole, &part}) {
            space->setFont("Times New Roman", 23);
            // Only the case whose name mentions a clip gets the clip rectangle, and it applies to
            // both spaces alike.
            if (std::string(c.name).find("clip") != std::string::npos) {
                const IRectangle clip(40, 0, 119, 79);
                GpiIntersectClipRectangle(HPS(space), &clip);
            }
        }
        GpiCharStringAt(HPS(&whole), &c.at, static_cast<LONG>(shortText.size()), shortText.c_str());
        GpiCharStringAt(HPS(&part), &c.at, static_cast<LONG>(longText.size()), longText.c_str());
        EXPECT_GT(pixelsNot(part.image(), kWhite), 100) << c.name;
        EXPECT_EQ(differingPixels(whole.image(), part.image()), 0) << c.name;
    }

    ps.setFont("Times New Roman", 23);
    IPoint thousand[TXTBOX_COUNT], many[TXTBOX_COUNT];
    // xMany's length is the next multiple of 1000 above kLongTextBytes; its width must be that
    // many thousands times x1000's width, within one unit per thousand for rounding.
    const std::string x1000(1000, 'x'), xMany(1000 * (kLongTextBytes / 1000 + 1), 'x');
    GpiQueryTextBox(hps, 1000, x1000.c_str(), TXTBOX_COUNT, thousand);
    GpiQueryTextBox(hps, static_cast<LONG>(xMany.size()), xMany.c_str(), TXTBOX_COUNT, many);
    const std::int64_t times = static_cast<std::int64_t>(xMany.size() / 1000);
    EXPECT_NEAR(many[TXTBOX_CONCAT].x(), times * thousand[TXTBOX_CONCAT].x(), times);
    EXPECT_EQ(many[TXTBOX_TOPLEFT], thousand[TXTBOX_TOPLEFT]);
}

TEST_F(RasterTest, AnotherThreadMayDraw) {
    std::thread painter([this] {
        setScale(hps, kZoom06);
        ps.setFont("Times New Roman", 23);
        const IPoint at(10, 10);
        GpiCharStringAt(hps, &at, 7, "Pictavo");
        moveTo(hps, {0, 0});
        lineTo(hps, {100, 100});
    });
    // join() ends the thread's drawing before the image is read.
    painter.join();
    EXPECT_GT(changed(), 60);
    EXPECT_EQ(at(30, 30), kBlack) << "the line (0, 0)-(100, 100) in model units passes device (30, 30)";
}

TEST_F(RasterTest, DrawsIntoAnImageItIsGiven) {
    QImage target(30, 20, QImage::Format_RGB32);
    target.fill(kWhite);
    // The space draws into the image it was given, not a copy of it: its image() is that same
    // object.
    RasterPresSpace given(target);
    HPS h(&given);
    moveTo(h, {0, 0});
    lineTo(h, {29, 0});
    EXPECT_EQ(&given.image(), &target);
    EXPECT_EQ(pixelsNot(target, kWhite), 30);
    // Device row 0 is the bottom image row, here row 19.
    EXPECT_EQ(target.pixel(29, 19), kBlack);
}

// --- boundary data: the area to paint again after erasing must hold every pixel that was touched ---

TEST_F(RasterTest, BoundaryDataHoldsEveryPixelEachPrimitiveTouched) {
    // Each primitive draws at scale 1 and 0.6. A reset boundary must first be empty; after
    // drawing, every inked pixel must lie inside the boundary, and the boundary may extend no more
    // than 20 pixels past the ink on any side.
    const struct {
        const char* name;
        void (*draw)(HPS);
    } cases[] = {
        {"line",
         [](HPS h) {
             moveTo(h, {10, 10});
             lineTo(h, {70, 40});
         }},
        {"filled box",
         [](HPS h) {
             moveTo(h, {20, 15});
             IPoint c(50, 60);
             GpiBox(h, DRO_FILL, &c, 0, 0);
         }},
        {"ellipse",
         [](HPS h) {
             moveTo(h, {60, 40});
             setArc(h, 25);
             GpiFullArc(h, DRO_OUTLINE, kOne);
         }},
        {"arc",
         [](HPS h) {
             moveTo(h, {60, 40});
             setArc(h, 30);
             const IPoint c(60, 40);
             GpiPartialArc(h, &c, kOne, 45 * kOne, 200 * kOne);
         }},
        {"area",
         [](HPS h) {
             moveTo(h, {10, 70});
             GpiBeginArea(h, BA_BOUNDARY);
             lineTo(h, {90, 75});
             lineTo(h, {40, 5});
             GpiEndArea(h);
         }},
        // Glyphs such as "f" and "j" reach beyond their advance box.
        {"text",
         [](HPS h) {
             h->setFont("Times New Roman", 23);
             const IPoint at(8, 30);
             GpiCharStringAt(h, &at, 4, "fjQy");
         }},
    };
    for (const auto& c : cases) {
        for (const FIXED scale : {kOne, kZoom06}) {
            ps.image().fill(kWhite);
            setScale(hps, scale);
            GpiResetBoundaryData(hps);
            IRectangle bounds;
            EXPECT_FALSE(GpiQueryBoundaryData(hps, &bounds));
            EXPECT_TRUE(bounds.isEmpty());
            c.draw(hps);
            ASSERT_GT(changed(), 0) << c.name;
            ASSERT_TRUE(GpiQueryBoundaryData(hps, &bounds)) << c.name;
            int outside = 0;
            int left = kMax, bottom = kMax, right = kMin, top = kMin;
            for (int y = 0; y < ps.image().height(); ++y)
                for (int x = 0; x < ps.image().width(); ++x) {
                    if (at(x, y) == kWhite) continue;
                    // The boundary's max edges are exclusive, so a pixel is inside when minX <= x
                    // < maxX; right and top take x + 1 and y + 1 to compare in the same way.
                    outside +=
                        x < bounds.minX() || x >= bounds.maxX() || y < bounds.minY() || y >= bounds.maxY();
                    left = std::min(left, x), bottom = std::min(bottom, y);
                    right = std::max(right, x + 1), top = std::max(top, y + 1);
                }
            EXPECT_EQ(outside, 0) << c.name << " scale " << scale << " bounds " << bounds;
            // Near the drawing (a text's box reaches above its glyphs), or erasing would repaint far more
            // than it must.
            EXPECT_LE(left - bounds.minX(), 20) << c.name << " bounds " << bounds;
            EXPECT_LE(bottom - bounds.minY(), 20) << c.name << " bounds " << bounds;
            EXPECT_LE(bounds.maxX() - right, 20) << c.name << " bounds " << bounds;
            EXPECT_LE(bounds.maxY() - top, 20) << c.name << " bounds " << bounds;
        }
    }
}

}  // namespace

// Lines handed over in one call (a polyline, or disjoint lines such as the raster's dots) change the
// pixels, the boundary data and the current position exactly as a move and a line for each would, in
// every mix and line type, across the batches the lines are split into, clipped or off the image.
TEST(RasterBatchTest, LinesInOneCallDrawWhatLinesOneByOneDraw) {
    // The dots stay within 0..199 by 0..129. The zigzag spans -5..205 by -3..133, past every edge
    // of the 200 by 130 image, and `far` adds points halfway to the 32-bit limits.
    std::vector<IPoint> dots, zigzag, far;
    for (int i = 0; i < 700; ++i) dots.push_back({(i * 7) % 200, (i * 13) % 130});
    for (int i = 0; i < 600; ++i) zigzag.push_back({(i * 37) % 211 - 5, (i * 53) % 137 - 3});
    far = {{-50, -40}, {kMax / 2, 60}, {30, kMin / 2}, {100, 70}, {260, 200}, {-30, 100}};
    const struct {
        const char* name;
        LONG mix, lineType;
        FIXED scale;
        bool clip;
        const std::vector<IPoint>* points;
    } cases[] = {
        {"dots, overpaint", FM_OVERPAINT, LINETYPE_DEFAULT, kOne, false, &dots},
        {"dots, xor, zoom 0.6", FM_XOR, LINETYPE_DEFAULT, kZoom06, false, &dots},
        {"lines, invert", FM_INVERT, LINETYPE_DEFAULT, kOne, false, &zigzag},
        {"dashed lines, xor", FM_XOR, LINETYPE_LONGDASH, kOne, false, &zigzag},
        {"lines, clipped, zoom 0.6", FM_OVERPAINT, LINETYPE_DEFAULT, kZoom06, true, &zigzag},
        {"far points, clipped", FM_XOR, LINETYPE_LONGDASH, kOne, true, &far},
    };
    for (const auto& c : cases) {
        // In disjoint mode, each pair (p0, p1), (p2, p3) and so on is one separate line. As a
        // polyline, the lines run from (3, 4) through every point in turn.
        for (const bool disjoint : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (disjoint ? ", disjoint" : ", polyline"));
            RasterPresSpace single(200, 130), batched(200, 130);
            // Both spaces get the same state, so any difference can come only from drawing one by
            // one versus in one call.
            for (RasterPresSpace* ps : {&single, &batched}) {
                HPS h(ps);
                setScale(h, c.scale);
                GpiSetColor(h, CLR_RED);
                GpiSetMix(h, c.mix);
                GpiSetLineType(h, c.lineType);
                if (c.clip) {
                    const IRectangle clip(15, 10, 170, 100);
                    GpiIntersectClipRectangle(h, &clip);
                }
                GpiResetBoundaryData(h);
                moveTo(h, {3, 4});
            }
            const std::vector<IPoint>& p = *c.points;
            for (std::size_t i = 0; i < p.size(); ++i) {
                // Even indexes move and odd ones draw in disjoint mode; as a polyline, every point
                // draws.
                if (disjoint && i % 2 == 0)
                    moveTo(&single, p[i]);
                else
                    lineTo(&single, p[i]);
            }
            const LONG n = static_cast<LONG>(p.size());
            ASSERT_EQ(
                disjoint ? GpiPolyLineDisjoint(&batched, n, p.data()) : GpiPolyLine(&batched, n, p.data()),
                GPI_OK);
            EXPECT_EQ(differingPixels(single.image(), batched.image()), 0);
            // The ink check keeps two empty images from passing as equal.
            EXPECT_GT(pixelsNot(batched.image(), kWhite), 0);
            IRectangle a, b;
            EXPECT_TRUE(GpiQueryBoundaryData(&single, &a));
            EXPECT_TRUE(GpiQueryBoundaryData(&batched, &b));
            // Boundary data and the final current position must also match, not only the pixels.
            EXPECT_EQ(a, b);
            IPoint endA, endB;
            GpiQueryCurrentPosition(&single, &endA);
            GpiQueryCurrentPosition(&batched, &endB);
            EXPECT_EQ(endA, endB);
        }
    }
}
