/*
 * Gives TwoPointTool the disc tool's name, a new DiskObject from each createObject call, and the
 * diameter status text CircleTool also uses.
 */
#include "tools/DiskTool.h"

#include "model/DiskObject.h"
#include "platform/core/ResourceLibrary.h"

DiskTool::DiskTool(DrawingCanvas* canvas, PictureObjectList* objectList) : TwoPointTool(canvas, objectList) {}

IString DiskTool::toolName() const { return loadString(4306); }

std::unique_ptr<PictureObject> DiskTool::createObject() { return std::make_unique<DiskObject>(); }

IString DiskTool::statusText() const { return diameterStatusText(); }
