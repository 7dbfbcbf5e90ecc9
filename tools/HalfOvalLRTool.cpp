/*
 * Gives TwoPointTool the left-right half oval's name, a new HalfOvalLR from each createObject
 * call, and the oval status text shared with OvalTool and HalfOvalTBTool.
 */
#include "tools/HalfOvalLRTool.h"

#include "model/HalfOvalLR.h"
#include "platform/core/ResourceLibrary.h"

HalfOvalLRTool::HalfOvalLRTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : TwoPointTool(canvas, objectList) {}

IString HalfOvalLRTool::toolName() const { return loadString(4308); }

std::unique_ptr<PictureObject> HalfOvalLRTool::createObject() { return std::make_unique<HalfOvalLR>(); }

IString HalfOvalLRTool::statusText() const { return ovalStatusText(); }
