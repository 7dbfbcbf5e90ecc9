#pragma once
// Places a filled disc centred on the first point; the second point sets its size.
#include "tools/TwoPointTool.h"

class DiskTool : public TwoPointTool {
public:
    DiskTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
    // The idle hint, or the diameter of the disc under construction in centimetres.
    IString statusText() const override;
};
