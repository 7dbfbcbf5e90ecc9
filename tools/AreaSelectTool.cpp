/*
 * Runs area selection. A first left click creates a box with both corners at the point, and each
 * move redraws it by exclusive-or as the second corner follows. A second left click erases the
 * box, fixes its corner and passes its bounding rectangle to selectIfInside for every list object.
 * state marks whether a box is open, and currentObject holds the box only while it is.
 */
#include "tools/AreaSelectTool.h"

#include "canvas/DrawingCanvas.h"
#include "model/Applicators.h"
#include "model/BoxObject.h"
#include "model/PictureObjectList.h"
#include "platform/core/ResourceLibrary.h"

namespace {

// String resource ids for loadString.
constexpr unsigned long kToolName = 4313;
constexpr unsigned long kFirstCornerText = 4015;
constexpr unsigned long kSecondCornerText = 4016;

// 1: a box is open and follows the pointer.
constexpr std::int32_t kBoxOpen = 1;

}  // namespace

AreaSelectTool::AreaSelectTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : DrawingTool(canvas, objectList) {}

void AreaSelectTool::activate() {
    drawGuides(canvas->keptPresSpace);
    canvas->lastPoint = IPoint(-1, -1);
    pointerHandle = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false);
}

IString AreaSelectTool::toolName() const { return loadString(kToolName); }

std::unique_ptr<PictureObject> AreaSelectTool::createObject() { return std::make_unique<BoxObject>(); }

bool AreaSelectTool::button1Click(const IPoint& point) {
    const IPresSpaceHandle hps = canvas->keptPresSpace;
    if (state != kBoxOpen) {
        currentObject = createObject();
        // Both corners start at the click, so the first box drawn has no size.
        static_cast<TwoPointObject&>(*currentObject).setPoints(point, point);
        state = kBoxOpen;
        drawBox(hps);
    } else {
        // The box is taken off where it was last drawn, which is not the click's point when the last
        // move never reached the tool.
        drawBox(hps);
        static_cast<TwoPointObject&>(*currentObject).setSecondPoint(point);
        state = 0;
        std::vector<PictureObject*> newlySelected;
        // selectIfInside fills newlySelected through the pointer in SelectionArea, so it must
        // outlive this call.
        objectList->allElementsDo(selectIfInside, SelectionArea{currentObject->boundingRect(), &newlySelected});
        // Drawn red on top they would cover the unselected objects lying over them.
        canvas->toggleGuides();
        canvas->showSelected(newlySelected);
        canvas->toggleGuides();
        // Dropped only after boundingRect was read for the selection.
        currentObject.reset();
    }
    trackPosition(point);
    return true;
}

bool AreaSelectTool::button2Click(const IPoint& point) {
    // With no box open a right click changes nothing but the tracked position.
    if (state == kBoxOpen) {
        state = 0;
        drawBox(canvas->keptPresSpace);
        currentObject.reset();
    }
    trackPosition(point);
    return true;
}

// A fast second click arrives as a double click and must still close or open the box.
bool AreaSelectTool::button1DoubleClick(const IPoint& point) { return button1Click(point); }

bool AreaSelectTool::mouseMoved(const IPoint& point) {
    if (state == kBoxOpen) {
        const IPresSpaceHandle hps = canvas->keptPresSpace;
        // Erase at the old corner before moving it, then draw at the new one, keeping the
        // exclusive-or pair.
        drawBox(hps);
        static_cast<TwoPointObject&>(*currentObject).setSecondPoint(point);
        drawBox(hps);
    }
    trackPosition(point);
    return true;
}

IString AreaSelectTool::statusText() const {
    return loadString(state == kBoxOpen ? kSecondCornerText : kFirstCornerText);
}

void AreaSelectTool::drawOverlay(IPresSpaceHandle hps) {
    DrawingTool::drawOverlay(hps);
    // drawBox dereferences currentObject, hence the null check.
    if (state == kBoxOpen && currentObject) drawBox(hps);
}

void AreaSelectTool::drawBox(IPresSpaceHandle hps) {
    GpiSetMix(hps, FM_XOR);
    GpiSetColor(hps, CLR_BROWN);
    currentObject->draw(hps);
    GpiSetColor(hps, CLR_DEFAULT);
    GpiSetMix(hps, FM_DEFAULT);
}
