#include "tools/StatusLine.h"

#include <cstdio>

#include "platform/gui/IFont.h"
#include "platform/gui/IPaintEvent.h"

namespace {

constexpr unsigned long kStatusLineId = 5007;
constexpr std::int32_t kTextBaseline = 13;

// Fields as (left, bottom)-(right, top), corners included, from the window width w.
IRectangle toolNameFrame() { return {6, 7, 124, 27}; }
IRectangle statusTextFrame(std::int32_t w) { return {131, 7, w - 149, 27}; }
IRectangle xPositionFrame(std::int32_t w) { return {w - 142, 7, w - 78, 27}; }
IRectangle yPositionFrame(std::int32_t w) { return {w - 71, 7, w - 7, 27}; }

void drawText(IPresSpaceHandle hps, const IPoint& at, const IString& text) {
    GpiCharStringAt(hps, &at, static_cast<LONG>(text.length()), text.c_str());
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
    clearField({7, 8, 119, 26});
    shownToolName = text;
    drawToolName(keptPresSpace);
}

void StatusLine::setStatusText(const IString& text) {
    const std::int32_t w = windowSize().width();
    shownStatusText = text;
    clearField({132, 8, w - 150, 26});
    drawStatusText(keptPresSpace);
}

void StatusLine::showPosition(std::int32_t x, std::int32_t y) {
    const std::int32_t w = windowSize().width();
    positionXCm = x / 100.0;
    positionYCm = y / 100.0;
    clearField({w - 70, 8, w - 8, 26});
    clearField({w - 141, 8, w - 79, 26});
    drawPosition(keptPresSpace);
}

bool StatusLine::paintStatusLine(IPaintEvent& event) {
    const IPresSpaceHandle hps = event.presSpaceHandle();
    const ISize size = windowSize();
    const std::int32_t w = size.width();
    const IPoint origin(0, 0), corner(w - 1, size.height() - 1);
    GpiMove(hps, &origin);
    GpiSetColor(hps, CLR_PALEGRAY);
    GpiBox(hps, DRO_FILL, &corner, 0, 0);
    GpiSetColor(hps, CLR_DEFAULT);

    draw3DFrame(hps, IRectangle(origin, corner), true);
    draw3DFrame(hps, toolNameFrame(), false);
    draw3DFrame(hps, yPositionFrame(w), false);
    draw3DFrame(hps, xPositionFrame(w), false);
    draw3DFrame(hps, statusTextFrame(w), false);

    drawToolName(hps);
    drawPosition(hps);
    drawStatusText(hps);
    return true;
}

void StatusLine::drawToolName(IPresSpaceHandle hps) { drawText(hps, {10, kTextBaseline}, shownToolName); }

void StatusLine::drawStatusText(IPresSpaceHandle hps) {
    drawText(hps, {135, kTextBaseline}, shownStatusText);
}

void StatusLine::drawPosition(IPresSpaceHandle hps) {
    const std::int32_t w = windowSize().width();
    drawText(hps, {w - 68, kTextBaseline}, centimetres(positionYCm));
    drawText(hps, {w - 139, kTextBaseline}, centimetres(positionXCm));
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
    const IPoint lowerLeft = field.minXMinY(), upperRight = field.maxXMaxY();
    GpiMove(keptPresSpace, &lowerLeft);
    GpiSetColor(keptPresSpace, CLR_PALEGRAY);
    GpiBox(keptPresSpace, DRO_FILL, &upperRight, 0, 0);
    GpiSetColor(keptPresSpace, CLR_DEFAULT);
}
