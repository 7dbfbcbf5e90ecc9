/*
 * A click snaps the point and asks the installed prompter for a text. On OK it appends a
 * TextObject anchored at that point. Moves only snap, report the position and redraw the guides.
 * Each handler draws into the presentation space returned by frameStart.
 */
#include "tools/TextTool.h"

#include <utility>

#include "canvas/DrawingCanvas.h"
#include "model/PictureObjectList.h"
#include "model/TextObject.h"
#include "platform/core/ResourceLibrary.h"
#include "tools/TextPrompter.h"

namespace {

constexpr unsigned long kToolName = 4312;
constexpr unsigned long kHint = 4019;

}  // namespace

TextTool::TextTool(DrawingCanvas* canvas, PictureObjectList* objectList) : DrawingTool(canvas, objectList) {}

// Clears the canvas selection whenever the tool becomes current.
void TextTool::activate() { canvas->clearSelection(); }

IString TextTool::toolName() const { return loadString(kToolName); }

std::unique_ptr<PictureObject> TextTool::createObject() { return std::make_unique<TextObject>(); }

bool TextTool::button1Click(const IPoint& point) {
    const IPoint p = snapToRaster(point);
    const IPresSpaceHandle hps = frameStart();
    TextPrompter* prompter = textPrompter();
    // With no prompter installed, or after Cancel, typed is empty. Nothing is created then, but
    // the guides are still redrawn below.
    if (const std::optional<IString> typed = prompter ? prompter->askText(canvas) : std::nullopt) {
        currentObject = createObject();
        auto* text = dynamic_cast<TextObject*>(currentObject.get());
        // Every text tool makes a text; anything else has no anchor or label to fill.
        if (text) {
            text->placeAt(p);
            text->label().setText(*typed);
            currentObject->draw(hps);
            // The list owns the text from here on, which leaves currentObject empty.
            objectList->addAsLast(std::move(currentObject));
            canvas->markChanged();
        }
        // If createObject did not give a TextObject, this reset destroys that object unplaced.
        currentObject = nullptr;
    }
    // Unlike the other handlers this one neither remembers nor reports the point.
    canvas->lastPoint = p;
    // The guides come back at p after the dialog.
    drawGuides(hps);
    return true;
}

bool TextTool::button1DoubleClick(const IPoint& point) {
    // The click's own result is ignored; the handler always reports handled.
    button1Click(point);
    return true;
}

bool TextTool::mouseMoved(const IPoint& point) {
    const IPoint p = snapToRaster(point);
    // The position is reported before the frame is started and the guides are drawn.
    trackPosition(p);
    const IPresSpaceHandle hps = frameStart();
    canvas->lastPoint = p;
    drawGuides(hps);
    return true;
}

IString TextTool::statusText() const { return loadString(kHint); }
