/*
 * Reuses BoxTool's clicks and status text and changes only the object, a BoxObject with its dash
 * length set.
 */
#include "tools/DashedBoxTool.h"

#include "model/BoxObject.h"
#include "platform/core/ResourceLibrary.h"

namespace {

// Picture units (0.1 mm).
constexpr std::int32_t kDashLength = 20;

}  // namespace

DashedBoxTool::DashedBoxTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : BoxTool(canvas, objectList) {}

IString DashedBoxTool::toolName() const { return loadString(4303); }

std::unique_ptr<PictureObject> DashedBoxTool::createObject() {
    auto box = std::make_unique<BoxObject>();
    // 20 units of 0.1 mm give the 2 mm dash.
    box->setDashLength(kDashLength);
    return box;
}
