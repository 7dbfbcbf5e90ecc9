#pragma once
// Places an oval centred on the first point; the second point gives half its width and height.
#include "tools/TwoPointTool.h"

class OvalTool : public TwoPointTool {
public:
    OvalTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
    // The idle hint, or the distances from the centre to the pointer in centimetres.
    IString statusText() const override;
};
