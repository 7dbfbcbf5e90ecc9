/*
 * Fills in the box tool's parts for TwoPointTool: its name, a new BoxObject from each createObject
 * call, and the extent status text.
 */
#include "tools/BoxTool.h"

#include "model/BoxObject.h"
#include "platform/core/ResourceLibrary.h"

BoxTool::BoxTool(DrawingCanvas* canvas, PictureObjectList* objectList) : TwoPointTool(canvas, objectList) {}

IString BoxTool::toolName() const { return loadString(4303); }

std::unique_ptr<PictureObject> BoxTool::createObject() { return std::make_unique<BoxObject>(); }

IString BoxTool::statusText() const { return extentStatusText(4020); }
