/*
 * Gives TwoPointTool the circle tool's name, a new CircleObject from each createObject call, and
 * the diameter status text it shares with DiskTool.
 */
#include "tools/CircleTool.h"

#include "model/CircleObject.h"
#include "platform/core/ResourceLibrary.h"

CircleTool::CircleTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : TwoPointTool(canvas, objectList) {}

IString CircleTool::toolName() const { return loadString(4305); }

std::unique_ptr<PictureObject> CircleTool::createObject() { return std::make_unique<CircleObject>(); }

IString CircleTool::statusText() const { return diameterStatusText(); }
