#include "tools/PromptingTwoPointTool.h"

#include <utility>

#include "canvas/DrawingCanvas.h"
#include "model/TextBoxBase.h"
#include "tools/TextPrompter.h"

PromptingTwoPointTool::PromptingTwoPointTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : TwoPointTool(canvas, objectList) {}

bool PromptingTwoPointTool::button1Click(const IPoint& point) {
    const IPoint p = snapToRaster(point);
    const IPresSpaceHandle hps = frameStart();
    if (state == 0) {
        startRubberBand(p, hps);
        // The first corner is not reported; the next move is.
    } else if (state == 1) {
        // The drawings below remove the band at the box's second corner, so it must lie at p.
        catchUpRubberBand(p, hps);
        currentShape()->setSecondPoint(p);
        bool placed = false;
        TextPrompter* prompter = textPrompter();
        const std::optional<PositionedText> typed =
            prompter ? prompter->askTextAndPosition(canvas) : std::nullopt;
        auto* box = dynamic_cast<TextBoxBase*>(currentObject.get());
        if (typed && box) {
            drawInverted(hps);
            box->label() = *typed;
            currentObject->draw(hps);
            state = 0;
            appendCurrentObject();
            placed = true;
        } else {
            // Abandoned as by button 2. Its frame expects the guide lines where lastPoint says and
            // finishes at p itself, so they are put back first and not drawn again below.
            drawGuides(hps);
            button2Click(p);
        }
        if (!placed) return true;
        trackPosition(p);
    }
    canvas->lastPoint = p;
    drawGuides(hps);
    lastHandledPoint = p;
    return true;
}
