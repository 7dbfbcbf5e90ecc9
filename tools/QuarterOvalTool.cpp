/*
 * Quarter-oval tool: it creates a QuarterOval for each new shape, gets its name from the resource
 * library and reuses the shared oval status text.
 */
#include "tools/QuarterOvalTool.h"

#include "model/QuarterOval.h"
#include "platform/core/ResourceLibrary.h"

QuarterOvalTool::QuarterOvalTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : TwoPointTool(canvas, objectList) {}

IString QuarterOvalTool::toolName() const { return loadString(4310); }

std::unique_ptr<PictureObject> QuarterOvalTool::createObject() { return std::make_unique<QuarterOval>(); }

IString QuarterOvalTool::statusText() const { return ovalStatusText(); }
