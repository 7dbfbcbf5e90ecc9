#pragma once
// The base of the canvas's mouse tools. It owns the plumbing every tool shares: raster snapping, the
// guide lines through the canvas's lastPoint, the reports of position and status text to the main
// window, and the frame that each point handler of the drawing tools runs around its own work.
//
// A plain DrawingTool handles no mouse message (every handler answers false); it stands at the palette
// positions whose buttons are commands rather than tools.
#include <cstdint>
#include <memory>

#include "platform/core/IPoint.h"
#include "platform/core/IString.h"
#include "platform/core/PresSpace.h"
#include "platform/gui/IPointerHandle.h"

class DrawingCanvas;
class PictureObject;
class PictureObjectList;

class DrawingTool {
public:
    DrawingTool(DrawingCanvas* canvas, PictureObjectList* objectList);
    DrawingTool(const DrawingTool&) = delete;
    DrawingTool& operator=(const DrawingTool&) = delete;

    // The slot order below is part of the tools' contract: activate comes first, statusText last.
    // Called when the tool becomes current; it keeps any construction in progress.
    virtual void activate();
    virtual IString toolName() const;
    // Exclusive-or drawing: a second call with the same lastPoint removes what the first drew.
    virtual void drawGuides(IPresSpaceHandle hps);
    virtual void reservedHook1();
    virtual void reservedHook2();
    // A copy of pointerHandle; the caller drops it after showing it.
    virtual IPointerHandle mousePointer() const;
    virtual std::unique_ptr<PictureObject> createObject();
    // Points are picture units, never negative. True: the tool handled the message.
    virtual bool button1Click(const IPoint& point);
    virtual bool button2Click(const IPoint& point);
    virtual bool button1DoubleClick(const IPoint& point);
    virtual bool button2DoubleClick(const IPoint& point);
    virtual bool button1Down(const IPoint& point);
    virtual bool button2Down(const IPoint& point);
    virtual bool button1Up(const IPoint& point);
    virtual bool button2Up(const IPoint& point);
    virtual bool mouseMoved(const IPoint& point);
    // Reports the point (unless it is the first of the run or unchanged) and the status text (unless
    // unchanged) to the status event target.
    virtual void trackPosition(const IPoint& point);
    virtual IString statusText() const;
    virtual ~DrawingTool();

    // What the tool shows over the picture, kept right by the canvas and its paints. The caller holds
    // drawingMutex.
    // Exclusive-or drawing of all the tool shows over the picture: the guide lines and whatever it
    // drags. A paint takes it off before it paints and puts it back after, so that it outlives paints.
    virtual void drawOverlay(IPresSpaceHandle hps);
    // True while the selected objects are off the page because the tool drags them: paints leave them
    // out as well.
    virtual bool hidesSelected() const;
    // Around a change of the zoom: what the tool shows at the old scale comes off before, and goes on
    // again at the new scale after.
    virtual void zoomChanging(IPresSpaceHandle hps);
    virtual void zoomChanged(IPresSpaceHandle hps);
    // A command is about to change the picture, its selection or the current tool: a construction the
    // tool could not carry on with afterwards ends here and leaves the page. The guide lines are off.
    virtual void interrupt();

    // With snapping on, each coordinate goes up to the next raster multiple (toward zero for negatives).
    IPoint snapToRaster(const IPoint& point) const;

    DrawingCanvas* canvas;
    // 0: nothing under construction; what other values mean belongs to each tool family.
    std::int32_t state = 0;
    // The object being built, the tool's until it is handed to the picture.
    std::unique_ptr<PictureObject> currentObject;
    PictureObjectList* objectList;
    IPointerHandle pointerHandle;
    // (-2, -2) equals no pointer position, which is never negative.
    IPoint lastHandledPoint{-2, -2};

    // Shared by all tools for the whole run; user-interface thread only. (-1, -1): nothing reported yet.
    static IPoint lastTrackedPoint;
    // The posted status text event carries this object's address.
    static IString lastStatusText;

protected:
    enum class Repeats { handle, skip };

    // The point handler frame: snaps the point, optionally ignores a repeat of the last handled point,
    // removes the guide lines, runs work(p, hps) (which leaves colour and mix at their defaults), moves
    // the guide lines to p, remembers and reports p, and answers true.
    template <typename Work>
    bool handlePoint(const IPoint& received, Repeats repeats, Work&& work);
    // The two halves of the frame, for handlers that differ from it: frameStart removes the guide lines
    // and gives the canvas's presentation space; frameEnd finishes at p and answers true.
    IPresSpaceHandle frameStart();
    bool frameEnd(const IPoint& p);
};

template <typename Work>
bool DrawingTool::handlePoint(const IPoint& received, Repeats repeats, Work&& work) {
    const IPoint p = snapToRaster(received);
    if (repeats == Repeats::skip && p == lastHandledPoint) return true;
    const IPresSpaceHandle hps = frameStart();
    work(p, hps);
    return frameEnd(p);
}
