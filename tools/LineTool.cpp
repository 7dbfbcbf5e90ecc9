/*
 * Gives TwoPointTool the line tool's name, a new LineObject from each createObject call, and the
 * length status text from lineStatusText.
 */
#include "tools/LineTool.h"

#include "model/LineObject.h"
#include "platform/core/ResourceLibrary.h"

LineTool::LineTool(DrawingCanvas* canvas, PictureObjectList* objectList) : TwoPointTool(canvas, objectList) {}

IString LineTool::toolName() const { return loadString(4301); }

std::unique_ptr<PictureObject> LineTool::createObject() { return std::make_unique<LineObject>(); }

IString LineTool::statusText() const { return lineStatusText(); }
