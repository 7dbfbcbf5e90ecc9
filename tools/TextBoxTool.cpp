/*
 * Text-box tool: it creates TextBoxObject shapes, and the prompting base fills their label only if
 * the object is a TextBoxBase. Its status shows the box extent through extentStatusText using its
 * own format id.
 */
#include "tools/TextBoxTool.h"

#include "model/TextBoxObject.h"
#include "platform/core/ResourceLibrary.h"

namespace {

constexpr unsigned long kToolName = 4304;
constexpr unsigned long kExtentStatus = 4020;

}  // namespace

TextBoxTool::TextBoxTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : PromptingTwoPointTool(canvas, objectList) {}

IString TextBoxTool::toolName() const { return loadString(kToolName); }

std::unique_ptr<PictureObject> TextBoxTool::createObject() { return std::make_unique<TextBoxObject>(); }

IString TextBoxTool::statusText() const { return extentStatusText(kExtentStatus); }
