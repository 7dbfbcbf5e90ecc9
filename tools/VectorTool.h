#pragma once
// Places an arrow at one of LaTeX's vector slopes; the second point is snapped onto the nearest slope.
#include "tools/TwoPointTool.h"

class VectorTool : public TwoPointTool {
public:
    VectorTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
    // The idle hint, or the length of the vector under construction in centimetres.
    IString statusText() const override;
};
