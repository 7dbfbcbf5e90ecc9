#include "tools/PolylineTool.h"

#include <utility>

#include "canvas/DrawingCanvas.h"
#include "model/PictureObjectList.h"
#include "model/TwoPointObject.h"
#include "platform/core/ResourceLibrary.h"

namespace {

constexpr unsigned long kToolName = 4319;

}  // namespace

PolylineTool::PolylineTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : LineTool(canvas, objectList) {}

IString PolylineTool::toolName() const { return loadString(kToolName); }

bool PolylineTool::button1Click(const IPoint& point) {
    return handlePoint(point, Repeats::handle, [this](const IPoint& p, IPresSpaceHandle hps) {
        if (state == 0) {
            startRubberBand(p, hps);
        } else if (state == 1) {
            catchUpRubberBand(p, hps);
            TwoPointObject* line = currentShape();
            line->setSecondPoint(p);
            if (currentBeyondLatexReach()) return;
            segmentEnd = line->secondPoint();
            // Drawn over its rubber band, which need not be removed first.
            currentObject->draw(hps);
            objectList->addAsLast(std::move(currentObject));
            // The same kind as the first line of the chain, which was a two-point object.
            currentObject = createObject();
            currentShape()->setPoints(segmentEnd, p);
            drawInverted(hps);
            canvas->markChanged();
        }
    });
}
