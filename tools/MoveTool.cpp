/*
 * All of CopyTool's dragging, with moveOriginals set to 1 so the second click replaces the
 * sources.
 */
#include "tools/MoveTool.h"

#include "platform/core/ResourceLibrary.h"

namespace {
constexpr unsigned long kToolName = 4315;
}

MoveTool::MoveTool(DrawingCanvas* canvas, PictureObjectList* objectList) : CopyTool(canvas, objectList) {
    moveOriginals = 1;
}

IString MoveTool::toolName() const { return loadString(kToolName); }
