#pragma once
// The text tool for framed texts: the same dialog and placement, a framed text as the object.
#include "tools/TextTool.h"

class FrameTool : public TextTool {
public:
    FrameTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
};
