#pragma once
// Presentation spaces: one drawing interface with the Gpi* calls, several surfaces.
//
// The base class holds everything the calls mean (current position, colour, mix, line type, arc
// parameters, open areas, the model transform and the font) so that every surface behaves alike;
// a surface only rasterises primitives that arrive in device units (origin lower left, y upwards).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/IPoint.h"
#include "platform/core/IRectangle.h"
#include "platform/core/IString.h"

using LONG = std::int32_t;
using ULONG = std::uint32_t;
using FIXED = std::int32_t;  // 16.16 fixed point
using BOOL = bool;

constexpr FIXED MAKEFIXED(int whole, int frac) { return (whole << 16) | (frac & 0xFFFF); }

// Colour indexes
constexpr LONG CLR_DEFAULT = -3;
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
constexpr LONG CLR_BACKGROUND = 0;
constexpr LONG CLR_BLUE = 1;
constexpr LONG CLR_RED = 2;
constexpr LONG CLR_DARKGRAY = 8;
constexpr LONG CLR_BROWN = 14;
constexpr LONG CLR_PALEGRAY = 15;

// Foreground mixes
constexpr LONG FM_DEFAULT = 0;
constexpr LONG FM_OVERPAINT = 2;
constexpr LONG FM_XOR = 4;
constexpr LONG FM_INVERT = 12;

constexpr LONG LINETYPE_DEFAULT = 0;
constexpr LONG LINETYPE_LONGDASH = 5;

constexpr LONG DRO_FILL = 1;
constexpr LONG DRO_OUTLINE = 2;
constexpr LONG DRO_OUTLINEFILL = 3;

constexpr LONG TXTBOX_TOPLEFT = 0;
constexpr LONG TXTBOX_BOTTOMLEFT = 1;
constexpr LONG TXTBOX_TOPRIGHT = 2;
constexpr LONG TXTBOX_BOTTOMRIGHT = 3;
constexpr LONG TXTBOX_CONCAT = 4;
constexpr LONG TXTBOX_COUNT = 5;

constexpr ULONG BA_NOBOUNDARY = 0;
constexpr ULONG BA_BOUNDARY = 1;
constexpr ULONG BA_ALTERNATE = 0;
constexpr ULONG BA_WINDING = 2;

constexpr LONG TRANSFORM_REPLACE = 0;

constexpr LONG GPI_OK = 1;
constexpr LONG GPI_ERROR = 0;

struct ARCPARAMS {
    LONG lP = 1, lQ = 1, lR = 0, lS = 0;
};

// The 3 x 3 transform; only a pure scale is ever used by the program.
struct MATRIXLF {
    FIXED fxM11 = 65536, fxM12 = 0;
    LONG lM13 = 0;
    FIXED fxM21 = 0, fxM22 = 65536;
    LONG lM23 = 0;
    LONG lM31 = 0, lM32 = 0, lM33 = 1;
};

class PresSpace;

// The device pixels that primitives drawn in FM_INVERT changed, kept so that they can be inverted
// again anywhere without drawing the primitives again: a picture dragged over the page is one image
// moved instead of every object of it drawn at every step.
struct InvertImage {
    struct Run {
        std::int32_t y, x1, x2;  // a device row, its columns x1 to x2 (included)
    };
    std::vector<Run> runs;
    // Device units, x2 and y2 exclusive; empty when nothing changed.
    IRectangle bounds;
};

class PresSpace {
public:
    virtual ~PresSpace() = default;

    // --- state, in the units of the model (before the transform) ---
    IPoint currentPosition() const { return current_; }
    LONG color() const { return color_; }
    LONG mix() const { return mix_; }
    LONG lineType() const { return lineType_; }
    const ARCPARAMS& arcParams() const { return arc_; }
    const MATRIXLF& modelTransform() const { return transform_; }
    // Drawing reaches only the device pixels of this rectangle, corners included; none: no limit.
    const std::optional<IRectangle>& clipRect() const { return clip_; }

    // Device pixels per window pixel, 16.16 (65536: one). The program's pixels are window pixels: the
    // model transform maps to them, and filled rectangles, clip rectangles and boundary data are given in
    // them. A surface finer than that (a screen the desktop scales by 1.5 or 2) rasterises every primitive
    // at its own resolution, the transform times this scale, so that a line is one device pixel wide and a
    // text is drawn at the device's size; a rectangle of window pixels covers the device pixels of its
    // window pixels, and boundary data covers every window pixel a touched device pixel belongs to. Window
    // pixel w owns the device pixels from floor(w * scale) to the next one's first: they share the device
    // pixels out without overlap or gap, and a point of window pixel w lies on its first device pixel.
    FIXED deviceScale() const { return scale_; }
    void setDeviceScale(FIXED scale);
    // Takes the surface's present scale now (every drawing call does so by itself).
    void followScale() {
        if (const FIXED s = devScale(); s != scale_) setDeviceScale(s);
    }

    // The font that texts are measured and drawn in. `points` is the size in printer's points, which
    // maps to points * 4 / 3 units before the transform (a 23 point font is 30 units, 3 mm, high on the
    // canvas at every zoom). Texts are measured at that size in units, whatever the transform: a text's
    // box belongs to the picture and must not change with the zoom or the device.
    void setFont(const IString& face, int points);
    const IString& fontFace() const { return fontFace_; }
    int fontPoints() const { return fontPoints_; }

    // --- calls, with the meaning the Gpi* functions below document ---
    void move(const IPoint& p);
    void line(const IPoint& p);
    void polyLine(const IPoint* points, LONG count);
    // Lines from points[0] to points[1], points[2] to points[3], and so on (a last odd point is only
    // moved to); the current position ends at the last point.
    void polyLineDisjoint(const IPoint* points, LONG count);
    void box(LONG control, const IPoint& corner);
    void beginArea(ULONG options);
    void endArea();
    void setArcParams(const ARCPARAMS& params) { arc_ = params; }
    void fullArc(LONG control, FIXED multiplier);
    void partialArc(const IPoint& centre, FIXED multiplier, FIXED startAngle, FIXED sweepAngle);
    void queryTextBox(const IString& text, IPoint* points, LONG count);
    void charStringAt(const IPoint& p, const IString& text);
    void setColor(LONG c) { color_ = c; }
    void setMix(LONG m) { mix_ = m; }
    void setLineType(LONG t) { lineType_ = t; }
    void setModelTransform(const MATRIXLF& m) {
        transform_ = m;
        updateDeviceFactors();
    }
    // Window pixels, corners included.
    void intersectClipRect(const IRectangle& windowPixels);
    void removeClip() {
        clip_.reset();
        windowClip_.reset();
    }
    // Fills a rectangle given in window pixels (x2 and y2 exclusive), unaffected by the transform and the
    // mix.
    void fillRect(const IRectangle& windowPixels, LONG colour);
    // The window pixels every primitive since the last reset may have touched (with a margin for
    // pens and glyph overhang), whatever the colour or mix; x2 and y2 exclusive. Empty when nothing
    // was drawn. Erasing uses it to learn which area must be painted again.
    void resetBoundaryData() { drawn_ = DeviceBounds(); }
    IRectangle boundaryData() const;

    // Calls `draw` with a presentation space in this one's transform, font, colour and line type, and
    // FM_INVERT, that draws into an image of its own; returns the pixels that changed there. None when
    // the surface keeps no such images or the primitives reach over more than `maxPixels` device pixels;
    // the caller then draws the primitives themselves.
    virtual std::unique_ptr<InvertImage> recordInverted(const std::function<void(PresSpace&)>& draw,
                                                        std::int64_t maxPixels);
    // Inverts the image's pixels displaced by `deviceOffset`, within the clip rectangle, whatever the
    // colour and mix. Inverting it twice at one place leaves every pixel as it was.
    void invertImage(const InvertImage& image, const IPoint& deviceOffset);

    // Primitives drawn between beginBatch and the matching endBatch (batches nest) may reach the surface
    // under one lock and one report of what they touched. Nothing inside a batch may wait for another
    // thread: a window's surface stays locked until the batch ends.
    void beginBatch() {
        if (batchDepth_++ == 0) devBeginBatch();
    }
    void endBatch() {
        if (batchDepth_ > 0 && --batchDepth_ == 0) devEndBatch();
    }

    // Model units to device units: scaled by the transform and the device scale exactly, truncated
    // toward zero.
    IPoint toDevice(const IPoint& p) const;

    static constexpr FIXED kUnitScale = 65536;

protected:
    struct DeviceTextBox {
        // Relative to the start of the baseline, in device units; y upwards, descent negative.
        IPoint bottomLeft, bottomRight, topLeft, topRight, concat;

        // The upright box of a text `width` wide over a font's ascent and descent (both positive).
        static DeviceTextBox upright(std::int32_t width, std::int32_t ascent, std::int32_t descent) {
            return {{0, -descent}, {width, -descent}, {0, ascent}, {width, ascent}, {width, 0}};
        }
    };

    // Surfaces implement these, in device units. Colour, mix and line type are read from the state.
    virtual void devLine(const IPoint& from, const IPoint& to) = 0;
    // `count` lines, each from ends[2 i] to ends[2 i + 1], drawn as devLine draws them, in order; the
    // primitive bounds cover them all. A surface that pays for each call (a lock, a report of what it
    // touched) pays once for the lot. By default devLine for each.
    virtual void devLines(const IPoint* ends, std::size_t count);
    virtual void devBox(const IPoint& a, const IPoint& b, bool fill) = 0;
    virtual void devEllipse(const IPoint& centre, std::int32_t rx, std::int32_t ry, bool fill) = 0;
    // Counter-clockwise from startDeg over sweepDeg, degrees measured from the positive x axis.
    virtual void devArc(const IPoint& centre, std::int32_t rx, std::int32_t ry, double startDeg,
                        double sweepDeg) = 0;
    virtual void devPolygon(const std::vector<IPoint>& points) = 0;
    virtual void devText(const IPoint& baselineStart, const IString& text) = 0;
    // `pixelSize`: the font's height in device units.
    virtual DeviceTextBox devTextBox(const IString& text, std::int32_t pixelSize) = 0;
    // The text's box in model units for the font `unitSize` units high; untouched by the transform. By
    // default the device measure at that size.
    virtual DeviceTextBox unitTextBox(const IString& text, std::int32_t unitSize) {
        return devTextBox(text, unitSize);
    }
    virtual void devFillRect(const IRectangle& devicePixels, LONG colour) = 0;
    virtual void devBeginBatch() {}
    virtual void devEndBatch() {}
    // Only for images this surface recorded.
    virtual void devInvertImage(const InvertImage&, const IPoint&) {}
    // Asked at the start of every drawing call: a surface whose resolution may change (a window moved to
    // a screen of another scale) gives its present one. By default the scale set last.
    virtual FIXED devScale() const { return scale_; }
    // Gives `other` this space's transform, device scale, font, colour, mix and line type.
    void copyStateTo(PresSpace& other) const;
    // What boundaryData reports, in device pixels.
    IRectangle deviceBoundaryData() const;

    // Device pixels, both corners included; empty while x2 < x1.
    struct DeviceBounds {
        std::int64_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
        bool isEmpty() const { return x2 < x1 || y2 < y1; }
        void include(const DeviceBounds& b);
    };
    // What the primitive now being drawn may touch (with a margin for pens and glyph overhang), set
    // before each surface call: a surface that shows what it touched reports this.
    const DeviceBounds& primitiveBounds() const { return primitive_; }

    // The font's size in device units.
    std::int32_t fontPixelSize() const;
    // The font's size in model units.
    std::int32_t fontUnitSize() const;
    long double scaleX() const { return static_cast<long double>(transform_.fxM11) / 65536.0L; }
    long double scaleY() const { return static_cast<long double>(transform_.fxM22) / 65536.0L; }

private:
    // The transform times the device scale, in 2^-32 units, as toDevice applies it.
    void updateDeviceFactors();
    void noteDrawn(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, std::int64_t margin);
    void noteDrawn(const std::vector<IPoint>& points);
    // Lines in device units collected so that the surface gets them in a few calls.
    class LineBatch;

    IPoint current_;
    LONG color_ = CLR_DEFAULT;
    LONG mix_ = FM_DEFAULT;
    LONG lineType_ = LINETYPE_DEFAULT;
    ARCPARAMS arc_;
    MATRIXLF transform_;
    FIXED scale_ = kUnitScale;
    std::int64_t deviceM11_ = std::int64_t{65536} * 65536, deviceM22_ = deviceM11_;
    __int128 deviceM31_ = 0, deviceM32_ = 0;
    std::optional<IRectangle> clip_;        // device pixels
    std::optional<IRectangle> windowClip_;  // as the program gave it
    bool inArea_ = false;
    ULONG areaOptions_ = 0;
    std::vector<IPoint> area_;  // model units
    IString fontFace_ = "System";
    int fontPoints_ = 10;
    DeviceBounds primitive_;
    DeviceBounds drawn_;  // since the last resetBoundaryData
    int batchDepth_ = 0;
};

// A copyable handle to a presentation space; it does not own it.
class IPresSpaceHandle {
public:
    constexpr IPresSpaceHandle() = default;
    constexpr IPresSpaceHandle(PresSpace* ps) : ps_(ps) {}
    PresSpace* operator->() const { return ps_; }
    PresSpace& operator*() const { return *ps_; }
    PresSpace* get() const { return ps_; }
    explicit operator bool() const { return ps_ != nullptr; }
    friend bool operator==(const IPresSpaceHandle&, const IPresSpaceHandle&) = default;

private:
    PresSpace* ps_ = nullptr;
};
using HPS = IPresSpaceHandle;

// A batch of primitives (PresSpace::beginBatch) for the life of this object; a null handle has none.
class GpiBatch {
public:
    explicit GpiBatch(HPS hps) : hps_(hps) {
        if (hps_) hps_->beginBatch();
    }
    ~GpiBatch() {
        if (hps_) hps_->endBatch();
    }
    GpiBatch(const GpiBatch&) = delete;
    GpiBatch& operator=(const GpiBatch&) = delete;

private:
    HPS hps_;
};

// The Gpi calls. Points are model units unless said otherwise. A null handle does nothing and fails.
BOOL GpiMove(HPS hps, const IPoint* point);
// Draws from the current position to the point and moves there; inside an area it adds a vertex.
LONG GpiLine(HPS hps, const IPoint* point);
LONG GpiPolyLine(HPS hps, LONG count, const IPoint* points);
// Lines from points[0] to points[1], points[2] to points[3], ...; a point to itself is a dot. The current
// position ends at the last point. The same pixels as a move and a line for each pair, at less cost.
LONG GpiPolyLineDisjoint(HPS hps, LONG count, const IPoint* points);
// Rectangle from the current position to the corner; DRO_FILL includes both corners. Radii unused.
LONG GpiBox(HPS hps, LONG control, const IPoint* corner, LONG hRound, LONG vRound);
// An area starts at the current position; lines inside it add vertices; GpiEndArea fills it in the
// current colour and mix (with an outline only when BA_BOUNDARY was given).
BOOL GpiBeginArea(HPS hps, ULONG options);
LONG GpiEndArea(HPS hps);
BOOL GpiSetArcParams(HPS hps, const ARCPARAMS* params);
BOOL GpiQueryArcParams(HPS hps, ARCPARAMS* params);
// Full ellipse of the arc parameters around the current position, radii times the multiplier.
LONG GpiFullArc(HPS hps, LONG control, FIXED multiplier);
// Draws a line from the current position to the arc's start, then the arc counter-clockwise from
// startAngle over sweepAngle (fixed-point degrees); the current position ends at the arc's end.
LONG GpiPartialArc(HPS hps, const IPoint* centre, FIXED multiplier, FIXED startAngle, FIXED sweepAngle);
// Fills `points` (count up to TXTBOX_COUNT) with the text's box in model units, relative to the start
// of the baseline, in the current font; measured in model units, so the same at every transform.
BOOL GpiQueryTextBox(HPS hps, LONG length, const char* text, LONG count, IPoint* points);
LONG GpiCharStringAt(HPS hps, const IPoint* point, LONG length, const char* text);
BOOL GpiSetColor(HPS hps, LONG colour);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetMix(HPS hps, LONG mix);
LONG GpiQueryMix(HPS hps);
BOOL GpiSetLineType(HPS hps, LONG lineType);
LONG GpiQueryLineType(HPS hps);
BOOL GpiQueryCurrentPosition(HPS hps, IPoint* point);
// Builds a pure scaling about `centre` (only (0, 0) is used) into `matrix`.
BOOL GpiScale(HPS hps, MATRIXLF* matrix, LONG options, const FIXED* scale, const IPoint* centre);
BOOL GpiSetModelTransformMatrix(HPS hps, LONG count, const MATRIXLF* matrix, LONG options);
BOOL GpiQueryModelTransformMatrix(HPS hps, LONG count, MATRIXLF* matrix);
// Fills a rectangle of window pixels in a colour; x2 and y2 are exclusive.
BOOL WinFillRect(HPS hps, const IRectangle* rect, LONG colour);
// Limits all later drawing to the window pixels of the rectangle (corners included) and of any limit set
// before; an empty intersection draws nothing. GpiRemoveClip lifts the limit.
BOOL GpiIntersectClipRectangle(HPS hps, const IRectangle* windowPixels);
BOOL GpiRemoveClip(HPS hps);
// Records what `draw` draws in FM_INVERT into an image that GpiInvertImage inverts again anywhere (see
// PresSpace::recordInverted); null when the surface keeps no such images or they would be too large.
std::unique_ptr<InvertImage> GpiRecordInvertImage(HPS hps, const std::function<void(HPS)>& draw,
                                                  std::int64_t maxPixels);
// Inverts the image's pixels displaced by what the model displacement from `from` to `to` comes to in
// device units: exactly where the primitives would be drawn again when the scale is whole.
BOOL GpiInvertImage(HPS hps, const InvertImage* image, const IPoint* from, const IPoint* to);
// Starts collecting the device pixels that drawing touches.
BOOL GpiResetBoundaryData(HPS hps);
// The window pixels touched since the last reset (x2 and y2 exclusive); false, and an empty rectangle,
// when nothing was drawn.
BOOL GpiQueryBoundaryData(HPS hps, IRectangle* windowPixels);
