#include "tools/StatusLine.h"

#include <cstdio>

#include "platform/gui/IFont.h"
#include "platform/gui/IPaintEvent.h"

namespace {

constexpr unsigned long kStatusLineId = 5007;
constexpr std::int32_t kTextBaseline = 13;
// Wide enough for the longest tool name, "Half oval (top or bottom)", in "Helv" 8 points.
constexpr std::int32_t kToolNameRight = 150;

// A sunken field, as (left, bottom)-(right, top) with corners included, from the window width w, and where
// its text starts. Inside its frame lies what each new text clears and what limits the text.
struct Field {
    IRectangle frame;
    std::int32_t textX;

    IRectangle inside() const {
        return {frame.minX() + 1, frame.minY() + 1, frame.maxX() - 1, frame.maxY() - 1};
    }
};

Field toolNameField() { return {{6, 7, kToolNameRight, 27}, 10}; }
Field statusTextField(std::int32_t w) { return {{kToolNameRight + 7, 7, w - 149, 27}, kToolNameRight + 11}; }
Field xPositionField(std::int32_t w) { return {{w - 142, 7, w - 78, 27}, w - 139}; }
Field yPositionField(std::int32_t w) { return {{w - 71, 7, w - 7, 27}, w - 68}; }

// A text too long for its field is cut at the field's edge; in a window too narrow for all fields a field
// whose inside has no room left shows nothing.
void drawInField(IPresSpaceHandle hps, const Field& field, const IString& text) {
    const IRectangle inside = field.inside();
    const IPoint at(field.textX, kTextBaseline);
    GpiIntersectClipRectangle(hps, &inside);
    GpiCharStringAt(hps, &at, static_cast<LONG>(text.length()), text.c_str());
    GpiRemoveClip(hps);
}

IString centimetres(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%4.2f cm", value);
    return IString(buffer);
}

}  // namespace

StatusLine::StatusLine(IWindow* parent) : ICanvas(kStatusLineId, parent, parent, IRectangle()) {
    keptPresSpace = presSpace();
    IFont("Helv", 8).beginUsingFont(keptPresSpace);
    PaintHandler::handleEventsFor(this);
    ResizeHandler::handleEventsFor(this);
}

StatusLine::~StatusLine() { releasePresSpace(keptPresSpace); }

void StatusLine::setToolName(const IString& text) {
    clearField(toolNameField().inside());
    shownToolName = text;
    drawToolName(keptPresSpace);
}

void StatusLine::setStatusText(const IString& text) {
    const std::int32_t w = windowSize().width();
    shownStatusText = text;
    clearField(statusTextField(w).inside());
    drawStatusText(keptPresSpace);
}

void StatusLine::showPosition(std::int32_t x, std::int32_t y) {
    const std::int32_t w = windowSize().width();
    positionXCm = x / 100.0;
    positionYCm = y / 100.0;
    clearField(yPositionField(w).inside());
    clearField(xPositionField(w).inside());
    drawPosition(keptPresSpace);
}

bool StatusLine::paintStatusLine(IPaintEvent& event) {
    const IPresSpaceHandle hps = event.presSpaceHandle();
    const ISize size = windowSize();
    const std::int32_t w = size.width();
    const IPoint origin(0, 0), corner(w - 1, size.height() - 1);
    // Filled as window pixels: on a screen with finer pixels a box between two points would leave the
    // device pixels beyond its upper and right corners to the background.
    const IRectangle panel(0, 0, w, size.height());
    WinFillRect(hps, &panel, CLR_PALEGRAY);

    draw3DFrame(hps, IRectangle(origin, corner), true);
    draw3DFrame(hps, toolNameField().frame, false);
    draw3DFrame(hps, yPositionField(w).frame, false);
    draw3DFrame(hps, xPositionField(w).frame, false);
    draw3DFrame(hps, statusTextField(w).frame, false);

    drawToolName(hps);
    drawPosition(hps);
    drawStatusText(hps);
    return true;
}

void StatusLine::drawToolName(IPresSpaceHandle hps) { drawInField(hps, toolNameField(), shownToolName); }

void StatusLine::drawStatusText(IPresSpaceHandle hps) {
    drawInField(hps, statusTextField(windowSize().width()), shownStatusText);
}

void StatusLine::drawPosition(IPresSpaceHandle hps) {
    const std::int32_t w = windowSize().width();
    drawInField(hps, yPositionField(w), centimetres(positionYCm));
    drawInField(hps, xPositionField(w), centimetres(positionXCm));
}

void StatusLine::draw3DFrame(IPresSpaceHandle hps, const IRectangle& frame, bool raised) {
    const IPoint lowerLeft = frame.minXMinY(), upperRight = frame.maxXMaxY();
    const IPoint upperLeft(frame.minX(), frame.maxY()), lowerRight(frame.maxX(), frame.minY());
    GpiMove(hps, &lowerLeft);
    GpiSetColor(hps, raised ? CLR_WHITE : CLR_DARKGRAY);
    GpiLine(hps, &upperLeft);
    GpiLine(hps, &upperRight);
    GpiSetColor(hps, raised ? CLR_DARKGRAY : CLR_WHITE);
    GpiLine(hps, &lowerRight);
    GpiLine(hps, &lowerLeft);
    GpiSetColor(hps, CLR_DEFAULT);
}

void StatusLine::clearField(const IRectangle& field) {
    // Every device pixel of the field's window pixels, as the clip rectangle of its text covers them.
    const IRectangle pixels(field.minX(), field.minY(), field.maxX() + 1, field.maxY() + 1);
    WinFillRect(keptPresSpace, &pixels, CLR_PALEGRAY);
}
