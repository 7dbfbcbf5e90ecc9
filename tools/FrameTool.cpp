/*
 * Keeps TextTool's handling and swaps in its own name and object: each createObject call returns a
 * new FramedText.
 */
#include "tools/FrameTool.h"

#include "model/FramedText.h"
#include "platform/core/ResourceLibrary.h"

namespace {

constexpr unsigned long kToolName = 4316;

}  // namespace

FrameTool::FrameTool(DrawingCanvas* canvas, PictureObjectList* objectList) : TextTool(canvas, objectList) {}

IString FrameTool::toolName() const { return loadString(kToolName); }

std::unique_ptr<PictureObject> FrameTool::createObject() { return std::make_unique<FramedText>(); }
