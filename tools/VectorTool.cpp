/*
 * Supplies VectorObject as the kind that the two-click handling builds, a name from resource 4302,
 * and the line status text with its beyond-reach hint.
 */
#include "tools/VectorTool.h"

#include "model/VectorObject.h"
#include "platform/core/ResourceLibrary.h"

VectorTool::VectorTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : TwoPointTool(canvas, objectList) {}

IString VectorTool::toolName() const { return loadString(4302); }

std::unique_ptr<PictureObject> VectorTool::createObject() { return std::make_unique<VectorObject>(); }

IString VectorTool::statusText() const { return lineStatusText(); }
