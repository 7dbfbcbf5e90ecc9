/*
 * Gives TwoPointTool the top-bottom half oval's name, a new HalfOvalTB from each createObject
 * call, and the oval status text shared with OvalTool and HalfOvalLRTool.
 */
#include "tools/HalfOvalTBTool.h"

#include "model/HalfOvalTB.h"
#include "platform/core/ResourceLibrary.h"

HalfOvalTBTool::HalfOvalTBTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : TwoPointTool(canvas, objectList) {}

IString HalfOvalTBTool::toolName() const { return loadString(4309); }

std::unique_ptr<PictureObject> HalfOvalTBTool::createObject() { return std::make_unique<HalfOvalTB>(); }

IString HalfOvalTBTool::statusText() const { return ovalStatusText(); }
