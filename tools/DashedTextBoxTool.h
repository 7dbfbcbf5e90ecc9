#pragma once
// The text-box tool whose boxes have a dashed frame.
#include "tools/TextBoxTool.h"

class DashedTextBoxTool : public TextBoxTool {
public:
    DashedTextBoxTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    std::unique_ptr<PictureObject> createObject() override;
};
