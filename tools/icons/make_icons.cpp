// Draws the 24 tool palette bitmaps of the resource library, each at the three scales a desktop shows
// them at: 6000.png .. 6023.png of 24 x 24 pixels, and 6000@1.5x.png (36 x 36) and 6000@2x.png (48 x 48)
// and so on, drawn afresh at those pixels, so that a scaled desktop shows them as sharp as its other
// pictures.
//
// The icons are rasterised by hand rather than with QPainter so that every pixel is either fully
// drawn or fully transparent (crisp, no grey fringes) and so that the output does not change with the
// Qt version or the installed fonts. A shape is a predicate over the continuous plane of the 24 x 24
// icon (x to the right, y downwards, unit (i, j) covers [i, i+1) x [j, j+1)); a pixel of the image,
// which covers 1 / scale of a unit each way, takes the colour when at least half of its 4 x 4 sample
// points lie inside the shape. The few hand-placed pixel pictures (the arrows, the cross, the letters)
// are used as they are at 24 x 24 and drawn from their outlines at the finer scales.
//
// Usage: make_icons <output directory> [<contact sheet.png>]
#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 24;
// The scales and the suffixes of their files' names.
struct Scale {
    double factor;
    const char* suffix;
};
constexpr Scale kScales[] = {{1, ""}, {1.5, "@1.5x"}, {2, "@2x"}};

using Shape = std::function<bool(double, double)>;

struct Pt {
    double x;
    double y;
};

const QColor kInk(32, 32, 32);
const QColor kAccent(38, 110, 215);
const QColor kGhost(120, 146, 190);
const QColor kRed(205, 35, 35);
const QColor kWhite(255, 255, 255);

class Icon {
public:
    explicit Icon(double scale)
        : scale(scale),
          pixels(static_cast<int>(std::lround(kSize * scale))),
          image(pixels, pixels, QImage::Format_ARGB32) {
        image.fill(Qt::transparent);
    }

    void fill(const Shape& shape, const QColor& colour) {
        for (int j = 0; j < pixels; ++j) {
            for (int i = 0; i < pixels; ++i) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        if (shape((i + (sx + 0.5) / 4.0) / scale, (j + (sy + 0.5) / 4.0) / scale)) ++hits;
                    }
                }
                if (hits >= 8) image.setPixelColor(i, j, colour);
            }
        }
    }

    // Pixel art at 24 x 24: each row is a string; 'X' takes ink, 'W' white, 'A' the accent, 'R' red,
    // anything else leaves the pixel alone. At a finer scale the outline drawing takes its place.
    void blit(int left, int top, const std::vector<std::string>& rows, const std::function<void(Icon&)>& outline) {
        if (scale != 1) {
            outline(*this);
            return;
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const int x = left + static_cast<int>(c);
                const int y = top + static_cast<int>(r);
                if (x < 0 || y < 0 || x >= kSize || y >= kSize) continue;
                switch (rows[r][c]) {
                    case 'X':
                        image.setPixelColor(x, y, kInk);
                        break;
                    case 'W':
                        image.setPixelColor(x, y, kWhite);
                        break;
                    case 'A':
                        image.setPixelColor(x, y, kAccent);
                        break;
                    case 'R':
                        image.setPixelColor(x, y, kRed);
                        break;
                    default:
                        break;
                }
            }
        }
    }

    double scale;
    int pixels;
    QImage image;
};

// ---- shapes --------------------------------------------------------------------------------------

double segmentDistance(double x, double y, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
    return std::sqrt(ex * ex + ey * ey);
}

// A straight stroke of the given width with flat ends at a and b (round ends leave stray pixels at
// this size).
Shape line(Pt a, Pt b, double width) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    return [=](double x, double y) {
        const double along = ((x - a.x) * dx + (y - a.y) * dy) / len;
        const double across = std::abs((x - a.x) * dy - (y - a.y) * dx) / len;
        return along >= 0 && along <= len && across <= width / 2;
    };
}

// Strokes along joined segments, with round joins.

Shape polyline(std::vector<Pt> points, double width) {
    return [=](double x, double y) {
        for (std::size_t k = 1; k < points.size(); ++k) {
            if (segmentDistance(x, y, points[k - 1], points[k]) <= width / 2) return true;
        }
        return false;
    };
}

// Even-odd point in polygon.
Shape polygon(std::vector<Pt> points) {
    return [=](double x, double y) {
        bool inside = false;
        for (std::size_t k = 0, m = points.size() - 1; k < points.size(); m = k++) {
            const Pt a = points[k], b = points[m];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    };
}

// Distance to the nearest edge of a closed polygon.
double edgeDistance(double x, double y, const std::vector<Pt>& points) {
    double d = 1e9;
    for (std::size_t k = 0, m = points.size() - 1; k < points.size(); m = k++)
        d = std::min(d, segmentDistance(x, y, points[m], points[k]));
    return d;
}

// The points moved by (dx, dy).
std::vector<Pt> shifted(std::vector<Pt> points, double dx, double dy) {
    for (Pt& p : points) p = {p.x + dx, p.y + dy};
    return points;
}

Shape rect(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// The frame of a rectangle, drawn inside its outer edges.
Shape frame(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) {
        return rect(x0, y0, x1, y1)(x, y) && !rect(x0 + width, y0 + width, x1 - width, y1 - width)(x, y);
    };
}

// A frame drawn in dashes of `on` pixels with gaps of `off`; each side starts and ends on a dash,
// so the corners stay closed (choose side lengths = on + k * (on + off)).
Shape dashedFrame(double x0, double y0, double x1, double y1, double width, double on, double off) {
    const double period = on + off;
    return [=](double x, double y) {
        if (!frame(x0, y0, x1, y1, width)(x, y)) return false;
        const bool onHorizontalSide = y < y0 + width || y >= y1 - width;
        const double along = onHorizontalSide ? x - x0 : y - y0;
        return std::fmod(along, period) < on;
    };
}

Shape disc(Pt c, double r) {
    return [=](double x, double y) { return std::hypot(x - c.x, y - c.y) <= r; };
}

Shape ring(Pt c, double r, double width) {
    return [=](double x, double y) {
        const double d = std::hypot(x - c.x, y - c.y);
        return d <= r && d > r - width;
    };
}

// Signed distance to a rectangle with rounded corners (negative inside).
double roundedRectDistance(double x, double y, double x0, double y0, double x1, double y1, double radius) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// The outline of a LaTeX oval: a rectangle with quarter-circle corners, drawn inside its edges.
Shape oval(double x0, double y0, double x1, double y1, double radius, double width) {
    return [=](double x, double y) {
        const double d = roundedRectDistance(x, y, x0, y0, x1, y1, radius);
        return d <= 0 && d > -width;
    };
}

Shape quadraticBezier(Pt p0, Pt p1, Pt p2, double width) {
    std::vector<Pt> points;
    for (int k = 0; k <= 64; ++k) {
        const double t = k / 64.0, u = 1 - t;
        points.push_back(
            {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
    return polyline(points, width);
}

// A 3 x 3 point mark centred on a pixel centre.
Shape handle(Pt p) { return rect(p.x - 1.5, p.y - 1.5, p.x + 1.5, p.y + 1.5); }

Shape both(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && b(x, y); };
}

Shape either(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

Shape without(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

// ---- pixel art -----------------------------------------------------------------------------------

const std::vector<std::string> kPointer = {
    "X",             //
    "XX",            //
    "XWX",           //
    "XWWX",          //
    "XWWWX",         //
    "XWWWWX",        //
    "XWWWWWX",       //
    "XWWWWWWX",      //
    "XWWWWWWWX",     //
    "XWWWWWWWWX",    //
    "XWWWWWWWWWX",   //
    "XWWWWWWXXXXX",  //
    "XWWWXWWX",      //
    "XWWX XWWX",     //
    "XWX  XWWX",     //
    "XX    XWWX",    //
    "X     XWWX",    //
    "       XWWX",   //
    "       XWWX",   //
    "        XX",    //
};

const std::vector<std::string> kCross = {
    "RR   RR",  //
    "RRR RRR",  //
    " RRRRR ",  //
    "  RRR  ",  //
    " RRRRR ",  //
    "RRR RRR",  //
    "RR   RR",  //
};

const std::vector<std::string> kSmallPointer = {
    "X",         //
    "XX",        //
    "XWX",       //
    "XWWX",      //
    "XWWWX",     //
    "XWWWWX",    //
    "XWWWWWX",   //
    "XWWWWWWX",  //
    "XWWXXXXX",  //
    "XWX",       //
    "XX",        //
    "X",         //
};

// A bold capital A, 7 x 7, for the text inside boxes.
const std::vector<std::string> kSmallA = {
    "  XXX  ",  //
    " XX XX ",  //
    "XX   XX",  //
    "XX   XX",  //
    "XXXXXXX",  //
    "XX   XX",  //
    "XX   XX",  //
};

// A bold capital A, 9 x 10, for the framed text.
const std::vector<std::string> kMediumA = {
    "    X    ",  //
    "   XXX   ",  //
    "   XXX   ",  //
    "  XX XX  ",  //
    "  XX XX  ",  //
    " XX   XX ",  //
    " XXXXXXX ",  //
    " XXXXXXX ",  //
    "XX     XX",  //
    "XX     XX",  //
};

// ---- the pixel art's outlines, for the finer scales -------------------------------------------------

// A pointer filled white inside an ink edge, its tip at (left, top).
void pointer(Icon& icon, const std::vector<Pt>& outline, double left, double top) {
    const std::vector<Pt> points = shifted(outline, left, top);
    // The edge stays one unit wide, but at least a whole number of pixels.
    const double edge = std::max(1.0, std::floor(icon.scale)) / icon.scale;
    icon.fill(polygon(points), kInk);
    icon.fill(both(polygon(points), [=](double x, double y) { return edgeDistance(x, y, points) > edge; }), kWhite);
}

const std::vector<Pt> kPointerOutline = {{0, 0}, {11.6, 11.6}, {7.6, 11.8}, {10.9, 19.1}, {8.6, 20.1},
                                         {5.3, 12.9}, {0, 17.2}};
const std::vector<Pt> kSmallPointerOutline = {{0, 0}, {8.4, 8.4}, {8.2, 9}, {3.3, 9}, {0, 12.2}};

void crossOutline(Icon& icon, double left, double top) {
    const Shape strokes = either(line({left + 0.3, top + 0.3}, {left + 6.7, top + 6.7}, 2.3),
                                 line({left + 6.7, top + 0.3}, {left + 0.3, top + 6.7}, 2.3));
    icon.fill(both(strokes, rect(left, top, left + 7, top + 7)), kRed);
}

// A capital A filling the box of `width` x `height` at (left, top), with strokes `stroke` wide.
void letterA(Icon& icon, double left, double top, double width, double height, double stroke) {
    const Pt apex{left + width / 2, top - 0.5};
    const Shape legs = either(line(apex, {left + stroke / 2, top + height + 0.5}, stroke),
                              line(apex, {left + width - stroke / 2, top + height + 0.5}, stroke));
    const Shape bar = rect(left + 1, top + height * 0.58, left + width - 1, top + height * 0.58 + stroke * 0.8);
    icon.fill(both(either(legs, bar), rect(left, top, left + width, top + height)), kInk);
}

// ---- the icons, by palette position ----------------------------------------------------------------

// The rectangle shared by the box icons, sized so that 3-on/2-off dashes close at the corners.
constexpr double kBoxX0 = 3, kBoxY0 = 5, kBoxX1 = 21, kBoxY1 = 18;
// The oval shared by the oval icons.
constexpr double kOvalX0 = 2, kOvalY0 = 5, kOvalX1 = 22, kOvalY1 = 19, kOvalRadius = 6;
constexpr double kOvalCx = 12, kOvalCy = 12;

Shape marquee(double x0, double y0, double x1, double y1) { return dashedFrame(x0, y0, x1, y1, 1, 2, 1); }

void drawSelect(Icon& icon) {
    icon.blit(6, 2, kPointer, [](Icon& i) { pointer(i, kPointerOutline, 6, 2); });
}

void drawAreaSelect(Icon& icon) {
    icon.fill(marquee(2, 2, 18, 17), kInk);
    icon.blit(13, 11, kSmallPointer, [](Icon& i) { pointer(i, kSmallPointerOutline, 13, 11); });
}

void drawDeselectAll(Icon& icon) {
    icon.fill(marquee(2, 2, 18, 17), kInk);
    icon.fill(rect(12, 12, 23, 23), QColor(Qt::transparent));
    icon.blit(14, 14, kCross, [](Icon& i) { crossOutline(i, 14, 14); });
}

void drawCopy(Icon& icon) {
    icon.fill(frame(3, 3, 15, 15, 2), kInk);
    icon.fill(rect(9, 9, 21, 21), kWhite);
    icon.fill(frame(9, 9, 21, 21, 2), kInk);
}

void drawMove(Icon& icon) {
    const Shape bars = either(rect(11, 5, 13, 19), rect(5, 11, 19, 13));
    const Shape heads =
        either(either(polygon({{12, 1}, {7, 6.5}, {17, 6.5}}), polygon({{12, 23}, {7, 17.5}, {17, 17.5}})),
               either(polygon({{1, 12}, {6.5, 7}, {6.5, 17}}), polygon({{23, 12}, {17.5, 7}, {17.5, 17}})));
    icon.fill(either(bars, heads), kInk);
}

void drawDeleteSelected(Icon& icon) {
    icon.fill(frame(9, 2, 15, 5, 1.5), kInk);                                // handle
    icon.fill(rect(4, 5, 20, 7), kInk);                                      // lid
    icon.fill(polygon({{5.5, 8}, {18.5, 8}, {17.5, 22}, {6.5, 22}}), kInk);  // body
    icon.fill(polygon({{7.5, 8}, {16.5, 8}, {15.7, 20}, {8.3, 20}}), QColor(Qt::transparent));
    icon.fill(either(rect(9, 10, 10, 18), either(rect(11.5, 10, 12.5, 18), rect(14, 10, 15, 18))), kInk);
}

void drawLine(Icon& icon) { icon.fill(line({4.5, 19.5}, {19.5, 4.5}, 2), kInk); }

void drawVector(Icon& icon) {
    // A right-angled head: its two short sides lie on pixel edges, its long side on the diagonal.
    icon.fill(line({4.5, 19.5}, {16.5, 7.5}, 2), kInk);
    icon.fill(polygon({{21, 3}, {13, 3}, {21, 11}}), kInk);
}

void drawPolyline(Icon& icon) {
    // Pixel-centred points, marked like the Bezier curve's, tell it from a letter.
    const std::vector<Pt> points = {{3.5, 19.5}, {8.5, 6.5}, {15.5, 16.5}, {20.5, 4.5}};
    icon.fill(polyline(points, 2.2), kInk);
    for (const Pt p : points) icon.fill(handle(p), kAccent);
}

void drawText(Icon& icon) {
    const Shape legs = either(line({12, 3}, {5, 21}, 2.6), line({12, 3}, {19, 21}, 2.6));
    const Shape bar = rect(8, 14, 16, 16);
    const Shape glyph = both(either(legs, bar), rect(0, 2, 24, 22));
    icon.fill(glyph, kInk);
}

void drawBox(Icon& icon) { icon.fill(frame(kBoxX0, kBoxY0, kBoxX1, kBoxY1, 2), kInk); }

void drawDashedBox(Icon& icon) { icon.fill(dashedFrame(kBoxX0, kBoxY0, kBoxX1, kBoxY1, 2, 3, 2), kInk); }

void drawFramedText(Icon& icon) {
    // The frame hugs the text with a one-pixel gap, as a framed text does.
    icon.fill(frame(5, 4, 20, 20, 2), kInk);
    icon.blit(8, 7, kMediumA, [](Icon& i) { letterA(i, 8, 7, 9, 10, 2); });
}

void drawTextBox(Icon& icon) {
    icon.fill(frame(kBoxX0, kBoxY0, kBoxX1, kBoxY1, 2), kInk);
    icon.blit(6, 8, kSmallA, [](Icon& i) { letterA(i, 6, 8, 7, 7, 2); });
}

void drawDashedTextBox(Icon& icon) {
    icon.fill(dashedFrame(kBoxX0, kBoxY0, kBoxX1, kBoxY1, 2, 3, 2), kInk);
    icon.blit(6, 8, kSmallA, [](Icon& i) { letterA(i, 6, 8, 7, 7, 2); });
}

void drawCircle(Icon& icon) { icon.fill(ring({12, 12}, 9, 2), kInk); }

void drawDisc(Icon& icon) { icon.fill(disc({12, 12}, 9), kInk); }

Shape wholeOval(double width) { return oval(kOvalX0, kOvalY0, kOvalX1, kOvalY1, kOvalRadius, width); }

// The drawn part of an oval in ink over the rest of it as a thin, light outline.
void drawOvalPart(Icon& icon, const Shape& part) {
    icon.fill(without(wholeOval(1), part), kGhost);
    icon.fill(both(wholeOval(2), part), kInk);
}

void drawOval(Icon& icon) { icon.fill(wholeOval(2), kInk); }

void drawHalfOvalTopBottom(Icon& icon) {
    drawOvalPart(icon, [](double, double y) { return y < kOvalCy; });
}

void drawHalfOvalLeftRight(Icon& icon) {
    drawOvalPart(icon, [](double x, double) { return x < kOvalCx; });
}

void drawQuarterOval(Icon& icon) {
    drawOvalPart(icon, [](double x, double y) { return x >= kOvalCx && y < kOvalCy; });
}

void drawBezier(Icon& icon) {
    // Points on pixel centres, so that the 3 x 3 handles sit square on them.
    const Pt p0{3.5, 19.5}, p1{8.5, 2.5}, p2{20.5, 17.5};
    icon.fill(polyline({p0, p1, p2}, 1), kGhost);
    icon.fill(quadraticBezier(p0, p1, p2, 2.2), kInk);
    for (const Pt p : {p0, p1, p2}) icon.fill(handle(p), kAccent);
}

Shape rasterDots(double size) {
    return [=](double x, double y) {
        const double fx = std::fmod(x - 2, 6), fy = std::fmod(y - 2, 6);
        return x >= 2 && y >= 2 && x < 22 && y < 22 && fx < size && fy < size;
    };
}

void drawRaster(Icon& icon) { icon.fill(rasterDots(2), kInk); }

void drawSnapToRaster(Icon& icon) {
    icon.fill(rasterDots(2), kGhost);
    // A horseshoe magnet, opening downwards, its poles over two raster dots.
    const Shape body = without(disc({14, 11}, 7), disc({14, 11}, 3));
    const Shape arch = both(body, [](double, double y) { return y < 11; });
    const Shape legs = either(rect(7, 11, 11, 17), rect(17, 11, 21, 17));
    icon.fill(either(arch, legs), kRed);
    icon.fill(either(rect(7, 17, 11, 20), rect(17, 17, 21, 20)), kInk);
}

using DrawFunction = void (*)(Icon&);

const std::array<DrawFunction, 24> kIcons = {
    drawSelect,
    drawAreaSelect,
    drawDeselectAll,
    drawCopy,
    drawMove,
    drawDeleteSelected,
    drawLine,
    drawVector,
    drawPolyline,
    drawText,
    drawBox,
    drawDashedBox,
    drawFramedText,
    drawTextBox,
    drawDashedTextBox,
    drawCircle,
    drawDisc,
    drawOval,
    drawHalfOvalTopBottom,
    drawHalfOvalLeftRight,
    drawQuarterOval,
    drawBezier,
    drawRaster,
    drawSnapToRaster,
};

// The icons of one scale enlarged to 96 x 96 pixels, in palette order (three columns), on the palette's
// pale grey and on white, to judge them by eye.
QImage contactSheet(const std::vector<QImage>& icons) {
    const int kZoom = 96 / icons.front().width(), kCell = 96 + 8;
    QImage sheet(2 * 3 * kCell + 16, 8 * kCell, QImage::Format_ARGB32);
    sheet.fill(QColor(128, 128, 128));
    for (int half = 0; half < 2; ++half) {
        const QColor background = half == 0 ? QColor(204, 204, 204) : QColor(255, 255, 255);
        for (std::size_t n = 0; n < icons.size(); ++n) {
            const int left = half * (3 * kCell + 16) + static_cast<int>(n % 3) * kCell + 4;
            const int top = static_cast<int>(n / 3) * kCell + 4;
            for (int j = 0; j < icons[n].height() * kZoom; ++j) {
                for (int i = 0; i < icons[n].width() * kZoom; ++i) {
                    const QColor c = icons[n].pixelColor(i / kZoom, j / kZoom);
                    sheet.setPixelColor(left + i, top + j, c.alpha() == 0 ? background : c);
                }
            }
        }
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output directory> [<contact sheet prefix>]\n", argv[0]);
        return 2;
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(directory)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Scale& scale : kScales) {
        std::vector<QImage> images;
        for (std::size_t n = 0; n < kIcons.size(); ++n) {
            Icon icon(scale.factor);
            kIcons[n](icon);
            const QString path =
                directory + QStringLiteral("/%1%2.png").arg(6000 + static_cast<int>(n)).arg(QLatin1String(scale.suffix));
            if (!icon.image.save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            images.push_back(icon.image);
        }
        const QString sheet = QString::fromLocal8Bit(argc == 3 ? argv[2] : "") + QLatin1String(scale.suffix) + ".png";
        if (argc == 3 && !contactSheet(images).save(sheet, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(sheet));
            return 1;
        }
    }
    return 0;
}
