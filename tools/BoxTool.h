#pragma once
// Places a box frame with the two points as opposite corners.
#include "tools/TwoPointTool.h"

class BoxTool : public TwoPointTool {
public:
    BoxTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
    // The idle hint, or the width and height of the box under construction in centimetres.
    IString statusText() const override;
};
