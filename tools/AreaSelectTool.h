#pragma once
// Selects every object that lies inside a rubber box: a left click opens the box, which then follows
// the pointer, and a second left click selects what lies inside it; a right click drops the box. The
// box is the tool's own object and never enters the picture; nothing is deselected.
#include "tools/DrawingTool.h"

class AreaSelectTool : public DrawingTool {
public:
    AreaSelectTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    // Removes the previous tool's guide lines and shows the arrow; an open box stays open.
    void activate() override;
    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
    bool button1Click(const IPoint& point) override;
    bool button2Click(const IPoint& point) override;
    bool button1DoubleClick(const IPoint& point) override;
    bool mouseMoved(const IPoint& point) override;
    IString statusText() const override;
    // The open box goes with the guide lines: a repaint takes it off before it paints and puts it back.
    void drawOverlay(IPresSpaceHandle hps) override;

private:
    // Exclusive-or in brown: drawing the box twice at one place leaves the canvas as it was.
    void drawBox(IPresSpaceHandle hps);
};
