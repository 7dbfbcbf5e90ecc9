#pragma once
// Chains lines: every further click ends the open line (at its slope-snapped end) and starts the next one
// there, until button 2 drops the open line. The lines closed before stay in the picture.
//
// state 1: currentObject is the open line, drawn as a rubber band from segmentEnd.
#include "tools/LineTool.h"

class PolylineTool : public LineTool {
public:
    PolylineTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    bool button1Click(const IPoint& point) override;

    // Where the line closed last ended, picture units: the next line starts there.
    IPoint segmentEnd{0, 0};
};
