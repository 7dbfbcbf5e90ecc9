#pragma once
// A two-point tool that asks for the object's text and its position when the second point is clicked: OK
// hands the finished object to the picture, Cancel abandons it as button 2 does. Moves, button 2 and double
// clicks behave as in every two-point tool.
#include "tools/TwoPointTool.h"

class PromptingTwoPointTool : public TwoPointTool {
public:
    PromptingTwoPointTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    // Runs the text-position dialog while the caller holds drawingMutex.
    bool button1Click(const IPoint& point) override;
};
