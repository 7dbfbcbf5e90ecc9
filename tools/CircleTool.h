#pragma once
// Places a circle centred on the first point; the second point sets its size.
#include "tools/TwoPointTool.h"

class CircleTool : public TwoPointTool {
public:
    CircleTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
    // The idle hint, or the diameter of the circle under construction in centimetres.
    IString statusText() const override;
};
