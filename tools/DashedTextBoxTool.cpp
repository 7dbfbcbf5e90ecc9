/*
 * Keeps TextBoxTool's handling and name, but each createObject call returns a TextBoxObject with
 * its dash length set to kDashLength.
 */
#include "tools/DashedTextBoxTool.h"

#include "model/TextBoxObject.h"

namespace {

// Picture units: 2 mm.
constexpr std::int32_t kDashLength = 20;

}  // namespace

DashedTextBoxTool::DashedTextBoxTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : TextBoxTool(canvas, objectList) {}

std::unique_ptr<PictureObject> DashedTextBoxTool::createObject() {
    auto box = std::make_unique<TextBoxObject>();
    box->setDashLength(kDashLength);
    return box;
}
