#pragma once
// The box tool for dashed frames: the same box with a dash length of 2 mm.
#include "tools/BoxTool.h"

class DashedBoxTool : public BoxTool {
public:
    DashedBoxTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
};
