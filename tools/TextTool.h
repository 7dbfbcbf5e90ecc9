#pragma once
// Places a text at the clicked point: the text dialog asks for it, and OK puts a new text object there. The
// tool keeps no state between clicks; the object is the picture's once it is appended.
#include "tools/DrawingTool.h"

class TextTool : public DrawingTool {
public:
    TextTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    void activate() override;
    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
    // Runs the text dialog while the caller holds drawingMutex; a cancelled dialog places nothing.
    bool button1Click(const IPoint& point) override;
    // Opens the dialog as a click does.
    bool button1DoubleClick(const IPoint& point) override;
    // Every move is followed, repeats included: this tool keeps no last handled point.
    bool mouseMoved(const IPoint& point) override;
    IString statusText() const override;
};
