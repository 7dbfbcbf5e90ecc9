#pragma once
// The copy tool that moves: the second click replaces the selected objects by their dragged clones,
// which stay selected.
#include "tools/CopyTool.h"

class MoveTool : public CopyTool {
public:
    MoveTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
};
