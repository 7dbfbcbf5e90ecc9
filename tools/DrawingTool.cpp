/*
 * Implements the plumbing the tools share: exclusive-or guide lines through canvas->lastPoint,
 * raster snapping, and posting the position and status text to the status event target. frameStart
 * takes the guides off, and frameEnd moves lastPoint, draws the guides again and reports the
 * point, so the two must be paired or the guides stay off. The base mouse handlers all answer
 * false.
 */
#include "tools/DrawingTool.h"

#include "canvas/DrawingCanvas.h"
#include "model/PictureObject.h"
#include "picfile/Settings.h"
#include "platform/core/Int32Math.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IWindow.h"
#include "tools/StatusEvents.h"

namespace {

constexpr unsigned long kPlainToolName = 4317;
// The program's own module defines no pointers: this loads the null handle, which hides the pointer.
constexpr unsigned long kToolPointerId = 7000;

}  // namespace

// Negative, so the first point tracked always differs from it and is posted, since points are
// never negative.
IPoint DrawingTool::lastTrackedPoint{-1, -1};
// trackPosition posts a text only when statusText() differs from this, so a first text equal to
// its starting value is not posted.
IString DrawingTool::lastStatusText;

DrawingTool::DrawingTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : canvas(canvas),
      objectList(objectList),
      pointerHandle(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kToolPointerId)) {}

DrawingTool::~DrawingTool() = default;

void DrawingTool::activate() {}

IString DrawingTool::toolName() const { return loadString(kPlainToolName); }

void DrawingTool::drawGuides(IPresSpaceHandle hps) {
    const IPoint guide = canvas->lastPoint;
    // A negative x on the canvas means no point yet, and so no guides to draw or remove.
    if (guide.x() < 0) return;
    const ISize size = canvas->windowSize();
    const long double zoom = canvas->zoom;
    // The window size divided by zoom gives the far edge in picture units, e.g. 800 pixels at zoom
    // 2 reach x = 400.
    const std::int32_t right = truncToInt32(static_cast<long double>(size.width()) / zoom);
    const std::int32_t top = truncToInt32(static_cast<long double>(size.height()) / zoom);

    GpiSetMix(hps, FM_XOR);
    GpiSetColor(hps, CLR_BROWN);
    const IPoint horizontal[2] = {{0, guide.y()}, {right, guide.y()}};
    GpiMove(hps, &horizontal[0]);
    GpiLine(hps, &horizontal[1]);
    const IPoint vertical[2] = {{guide.x(), 0}, {guide.x(), top}};
    GpiMove(hps, &vertical[0]);
    GpiLine(hps, &vertical[1]);
    GpiSetColor(hps, CLR_DEFAULT);
    GpiSetMix(hps, FM_DEFAULT);
}

void DrawingTool::reservedHook1() {}

void DrawingTool::reservedHook2() {}

IPointerHandle DrawingTool::mousePointer() const { return pointerHandle; }

std::unique_ptr<PictureObject> DrawingTool::createObject() { return std::make_unique<PictureObject>(); }

bool DrawingTool::button1Click(const IPoint&) { return false; }
bool DrawingTool::button2Click(const IPoint&) { return false; }
bool DrawingTool::button1DoubleClick(const IPoint&) { return false; }
bool DrawingTool::button2DoubleClick(const IPoint&) { return false; }
bool DrawingTool::button1Down(const IPoint&) { return false; }
bool DrawingTool::button2Down(const IPoint&) { return false; }
bool DrawingTool::button1Up(const IPoint&) { return false; }
bool DrawingTool::button2Up(const IPoint&) { return false; }
bool DrawingTool::mouseMoved(const IPoint&) { return false; }

void DrawingTool::trackPosition(const IPoint& point) {
    IWindow* target = statusEventTarget();
    // The first point of a run as well: the fields would show 0.00 cm until the pointer moved again.
    if (point != lastTrackedPoint && target)
        target->windowPostEvent(positionEvent, point.x(), point.y());
    lastTrackedPoint = point;

    IString text = statusText();
    if (text != lastStatusText) {
        // Stored before posting so that the address carried by the event stays valid after this
        // call returns.
        lastStatusText = std::move(text);
        if (target) target->windowPostEvent(statusTextEvent, static_cast<const void*>(&lastStatusText), 0);
    }
}

IString DrawingTool::statusText() const { return IString(); }

IPoint DrawingTool::snapToRaster(const IPoint& point) const {
    if (SnapToRaster == 0) return point;
    const std::int32_t g = RasterUnit;
    // In 64 bits: a coordinate near the top of the range must not overflow on its way up.
    auto snap = [g](std::int32_t c) {
        // Rounds up to a multiple of g, e.g. with g = 10, 23 gives (23 + 9) / 10 * 10 = 30, and 30
        // stays 30.
        const std::int64_t up = (static_cast<std::int64_t>(c) + g - 1) / g * g;
        return truncToInt32(static_cast<long double>(up));
    };
    return {snap(point.x()), snap(point.y())};
}

// The base overlay is only the guide lines; CopyTool calls this and then adds its inverted clones.
void DrawingTool::drawOverlay(IPresSpaceHandle hps) { drawGuides(hps); }

bool DrawingTool::hidesSelected() const { return false; }

void DrawingTool::zoomChanging(IPresSpaceHandle) {}

void DrawingTool::zoomChanged(IPresSpaceHandle) {}

void DrawingTool::interrupt() {}

IPresSpaceHandle DrawingTool::frameStart() {
    const IPresSpaceHandle hps = canvas->keptPresSpace;
    drawGuides(hps);
    return hps;
}

bool DrawingTool::frameEnd(const IPoint& p) {
    // lastPoint moves before the redraw, so the guides reappear through p and the next frameStart
    // erases them there.
    canvas->lastPoint = p;
    drawGuides(canvas->keptPresSpace);
    // Set before trackPosition, whose statusText call may read it; CopyTool's offset text does.
    lastHandledPoint = p;
    trackPosition(p);
    return true;
}
