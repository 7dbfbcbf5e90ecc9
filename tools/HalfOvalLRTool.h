#pragma once
// Places the left or right half of an oval, on the side the pointer is dragged to.
#include "tools/TwoPointTool.h"

class HalfOvalLRTool : public TwoPointTool {
public:
    HalfOvalLRTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
    // The idle hint, or the distances from the centre to the pointer in centimetres.
    IString statusText() const override;
};
