// The raster presentation space's own rasterising: every primitive touches each of its pixels once,
// clipping never moves a pixel, XOR and INVERT drawn twice restore the image wherever the primitive
// lies, and the look of small primitives is pinned.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/gui/RasterPresSpace.h"

namespace {

// The two ends of the 32-bit coordinate range, used by the edge tests to start and end primitives
// as far from the image as the coordinate type allows.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// Opaque white as Format_RGB32 stores it, with the alpha byte set; every check that asks whether
// something was drawn compares against this value, so no ink colour used here may equal it.
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Device-level access to the primitives, so that each is seen alone (GpiPartialArc, for one, adds a
// line of its own).
class Probe : public RasterPresSpace {
public:
    using RasterPresSpace::devArc;
    using RasterPresSpace::devBox;
    using RasterPresSpace::devEllipse;
    using RasterPresSpace::devLine;
    using RasterPresSpace::devPolygon;
    using RasterPresSpace::RasterPresSpace;
};

// A named drawing action. The name goes into test names and failure messages, and several tests
// call draw twice on one Probe, so each draw must leave the Probe as it found it.
struct Primitive {
    const char* name;
    std::function<void(Probe&)> draw;
};

// Long dashes are switched on only around the one call and then set back to LINETYPE_DEFAULT, so a
// Probe reused for the next primitive (as the edge test does with huge[1] and then huge[6]) draws
// solid lines again.
void dashed(Probe& p, const std::function<void()>& draw) {
    p.setLineType(LINETYPE_LONGDASH);
    draw();
    p.setLineType(LINETYPE_DEFAULT);
}

// Each fits in 120 x 80 device pixels.
const std::vector<Primitive>& primitives() {
    // clang-format off
    static const std::vector<Primitive> all = {
        {"shallow line", [](Probe& p) { p.devLine({5, 7}, {110, 30}); }},
        {"steep line", [](Probe& p) { p.devLine({100, 2}, {80, 75}); }},
        {"line drawn leftwards", [](Probe& p) { p.devLine({110, 60}, {3, 50}); }},
        {"diagonal line", [](Probe& p) { p.devLine({10, 10}, {60, 60}); }},
        // Slopes of whole ratios step rows exactly where a clip edge may fall.
        {"line of slope one half", [](Probe& p) { p.devLine({4, 4}, {114, 59}); }},
        {"line of slope minus two", [](Probe& p) { p.devLine({30, 78}, {68, 2}); }},
        {"dashed line of slope one third", [](Probe& p) { dashed(p, [&] { p.devLine({117, 2}, {3, 40}); }); }},
        {"dashed line", [](Probe& p) { dashed(p, [&] { p.devLine({3, 70}, {115, 5}); }); }},
        {"dashed steep line", [](Probe& p) { dashed(p, [&] { p.devLine({60, 0}, {50, 79}); }); }},
        {"dot", [](Probe& p) { p.devLine({30, 30}, {30, 30}); }},
        {"box outline", [](Probe& p) { p.devBox({10, 15}, {70, 50}, false); }},
        {"dashed box", [](Probe& p) { dashed(p, [&] { p.devBox({70, 60}, {5, 3}, false); }); }},
        {"box two rows high", [](Probe& p) { p.devBox({20, 20}, {60, 21}, false); }},
        {"box of no width", [](Probe& p) { p.devBox({20, 20}, {20, 61}, false); }},
        {"filled box", [](Probe& p) { p.devBox({40, 10}, {100, 35}, true); }},
        {"circle", [](Probe& p) { p.devEllipse({60, 40}, 30, 30, false); }},
        {"wide ellipse", [](Probe& p) { p.devEllipse({60, 40}, 50, 12, false); }},
        {"tall ellipse", [](Probe& p) { p.devEllipse({60, 40}, 5, 38, false); }},
        {"flat ellipse", [](Probe& p) { p.devEllipse({60, 40}, 40, 0, false); }},
        {"disc", [](Probe& p) { p.devEllipse({50, 35}, 25, 25, true); }},
        {"filled ellipse", [](Probe& p) { p.devEllipse({60, 40}, 45, 20, true); }},
        {"quarter arc", [](Probe& p) { p.devArc({60, 40}, 35, 35, 0, 90); }},
        {"arc of 100 degrees", [](Probe& p) { p.devArc({60, 40}, 50, 30, 30, 100); }},
        {"arc swept clockwise", [](Probe& p) { p.devArc({60, 40}, 40, 25, 200, -120); }},
        {"arc of 270 degrees", [](Probe& p) { p.devArc({60, 40}, 50, 25, 45, 270); }},
        {"arc all round", [](Probe& p) { p.devArc({60, 40}, 30, 20, 0, 360); }},
        {"flat arc there and back", [](Probe& p) { p.devArc({60, 40}, 0, 30, 0, 180); }},
        {"triangle", [](Probe& p) { p.devPolygon({{10, 10}, {100, 30}, {40, 70}}); }},
        {"concave area", [](Probe& p) { p.devPolygon({{10, 10}, {110, 10}, {60, 40}, {110, 70}, {10, 70}}); }},
        {"star", [](Probe& p) { p.devPolygon({{60, 75}, {85, 5}, {15, 50}, {105, 50}, {35, 5}}); }},
        {"text", [](Probe& p) { p.setFont("Times New Roman", 23); p.charStringAt({5, 30}, "Pictavo x_1"); }},
    };
    // clang-format on
    return all;
}

// Each pixel's colour comes from its position, so XOR and INVERT change nearly every pixel they
// touch. qRgb keeps only the low byte of each component, so x = 40 gives red 280 & 0xFF = 24.
QImage patterned(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 7, y * 11, (x + y) * 5));
    return image;
}

// Counts over a's size only, so b must be at least as large as a; here both images always share
// one size.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// --- per primitive, wherever it lies on the image ---

struct Placement {
    const char* name;
    IPoint offset;
};
// Device offsets added to the primitives' 120 x 80 space. For mostly_off, (105, -70) moves
// primitive x 0..14 to image x 105..119 and y 70..79 to y 0..9, so only that 15 x 10 corner can
// still show.
const Placement kPlacements[] = {
    {"inside", {0, 0}},     {"cut_left", {-50, 0}},       {"cut_right", {60, 0}},     {"cut_below", {0, -35}},
    {"cut_above", {0, 40}}, {"cut_at_corner", {-45, 30}}, {"mostly_off", {105, -70}},
};
// Moved, a primitive may lie wholly outside; RasterClippingTest shows that what remains is right.
bool whollyInside(const Placement& p) { return p.offset == IPoint(0, 0); }

// The parameter is an index into primitives() plus a placement, so the instantiation below can
// name each case from the table.
class EachPrimitiveTest : public ::testing::TestWithParam<std::tuple<std::size_t, Placement>> {
protected:
    const Primitive& primitive() const { return primitives()[std::get<0>(GetParam())]; }
    IPoint offset() const { return std::get<1>(GetParam()).offset; }
};

// For both mixes, the second drawing must undo the first on every pixel. This also holds for
// placements where little or nothing lands on the image, so clipping has to choose the same pixels
// on both passes.
TEST_P(EachPrimitiveTest, XorAndInvertDrawnTwiceRestoreEveryPixel) {
    for (LONG mix : {FM_XOR, FM_INVERT}) {
        // A fresh image and a fresh Probe for each mix, so INVERT never starts from what XOR left
        // behind.
        QImage image = patterned(120, 80);
        // A separate copy to compare against, since image itself is drawn into.
        const QImage before = image.copy();
        Probe ps(image);
        ps.setDeviceOffset(offset());
        ps.setColor(CLR_BROWN);
        ps.setMix(mix);
        primitive().draw(ps);
        // Only the unmoved placement is sure to put pixels on the image; a moved primitive may
        // miss it entirely.
        if (whollyInside(std::get<1>(GetParam()))) {
            EXPECT_GT(differingPixels(image, before), 0) << "mix " << mix << ": the first drawing shows";
        }
        primitive().draw(ps);
        EXPECT_EQ(differingPixels(image, before), 0) << "mix " << mix;
    }
}

TEST_P(EachPrimitiveTest, TouchesEachOfItsPixelsOnce) {
    // A pixel touched twice would come back in XOR but stay painted when overpainting.
    QImage painted(120, 80, QImage::Format_RGB32), xored(120, 80, QImage::Format_RGB32);
    // Both images start white. A pixel touched twice by XOR returns to white while the overpainted
    // copy stays red, so the two images differ there.
    painted.fill(kWhite);
    xored.fill(kWhite);
    Probe paint(painted), xorInk(xored);
    for (Probe* ps : {&paint, &xorInk}) {
        ps->setDeviceOffset(offset());
        ps->setColor(CLR_RED);
    }
    // Only the second Probe gets XOR; the first keeps the default mix and simply paints.
    xorInk.setMix(FM_XOR);
    primitive().draw(paint);
    primitive().draw(xorInk);
    // drawn counts painted pixels; mismatched counts pixels where exactly one of the two images is
    // no longer white.
    int mismatched = 0, drawn = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            drawn += painted.pixel(x, y) != kWhite;
            mismatched += (painted.pixel(x, y) != kWhite) != (xored.pixel(x, y) != kWhite);
        }
    if (whollyInside(std::get<1>(GetParam()))) {
        EXPECT_GT(drawn, 0);
    }
    EXPECT_EQ(mismatched, 0);
}

// Combine pairs every primitive index from Range with each of the 7 placements: 31 primitives give
// 217 cases, and each runs both tests above.
INSTANTIATE_TEST_SUITE_P(Raster, EachPrimitiveTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, primitives().size()),
                                            ::testing::ValuesIn(kPlacements)),
                         [](const auto& info) {
                             // googletest accepts only letters, digits and underscores in
                             // parameter names, so spaces become underscores: "box of no width"
                             // with cut_left becomes box_of_no_width_cut_left. The names stay
                             // unique because no two primitives or placements share a name.
                             std::string name = primitives()[std::get<0>(info.param)].name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name + "_" + std::get<1>(info.param).name;
                         });

// Clipping only leaves pixels out: every window onto a larger image shows exactly that image's pixels.
TEST(RasterClippingTest, AWindowOntoTheDeviceShowsTheSamePixelsAsTheWholeImage) {
    // The large image is twice the primitives' 120 x 80 each way. Each window is 37 x 23, and its
    // rows lie kStride = 40 pixels apart, which leaves 3 guard pixels after each row.
    constexpr int kBigW = 240, kBigH = 160, kW = 37, kH = 23;
    constexpr std::size_t kStride = kW + 3, kGuardRows = 2;
    // A guard colour that is neither white nor the ink, so a write past the window's edges cannot
    // go unnoticed.
    constexpr QRgb kGuard = 0xFF123456u;
    // (60, 40) centres the 120 x 80 primitives on the 240 x 160 image, so every primitive lies
    // wholly on it.
    const IPoint place(60, 40);  // where the primitives' 120 x 80 lie on the large image
    for (const Primitive& primitive : primitives()) {
        QImage whole(kBigW, kBigH, QImage::Format_RGB32);
        whole.fill(kWhite);
        Probe big(whole);
        big.setDeviceOffset(place);
        // Both the large image and each window use XOR with the same colour, so the two drawings
        // of a pixel must agree in how often it was touched, not only in whether it was touched.
        big.setMix(FM_XOR);
        big.setColor(CLR_BROWN);
        primitive.draw(big);
        // Steps of 19 and 29 are smaller than the window's 23 x 37, so windows overlap and
        // together cover the whole image. Starts at -20 and -30 add windows hanging off the lower
        // left; the last ones start at 151 and 231 and reach past the top and right. That gives 10
        // x 10 windows per primitive.
        for (int wy = -20; wy < kBigH; wy += 19) {
            for (int wx = -30; wx < kBigW; wx += 29) {
                // The window's lower-left pixel is (wx, wy) of the large image. Its rows lie in a larger
                // buffer, whose pixels around them must stay as they are.
                std::vector<QRgb> buffer(kStride * (kH + 2 * kGuardRows), kGuard);
                // The QImage works in the vector's memory, starting kGuardRows rows in, with
                // kStride * 4 = 160 bytes per row but only 37 pixels used. buffer is declared
                // first, so it outlives window.
                QImage window(reinterpret_cast<uchar*>(buffer.data() + kGuardRows * kStride), kW, kH,
                              kStride * sizeof(QRgb), QImage::Format_RGB32);
                window.fill(kWhite);
                Probe small(window);
                // This offset makes the large image's device pixel (wx, wy) the window's (0, 0).
                // For wx = -30, wy = -20 the offset is (90, 60), so the primitive's origin falls
                // far beyond this window.
                small.setDeviceOffset(place - IPoint(wx, wy));
                small.setMix(FM_XOR);
                small.setColor(CLR_BROWN);
                primitive.draw(small);
                int wrong = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        // Device rows count from the bottom and QImage rows from the top, hence
                        // the flips kBigH - 1 - by and kH - 1 - y; window row y = 0 is read from
                        // QImage row 22.
                        const int bx = wx + x, by = wy + y;  // device pixel, lower-left origin
                        const bool onBig = bx >= 0 && bx < kBigW && by >= 0 && by < kBigH;
                        // Pixels beyond the large image must stay white, since every primitive
                        // lies inside it.
                        const QRgb expected = onBig ? whole.pixel(bx, kBigH - 1 - by) : kWhite;
                        wrong += window.pixel(x, kH - 1 - y) != expected;
                    }
                EXPECT_EQ(wrong, 0) << primitive.name << " in the window at " << wx << ", " << wy;
                int spilt = 0;
                // Guard pixels are the two rows before and after the window's rows, plus columns
                // 37 to 39 of each window row. For example, i = 2 * 40 + 38 is row 2, column 38,
                // which is past the end of the first window row.
                for (std::size_t i = 0; i < buffer.size(); ++i) {
                    const std::size_t row = i / kStride, column = i % kStride;
                    const bool guard = row < kGuardRows || row >= kGuardRows + kH || column >= kW;
                    spilt += guard && buffer[i] != kGuard;
                }
                EXPECT_EQ(spilt, 0) << primitive.name << " in the window at " << wx << ", " << wy;
            }
        }
    }
}

// A clip rectangle keeps exactly the pixels a primitive has inside it, whatever the offset, and nothing
// outside; an empty one keeps nothing, and nested limits keep what lies in both.
TEST(RasterClippingTest, AClipRectangleKeepsExactlyThePixelsInsideIt) {
    constexpr int kW = 120, kH = 80;
    // Each case lists clip rectangles as (minX, minY, maxX, maxY) and the device pixels expected
    // to survive.
    const struct {
        const char* name;
        // Intersection in turn gives "two limits" x from max(10, 40) = 40 to min(80, 119) = 80 and
        // y from max(10, 0) = 10 to min(70, 40) = 40. "nothing" has minX 50 above maxX 40, so no
        // pixel passes the test on kept below.
        std::vector<IRectangle> clips;  // intersected in turn
        IRectangle kept;                // device pixels, corners included; none when maxX < minX
    } cases[] = {
        {"middle", {{30, 20, 89, 59}}, {30, 20, 89, 59}},
        {"one column", {{61, 0, 61, 79}}, {61, 0, 61, 79}},
        {"reaching off the image", {{-40, -40, 50, 300}}, {-40, -40, 50, 300}},
        {"two limits", {{10, 10, 80, 70}, {40, 0, 119, 40}}, {40, 10, 80, 40}},
        {"nothing", {{50, 50, 40, 60}}, {50, 50, 40, 60}},
    };
    for (const Primitive& primitive : primitives()) {
        // Clip rectangles are in the same device coordinates as the primitives, so with offset
        // (-25, 17) the kept area lands 25 columns left and 17 rows up on the image, together with
        // the primitive.
        for (const IPoint& offset : {IPoint(0, 0), IPoint(-25, 17)}) {
            QImage whole(kW, kH, QImage::Format_RGB32);
            whole.fill(kWhite);
            Probe all(whole);
            all.setDeviceOffset(offset);
            // The unclipped reference, drawn with the default mix.
            primitive.draw(all);
            for (const auto& c : cases) {
                QImage clipped(kW, kH, QImage::Format_RGB32);
                clipped.fill(kWhite);
                Probe ps(clipped);
                ps.setDeviceOffset(offset);
                // Each call narrows the limit already in force, which is how "two limits" comes to
                // keep only the overlap.
                for (const IRectangle& clip : c.clips) GpiIntersectClipRectangle(&ps, &clip);
                primitive.draw(ps);
                int wrong = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        const int dx = x - offset.x(), dy = y - offset.y();  // the device pixel
                        const bool kept = dx >= c.kept.minX() && dx <= c.kept.maxX() && dy >= c.kept.minY() &&
                                          dy <= c.kept.maxY();
                        // Inside the kept area the pixel must match the unclipped drawing exactly;
                        // outside it, it must be untouched white.
                        const QRgb expected = kept ? whole.pixel(x, kH - 1 - y) : kWhite;
                        wrong += clipped.pixel(x, kH - 1 - y) != expected;
                    }
                EXPECT_EQ(wrong, 0) << primitive.name << " clipped to " << c.name << " at " << offset;
            }
        }
    }
    // Lifted, the limit no longer holds.
    QImage image(kW, kH, QImage::Format_RGB32);
    image.fill(kWhite);
    Probe ps(image);
    // A 10 x 10 limit at the lower-left corner, far from the line drawn after it is removed; if
    // the limit were still in force, pixel (105, 70) would stay white.
    const IRectangle corner(0, 0, 9, 9);
    GpiIntersectClipRectangle(&ps, &corner);
    GpiRemoveClip(&ps);
    ps.devLine({100, 70}, {110, 70});
    EXPECT_NE(image.pixel(105, kH - 1 - 70), kWhite);
}

// --- the look of small primitives ---

class RasterLookTest : public ::testing::Test {
protected:
    // image is declared before ps, so it is built first and ps is constructed on an image that
    // already exists. The fill to white follows because a new QImage's contents are not set.
    RasterLookTest() : image(24, 16, QImage::Format_RGB32), ps(image) { image.fill(kWhite); }

    // The device rectangle from (x, y) upwards, top row first; '#' where something was drawn.
    std::vector<std::string> picture(int x, int y, int width, int height) const {
        std::vector<std::string> rows;
        for (int row = y + height - 1; row >= y; --row) {
            std::string line;
            for (int col = x; col < x + width; ++col)
                line += image.pixel(col, image.height() - 1 - row) == kWhite ? '.' : '#';
            rows.push_back(line);
        }
        return rows;
    }
    // Counts every non-white pixel of the whole image, catching stray pixels that a picture()
    // window would not show.
    int changed() const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != kWhite;
        return n;
    }
    using Picture = std::vector<std::string>;

    QImage image;
    Probe ps;
};

TEST_F(RasterLookTest, AHorizontalLineOfFivePixels) {
    // Both end points are drawn, so x 2 to 6 gives 5 pixels, and changed() shows nothing else was
    // touched.
    ps.devLine({2, 3}, {6, 3});
    EXPECT_EQ(picture(0, 2, 9, 3), (Picture{".........", "..#####..", "........."}));
    EXPECT_EQ(changed(), 5);
}

TEST_F(RasterLookTest, ASlopedLineTakesTheNearestPixelAndIsTheSameEitherWay) {
    // Halfway between two rows (the second and fourth pixel) it steps away from where it starts.
    const Picture expected{"...##", ".##..", "#...."};
    // The slope is 2 / 4. At x = 1 the exact height is 0.5 and at x = 3 it is 1.5, the two halfway
    // cases; the picture puts them in rows 1 and 2.
    ps.devLine({0, 0}, {4, 2});
    EXPECT_EQ(picture(0, 0, 5, 3), expected);
    // Drawn the other way round, the line must give the same pixels, so the choice at the halfway
    // points cannot depend on which end the line starts from.
    image.fill(kWhite);
    ps.devLine({4, 2}, {0, 0});
    EXPECT_EQ(picture(0, 0, 5, 3), expected);
}

TEST_F(RasterLookTest, ABoxOutlineHasItsCornersOnceAndItsInsideEmpty) {
    // The corners are given in reverse order, yet the outline spans x 1 to 5 and y 1 to 4.
    ps.devBox({5, 4}, {1, 1}, false);
    EXPECT_EQ(picture(0, 0, 7, 6), (Picture{".......",  //
                                            ".#####.",  //
                                            ".#...#.",  //
                                            ".#...#.",  //
                                            ".#####.",  //
                                            "......."}));
    // The default ink is black, so INVERT turns it back to white. changed() reaches 0 only if the
    // second box, with corners given the other way round, covers the same pixels, each once.
    ps.setMix(FM_INVERT);
    ps.devBox({1, 1}, {5, 4}, false);
    EXPECT_EQ(changed(), 0) << "each corner was touched once";
}

TEST_F(RasterLookTest, ADiscOfRadiusThreeIsSevenRowsOfThreeFiveSevenSevenSevenFiveThree) {
    // Centre (5, 5) with radius 3 covers rows 2 to 8 and columns 2 to 8, seen through a 9 x 9
    // window that starts at (1, 1).
    ps.devEllipse({5, 5}, 3, 3, true);
    EXPECT_EQ(picture(1, 1, 9, 9), (Picture{".........",  //
                                            "...###...",  //
                                            "..#####..",  //
                                            ".#######.",  //
                                            ".#######.",  //
                                            ".#######.",  //
                                            "..#####..",  //
                                            "...###...",  //
                                            "........."}));
}

TEST_F(RasterLookTest, ACircleIsTheEdgeOfItsDisc) {
    ps.devEllipse({5, 5}, 3, 3, false);
    EXPECT_EQ(picture(1, 1, 9, 9), (Picture{".........",  //
                                            "...###...",  //
                                            "..#...#..",  //
                                            ".#.....#.",  //
                                            ".#.....#.",  //
                                            ".#.....#.",  //
                                            "..#...#..",  //
                                            "...###...",  //
                                            "........."}));
}

TEST_F(RasterLookTest, QuarterArcsLieOnTheirEllipseAndMeetOnTheAxes) {
    QImage full(24, 16, QImage::Format_RGB32);
    full.fill(kWhite);
    Probe whole(full);
    whole.devEllipse({11, 7}, 9, 6, false);
    // Quarters start at 0, 90, 180 and 270 degrees. Together they must give exactly the full
    // ellipse's pixels: no gap where they meet, and no pixel of a quarter off the outline.
    for (int q = 0; q < 4; ++q) ps.devArc({11, 7}, 9, 6, 90.0 * q, 90);
    EXPECT_EQ(differingPixels(image, full), 0);

    // Each quarter has its two axis ends and nothing of the next quadrant.
    image.fill(kWhite);
    ps.devArc({11, 7}, 9, 6, 0, 90);
    // The x-axis end is the centre plus rx, (11 + 9, 7); QImage row 15 - 7 = 8 holds device row 7.
    EXPECT_NE(image.pixel(20, 15 - 7), kWhite) << "the end on the x axis";
    EXPECT_NE(image.pixel(11, 15 - 13), kWhite) << "the end on the y axis";
    // Every drawn pixel must lie in the first quadrant, x from 11 and y from 7, axes included.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            if (image.pixel(x, 15 - y) != kWhite) {
                EXPECT_TRUE(x >= 11 && y >= 7) << x << ", " << y;
            }
}

TEST_F(RasterLookTest, ArcsThatTogetherGoRoundMakeTheWholeOutline) {
    QImage full(24, 16, QImage::Format_RGB32);
    full.fill(kWhite);
    Probe whole(full);
    whole.devEllipse({11, 7}, 10, 6, false);
    struct Split {
        double start, sweep, restStart, restSweep;
    } splits[] = {{30, 100, 130, 260}, {45, 270, 315, 90}, {200, -120, 200, 240}};
    for (const Split& s : splits) {
        image.fill(kWhite);
        ps.devArc({11, 7}, 10, 6, s.start, s.sweep);
        ps.devArc({11, 7}, 10, 6, s.restStart, s.restSweep);
        EXPECT_EQ(differingPixels(image, full), 0) << s.start << " over " << s.sweep;
    }
    // Clockwise from 90 over 90 is counter-clockwise from 0 over 90.
    image.fill(kWhite);
    // A negative sweep runs clockwise, so 90 over -90 covers 0 to 90, the same angles as the
    // counter-clockwise arc below.
    ps.devArc({11, 7}, 10, 6, 90, -90);
    const QImage clockwise = image.copy();
    image.fill(kWhite);
    ps.devArc({11, 7}, 10, 6, 0, 90);
    EXPECT_EQ(differingPixels(image, clockwise), 0);
}

TEST_F(RasterLookTest, AnArcIsThePartOfItsOutlineWithinItsAngles) {
    QImage full(24, 16, QImage::Format_RGB32);
    full.fill(kWhite);
    Probe whole(full);
    const int rx = 10, ry = 6;
    whole.devEllipse({11, 7}, rx, ry, false);
    struct Arc {
        double start, sweep;
    } arcs[] = {{30, 100}, {200, -120}, {45, 270}, {300, 120}, {-60, 30}, {90, 180}, {270, -90}, {0, 360}};
    constexpr double pi = 3.14159265358979323846;
    for (const Arc& a : arcs) {
        image.fill(kWhite);
        ps.devArc({11, 7}, rx, ry, a.start, a.sweep);
        // With a negative sweep the arc runs from start + sweep up to start: {200, -120} becomes
        // from 80 over 120.
        const double from = a.sweep < 0 ? a.start + a.sweep : a.start, span = std::abs(a.sweep);
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) {
                if (full.pixel(x, 15 - y) == kWhite) continue;
                // The pixel's angle in the ellipse's own terms, counted from the arc's start.
                const double angle = std::atan2(double(y - 7) * rx, double(x - 11) * ry) * 180 / pi;
                // fmod keeps the sign of its first argument, so the second fmod after adding 360
                // lands in [0, 360). For angle -90 from 30: -120 becomes 240.
                const double past = std::fmod(std::fmod(angle - from, 360.0) + 360.0, 360.0);
                // The 1e-9 margins count pixels lying exactly on the start or end angle, including
                // one that wraps to just under 360. A span of 360 or more, as in {0, 360}, takes
                // the whole outline.
                const bool onArc = span >= 360 || past <= span + 1e-9 || past >= 360 - 1e-9;
                wrong += onArc != (image.pixel(x, 15 - y) != kWhite);
            }
        EXPECT_EQ(wrong, 0) << a.start << " over " << a.sweep;
    }
    // An arc of no sweep is its start point alone, not the point opposite.
    image.fill(kWhite);
    // Sweep 0 at angle 0 is the single point (11 + 10, 7).
    ps.devArc({11, 7}, 10, 6, 0, 0);
    EXPECT_NE(image.pixel(21, 15 - 7), kWhite);
    EXPECT_EQ(changed(), 1);
}

TEST_F(RasterLookTest, AFlatArcCoversTheStretchItsAnglesReach) {
    ps.setMix(FM_INVERT);
    // With rx 0 the points are (5, 2 + 10 sin t): from t 0 to 180 they climb to row 12 and fall
    // back to row 2. Under INVERT, a pixel drawn on both the way up and the way down would vanish.
    ps.devArc({5, 2}, 0, 10, 0, 180);  // up the segment and back down: each pixel once
    Picture segment(14, "...");
    // The picture's 14 rows run from device row 13 down to row 0, so device row y is at index 13 -
    // y.
    for (int y = 2; y <= 12; ++y) segment[13 - y] = ".#.";
    EXPECT_EQ(picture(4, 0, 3, 14), segment) << "device rows 2 to 12";
    image.fill(kWhite);
    // With ry 0 the points are (12 + 8 cos t, 5). From t 90 to 180, x goes from 12 to 4, the 9
    // pixels x 4 to 12 on row 5.
    ps.devArc({12, 5}, 8, 0, 90, 180);  // from the top of the segment, along the left half
    EXPECT_EQ(picture(3, 4, 11, 3), (Picture{"...........", ".#########.", "..........."}));
}

TEST_F(RasterLookTest, ALongDashIsTwelvePixelsOnAndSixOffFromItsStart) {
    ps.setLineType(LINETYPE_LONGDASH);
    // The pattern counts from each line's first point: from x 0 it is on for 0 to 11, off for 12
    // to 17 and on for 18 to 23. The line on row 8 starts at x 23, so there it is on for 23 down
    // to 12.
    ps.devLine({0, 3}, {23, 3});
    ps.devLine({23, 8}, {0, 8});
    EXPECT_EQ(picture(0, 8, 24, 1), Picture{"######......############"}) << "starting at the right";
    EXPECT_EQ(picture(0, 3, 24, 1), Picture{"############......######"});
}

TEST_F(RasterLookTest, ADashedBoxRunsItsPatternRoundTheCornersFromTheUpperLeft) {
    ps.setLineType(LINETYPE_LONGDASH);
    // Going clockwise from (1, 5): 12 on along the top to x 12; 6 off over x 13 to 15 and down the
    // right side to y 2; 12 on from (15, 1) leftwards to x 4; then 6 off back up the left side. So
    // both sides stay blank.
    ps.devBox({1, 1}, {15, 5}, false);
    EXPECT_EQ(picture(1, 1, 15, 5), (Picture{"############...",  //
                                             "...............",  //
                                             "...............",  //
                                             "...............",  //
                                             "...############"}));
}

TEST_F(RasterLookTest, AreasFillPixelCentresInsideWithLeftAndUpperEdgesIncluded) {
    // Pixel (x, y) is tested at the point (x, y). Row 1 runs from x 0 to 3: 0, 1 and 2 count, but
    // 3 lies on the slanted right edge and is left out. Row 0 lies on the lower edge and stays
    // empty, and at row 4 the left and right edges meet at x 0, so that row is empty too.
    ps.devPolygon({{0, 0}, {4, 0}, {0, 4}});
    EXPECT_EQ(picture(0, 0, 6, 6), (Picture{"......",  //
                                            "......",  //
                                            "#.....",  //
                                            "##....",  //
                                            "###...",  //
                                            "......"}));
    // Two areas sharing an edge share no pixel.
    image.fill(kWhite);
    // Under INVERT, a pixel filled by two of the tiles would come back white and the count would
    // drop. The tiles give 10 x 8, 8 x 8 and 18 x 4 pixels, which is 80 + 64 + 72 = 216.
    ps.setMix(FM_INVERT);
    ps.devPolygon({{2, 2}, {12, 2}, {12, 10}, {2, 10}});
    ps.devPolygon({{12, 2}, {20, 2}, {20, 10}, {12, 10}});
    ps.devPolygon({{2, 10}, {20, 10}, {20, 14}, {2, 14}});
    EXPECT_EQ(changed(), 18 * 12) << "the three tile an 18 x 12 rectangle";
}

TEST_F(RasterLookTest, AStarLeavesItsMiddleOutByTheEvenOddRule) {
    // The five points joined in this order cross each other, so the middle is enclosed twice and
    // the even-odd rule leaves it unfilled.
    ps.devPolygon({{12, 15}, {17, 1}, {3, 10}, {21, 10}, {7, 1}});
    EXPECT_EQ(image.pixel(12, 15 - 7), kWhite) << "the pentagon in the middle";
    EXPECT_NE(image.pixel(12, 15 - 13), kWhite) << "the top point";
    EXPECT_NE(image.pixel(5, 15 - 9), kWhite) << "the left point";
}

// --- image edges and huge coordinates ---

TEST(RasterEdgeTest, LinesAlongTheImageEdgesDrawThemWholeAndLinesJustOutsideNothing) {
    // The image is refilled for each case, and each pass gets a new Probe, so line type and mix
    // never carry over.
    QImage image(30, 20, QImage::Format_RGB32);
    struct Case {
        IPoint from, to;
        int pixels;
    } cases[] = {
        {{0, 0}, {29, 0}, 30},  {{29, 19}, {0, 19}, 30}, {{0, 0}, {0, 19}, 20},  {{29, 19}, {29, 0}, 20},
        {{-5, 0}, {40, 0}, 30}, {{0, -1}, {29, -1}, 0},  {{0, 20}, {29, 20}, 0}, {{-1, 0}, {-1, 19}, 0},
        {{30, 0}, {30, 19}, 0}, {{-10, 9}, {9, -10}, 0}, {{-9, 9}, {9, -9}, 1},  {{29, -30}, {29, 50}, 20},
    };
    for (const Case& c : cases) {
        for (LONG type : {LINETYPE_DEFAULT, LINETYPE_LONGDASH}) {
            image.fill(kWhite);
            Probe ps(image);
            ps.setLineType(type);
            ps.setMix(FM_INVERT);
            ps.devLine(c.from, c.to);
            int n = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 30; ++x) n += image.pixel(x, y) != kWhite;
            // Dashes leave gaps, so only an upper bound holds for them. Either way the second
            // INVERT pass below must clear every pixel, and ASSERT ends the case at the first
            // failure.
            if (type == LINETYPE_DEFAULT)
                EXPECT_EQ(n, c.pixels) << c.from << " to " << c.to;
            else
                EXPECT_LE(n, c.pixels) << c.from << " to " << c.to;
            ps.devLine(c.from, c.to);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 30; ++x) ASSERT_EQ(image.pixel(x, y), kWhite) << c.from << " to " << c.to;
        }
    }
}

TEST(RasterEdgeTest, PrimitivesFromTheEndsOfTheRangeDrawWhereTheyCrossTheImage) {
    QImage image(40, 30, QImage::Format_RGB32);
    // Both lambdas read the current image by reference. row() takes a device row, flipping it with
    // 29 - y.
    auto changed = [&] {
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) n += image.pixel(x, y) != kWhite;
        return n;
    };
    auto row = [&](int y) {
        std::string s;
        for (int x = 0; x < 40; ++x) s += image.pixel(x, 29 - y) == kWhite ? '.' : '#';
        return s;
    };
    // clang-format off
    const std::vector<Primitive> huge = {
        {"line across", [](Probe& p) { p.devLine({kMin, 10}, {kMax, 10}); }},
        {"dashed line across", [](Probe& p) { dashed(p, [&] { p.devLine({kMin, 12}, {kMax, 12}); }); }},
        {"steep line through", [](Probe& p) { p.devLine({kMin, kMin}, {kMax, kMax}); }},
        {"box with one edge across", [](Probe& p) { p.devBox({kMin, 5}, {kMax, kMax}, false); }},
        {"dashed box with one edge across",
         [](Probe& p) { dashed(p, [&] { p.devBox({kMin, 5}, {kMax, kMax}, false); }); }},
        {"filled box over everything", [](Probe& p) { p.devBox({kMin, kMin}, {kMax, kMax}, true); }},
        {"circle through the image", [](Probe& p) { p.devEllipse({20 - kMax, 15}, kMax, kMax, false); }},
        {"disc over the image", [](Probe& p) { p.devEllipse({20 - kMax, 15}, kMax, kMax, true); }},
        {"arc through the image", [](Probe& p) { p.devArc({20 - kMax, 15}, kMax, kMax, -10, 20); }},
        {"area over the image", [](Probe& p) { p.devPolygon({{kMin, kMin}, {kMax, 0}, {kMax, 20}, {0, kMax}}); }},
    };
    // clang-format on
    for (const Primitive& p : huge) {
        image.fill(kWhite);
        Probe ps(image);
        ps.setMix(FM_INVERT);
        // Each huge primitive must touch some pixel, and drawing it again under INVERT must touch
        // the same pixels once more, so the arithmetic near the range ends gives the same result
        // on both passes.
        p.draw(ps);
        EXPECT_GT(changed(), 0) << p.name;
        p.draw(ps);
        EXPECT_EQ(changed(), 0) << p.name;
    }

    image.fill(kWhite);
    Probe ps(image);
    // A new Probe with the default mix paints black, so the full row and a total of 40 pixels show
    // the line covers row 10 and nothing else.
    huge[0].draw(ps);
    EXPECT_EQ(row(10), std::string(40, '#'));
    EXPECT_EQ(changed(), 40);
    // The pattern of a line from the far left keeps its period where it crosses the image.
    image.fill(kWhite);
    huge[1].draw(ps);
    const std::string dashes = row(12);
    // on is the first dash pixel, gap the first blank after it, next the next dash. The gap must
    // be 6 pixels. A first dash that starts at x 0 may have begun left of the image and been cut
    // at its edge, so it is held to 12 only when it begins inside.
    const std::size_t on = dashes.find('#'), gap = dashes.find('.', on);
    ASSERT_NE(gap, std::string::npos);
    const std::size_t next = dashes.find('#', gap);
    ASSERT_NE(next, std::string::npos);
    EXPECT_EQ(next - gap, 6u) << dashes;
    if (on > 0) {
        EXPECT_EQ(gap - on, 12u) << dashes;
    }
    // The circle's edge crosses the image on its right, near the centre's row: a column or two.
    image.fill(kWhite);
    huge[6].draw(ps);
    // The centre is at 20 - kMax and the radius is kMax, so the rightmost point is x 20 on row 15;
    // the default ink is black.
    EXPECT_EQ(image.pixel(20, 29 - 15), 0xFF000000u) << "the rightmost point of the circle";
    EXPECT_EQ(image.pixel(21, 29 - 15), kWhite);
    EXPECT_LE(changed(), 60);
}

// --- text ---

TEST(RasterTextTest, CachedTextShowsExactlyWhatQtDrawsAtEveryPlace) {
    QImage image(160, 60, QImage::Format_RGB32), reference(160, 60, QImage::Format_RGB32);
    // (-11, 30) puts the start of the string off the left edge, so the text is clipped as well as
    // placed.
    for (const IPoint& at : {IPoint(3, 20), IPoint(40, 7), IPoint(-11, 30), IPoint(120, 45)}) {
        image.fill(kWhite);
        reference.fill(kWhite);
        Probe ps(image);
        ps.setFont("Times New Roman", 23);
        ps.charStringAt(at, "Pictavo x_1 {W}");
        {
            // The painter lives in its own block, so it has finished drawing into reference before
            // the comparison.
            QPainter p(&reference);
            QFont font("Times New Roman");
            // The reference uses a pixel size of 30 with antialiasing off, and the cached text
            // must match it pixel for pixel.
            font.setPixelSize(30);
            font.setStyleStrategy(QFont::NoAntialias);
            p.setFont(font);
            p.setPen(QColor(0, 0, 0));
            // Baseline on the row of the device point.
            p.drawText(QPoint(at.x(), reference.height() - at.y()), "Pictavo x_1 {W}");
        }
        EXPECT_EQ(differingPixels(image, reference), 0) << at;
        // The second time comes from the cache.
        ps.setMix(FM_INVERT);
        ps.charStringAt(at, "Pictavo x_1 {W}");
        int left = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 160; ++x) left += image.pixel(x, y) != kWhite;
        EXPECT_EQ(left, 0) << at;
    }
}

TEST(RasterTextTest, TextsTooLargeToKeepAreDrawnByQtAndStillRestore) {
    QImage image = patterned(300, 300);
    const QImage before = image.copy();
    Probe ps(image);
    MATRIXLF m;
    // The matrix entries are fixed-point numbers with 65536 standing for one, so both axes are
    // scaled by 40.
    m.fxM11 = m.fxM22 = 40 * 65536;  // a 23 point font 1200 pixels high
    ps.setModelTransform(m);
    ps.setFont("Times New Roman", 23);
    ps.setMix(FM_XOR);
    ps.setColor(CLR_BROWN);
    // Drawn at the origin, the glyph mostly runs off the image. XOR on the patterned image, drawn
    // twice, must still restore every pixel.
    ps.charStringAt({0, 0}, "H");
    EXPECT_GT(differingPixels(image, before), 1000) << "the lower part of the left stem";
    ps.charStringAt({0, 0}, "H");
    EXPECT_EQ(differingPixels(image, before), 0);
}

}  // namespace
