/*
 * Both buttons go through click, which uses state (0, 1 or 2) and touchedObject to take back the
 * previous click before searching. findAt walks the list backwards from searchCursor and wraps
 * round. mouseMoved ends the cycle on a real move. letGoOfReplacedPicture runs at every click and
 * every search, so a replaced picture is noticed before any stale pointer is used. markTouched
 * draws through the canvas's kept presentation space.
 */
#include "tools/SelectTool.h"

#include "canvas/DrawingCanvas.h"
#include "model/PictureObject.h"
#include "platform/core/ResourceLibrary.h"

namespace {

constexpr unsigned long kToolName = 4318;
constexpr unsigned long kIdleText = 4013;
constexpr unsigned long kPendingText = 4014;

// 1: the last left click selected touchedObject; 2: the last right click deselected it.
constexpr std::int32_t kSelected = 1;
constexpr std::int32_t kDeselected = 2;

}  // namespace

SelectTool::SelectTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : DrawingTool(canvas, objectList), searchCursor(*objectList), listGeneration_(objectList->generation()) {
    pointerHandle = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false);
}

SelectTool::~SelectTool() = default;

void SelectTool::activate() {
    drawGuides(canvas->keptPresSpace);
    canvas->lastPoint = IPoint(-1, -1);
    searchCursor.setToFirst();
    touchedObject = nullptr;
    listGeneration_ = objectList->generation();
}

IString SelectTool::toolName() const { return loadString(kToolName); }

bool SelectTool::button1Click(const IPoint& point) { return click(point, true); }

bool SelectTool::button2Click(const IPoint& point) { return click(point, false); }

// Example with A on top of B, both unselected, under the point. The first button-1 click selects A
// and sets state 1. A second click deselects A, searches below it and selects B. A button-2 click
// then only deselects B and returns state to 0.
bool SelectTool::click(const IPoint& point, bool selecting) {
    letGoOfReplacedPicture();
    const std::int32_t ownState = selecting ? kSelected : kDeselected;
    const std::int32_t otherState = selecting ? kDeselected : kSelected;
    // state equals otherState only when the previous click came from the other button.
    if (state == otherState) {
        // A click of the other button just acted on touchedObject: this one only takes that back.
        if (touchedObject) markTouched(selecting);
        touchedObject = nullptr;
        state = 0;
    } else {
        // The previous click of this button is taken back, and the search goes on below its object.
        if (touchedObject) {
            markTouched(!selecting);
            state = 0;
        }
        // The previous find left the cursor on touchedObject, so this search begins just below it.
        touchedObject = selecting ? findUnselectedAt(point) : findSelectedAt(point);
        if (touchedObject) {
            markTouched(selecting);
            state = ownState;
        }
    }
    trackPosition(point);
    return true;
}

// A double click counts as one more click of the same button and continues the walk down.
bool SelectTool::button1DoubleClick(const IPoint& point) { return button1Click(point); }

bool SelectTool::button2DoubleClick(const IPoint& point) { return button2Click(point); }

bool SelectTool::mouseMoved(const IPoint& point) {
    // The platform may send a move at the point of a click: only a real move makes the click final.
    if (point != lastMovePoint) {
        // Neither touchedObject nor its flag is touched here, so the last click stays as done, and
        // the next click starts again at the topmost object.
        if (state == kSelected || state == kDeselected) {
            searchCursor.setToFirst();
            touchedObject = nullptr;
            state = 0;
        }
        lastMovePoint = point;
    }
    trackPosition(point);
    return true;
}

IString SelectTool::statusText() const { return loadString(state == 0 ? kIdleText : kPendingText); }

PictureObject* SelectTool::findUnselectedAt(const IPoint& point) { return findAt(point, false); }

PictureObject* SelectTool::findSelectedAt(const IPoint& point) { return findAt(point, true); }

// Example with the cursor on the first object: setToPrevious makes it invalid, the loop wraps to
// the last (topmost) object, and the first object is tested last.
PictureObject* SelectTool::findAt(const IPoint& point, bool selected) {
    letGoOfReplacedPicture();
    // The search gives up and starts over at the first object.
    if (!searchCursor.isValid()) {
        searchCursor.setToFirst();
        return nullptr;
    }
    const PictureObject* const start = &objectList->elementAt(searchCursor);
    searchCursor.setToPrevious();
    for (;;) {
        if (!searchCursor.isValid()) searchCursor.setToLast();
        PictureObject& object = objectList->elementAt(searchCursor);
        if (object.isSelected() == selected && object.contains(point)) return &object;
        searchCursor.setToPrevious();
        // The break comes only after start has been tested, so each object is tested exactly once
        // and start is tested last.
        if (&object == start) break;
    }
    searchCursor.setToFirst();
    return nullptr;
}

void SelectTool::letGoOfReplacedPicture() {
    // Equal generations mean the list was not replaced since the last check, so the cursor and
    // touchedObject still hold.
    if (objectList->generation() == listGeneration_) return;
    searchCursor.setToFirst();
    touchedObject = nullptr;
    listGeneration_ = objectList->generation();
}

void SelectTool::markTouched(bool selected) {
    if (selected)
        touchedObject->select();
    else
        touchedObject->deselect();
    const IPresSpaceHandle hps = canvas->keptPresSpace;
    // Redrawing over the object shows it red when selected and in the default colour when
    // deselected.
    GpiSetColor(hps, selected ? CLR_RED : CLR_DEFAULT);
    touchedObject->draw(hps);
    GpiSetColor(hps, CLR_DEFAULT);
}
