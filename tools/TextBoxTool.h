#pragma once
// Draws a box like the box tool and asks for its text and the text's position at the second corner.
#include "tools/PromptingTwoPointTool.h"

class TextBoxTool : public PromptingTwoPointTool {
public:
    TextBoxTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
    // The idle hint, or the width and height of the box under construction in centimetres.
    IString statusText() const override;
};
