/*
 * Gives TwoPointTool the oval tool's name, a new OvalObject from each createObject call, and the
 * oval status text shared with both half-oval tools.
 */
#include "tools/OvalTool.h"

#include "model/OvalObject.h"
#include "platform/core/ResourceLibrary.h"

OvalTool::OvalTool(DrawingCanvas* canvas, PictureObjectList* objectList) : TwoPointTool(canvas, objectList) {}

IString OvalTool::toolName() const { return loadString(4307); }

std::unique_ptr<PictureObject> OvalTool::createObject() { return std::make_unique<OvalObject>(); }

IString OvalTool::statusText() const { return ovalStatusText(); }
