#pragma once
// The common behaviour of the tools that place an object with two clicks of button 1: the first click
// fixes the first point, the pointer drags an inverted rubber band of the object, the second click fixes
// the second point and hands the object to the picture. Button 2 abandons the object under construction.
//
// state 0: nothing under construction; state 1: currentObject is under construction and its rubber band
// is on the canvas.
#include <memory>

#include "tools/DrawingTool.h"

class TwoPointObject;

class TwoPointTool : public DrawingTool {
public:
    TwoPointTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    // Deselects every object. Any construction in progress stays and goes on when the tool is chosen again.
    void activate() override;
    // The concrete tools choose the kind; this one is a plain TwoPointObject.
    std::unique_ptr<PictureObject> createObject() override;
    bool button1Click(const IPoint& point) override;
    bool button2Click(const IPoint& point) override;
    // Counts as a click: starts an object in state 0, finishes it in state 1.
    bool button1DoubleClick(const IPoint& point) override;
    bool mouseMoved(const IPoint& point) override;
    // The band goes with the guide lines: a repaint takes it off before it paints and puts it back after,
    // so a repaint neither wipes it while the tool goes on inverting it nor leaves it twice.
    void drawOverlay(IPresSpaceHandle hps) override;

protected:
    // Whether currentObject's band is on the page.
    virtual bool bandShown() const;
    // currentObject seen as what this tool family builds; null when there is none.
    TwoPointObject* currentShape() const;
    // Draws currentObject with FM_INVERT and gives the presentation space its default mix back.
    void drawInverted(IPresSpaceHandle hps);
    // Hands currentObject to the picture and marks the picture modified.
    void appendCurrentObject();
    // Creates the object with both points at p and shows it as a rubber band: state 1.
    void startRubberBand(const IPoint& p, IPresSpaceHandle hps);
    // Takes the rubber band (drawn with FM_INVERT) to the second point p, as a pointer move there does.
    void moveRubberBand(const IPoint& p, IPresSpaceHandle hps);
    // Before a click finishes the band: moves are dropped while the canvas is busy, so the click may come
    // where no move has taken the band, and its image there would stay on the page.
    void catchUpRubberBand(const IPoint& p, IPresSpaceHandle hps);

    // Status texts of the concrete tools: the idle hint while nothing is under construction, otherwise
    // the object's size in centimetres (picture units are 0.1 mm).
    // The length from the first to the second point, with format 4021.
    IString lengthStatusText() const;
    // The horizontal, then the vertical distance of the two points, with a two-value format.
    IString extentStatusText(unsigned long formatId) const;
    // The diameter of a circle or disc, with format 4023.
    IString diameterStatusText() const;
    IString idleStatusText() const;
    // A line, vector or oval under construction that LaTeX could not draw is not placed: the second
    // click leaves the band where it is, and the status text says why.
    bool currentBeyondLatexReach() const;
    // The length status text, or the hint that the line is too long for LaTeX.
    IString lineStatusText() const;
    // The half sizes of an oval with format 4022, or the hint that it is too large for LaTeX.
    IString ovalStatusText() const;
};
