#pragma once
// Places a quadratic Bezier curve with three clicks of button 1: start point, end point, control point.
// Between the clicks the curve follows the pointer as an inverted rubber band; button 2 abandons it.
// The finished curve's point count is the length of its control polygon.
//
// state 0: nothing under construction; 1: the end point follows the pointer; 2: the control point does.
#include "tools/TwoPointTool.h"

class BezierCurve;

class BezierTool : public TwoPointTool {
public:
    BezierTool(DrawingCanvas* canvas, PictureObjectList* objectList);

    IString toolName() const override;
    std::unique_ptr<PictureObject> createObject() override;
    bool button1Click(const IPoint& point) override;
    bool button2Click(const IPoint& point) override;
    bool mouseMoved(const IPoint& point) override;
    // The hint for the next click.
    IString statusText() const override;

protected:
    bool bandShown() const override;

private:
    BezierCurve* currentCurve() const;
    // Moves the rubber band's free point to p: the end point in state 1, the control point in state 2.
    void moveBandPoint(const IPoint& p, IPresSpaceHandle hps);
};
