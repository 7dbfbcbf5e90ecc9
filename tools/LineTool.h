#pragma once
// Places a line at one of LaTeX's slopes; the second point is snapped onto the nearest slope.
#include "tools/TwoPointTool.h"

class LineTool : public TwoPointTool {
public:
    LineTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
    // The idle hint, or the length of the line under construction in centimetres.
    IString statusText() const override;
};
