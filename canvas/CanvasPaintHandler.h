#pragma once
// Paints the canvas outside the user-interface thread: every paint message becomes a request that a
// paint thread of its own carries out under drawingMutex. At most ThreadMax paint threads exist at
// once; the handler waits for a free place, except while its own thread holds drawingMutex (a paint
// thread could not finish then), when the request is put off until it gives the semaphore back, and
// while it serves another thread's request (that thread may hold drawingMutex as it waits), when the
// request takes a free place or, without one, is put off until the request served has ended.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/IRectangle.h"
#include "platform/core/PresSpace.h"
#include "platform/gui/PaintHandler.h"

class DrawingCanvas;
class PictureObject;
struct PaintRequest;

// Paint threads counted in and not yet counted out; read and written only under threadCountMutex.
extern std::int32_t paintThreadCount;

class CanvasPaintHandler : public PaintHandler {
public:
    // Always true: the area counts as painted although a paint thread draws it later.
    bool startPaintThread(IPaintEvent& event);
    // Waits for a free place, counts the thread in and starts it. User-interface thread. Without
    // waitForPlace it answers false, and starts nothing, when no place is free.
    // With parts, only those window pixels within updateRect are painted (paintParts).
    bool launchPaintThread(DrawingCanvas* canvas, const IRectangle& updateRect, std::vector<IRectangle> parts = {},
                           bool waitForPlace = true);
    // The body of a paint thread; deletes the request.
    void paintRegion(PaintRequest* request);
    // What a paint thread draws between removing the guide lines and drawing them again: the area
    // (window pixels) cleared to white, the raster dots and every object that meets the area, in
    // picture order. Without `withSelected` the selected objects are left out. The caller holds
    // drawingMutex. `stop`, when given, is asked before each object; once it answers true the paint
    // ends there, unfinished, and paintArea answers false.
    static bool paintArea(DrawingCanvas& canvas, IPresSpaceHandle hps, const IRectangle& devicePixels,
                          bool withSelected = true, const std::function<bool()>& stop = {});
    // paintArea for each of the parts (window pixels), each drawn within its own pixels only, so that
    // parts scattered over the page cost what lies under them, not what lies between them. The objects
    // under all parts are found in one pass over the picture.
    static bool paintParts(DrawingCanvas& canvas, IPresSpaceHandle hps, const std::vector<IRectangle>& parts,
                           bool withSelected = true, const std::function<bool()>& stop = {});
    // The objects each part's paint draws, in picture order; their sum counts how much the paint draws.
    // `underAll`, when given, counts the objects that meet the rectangle around all parts. Valid while
    // the caller holds drawingMutex.
    static std::vector<std::vector<PictureObject*>> objectsUnderParts(const DrawingCanvas& canvas,
                                                                      const std::vector<IRectangle>& parts,
                                                                      std::size_t* underAll = nullptr);
    // paintParts with objectsUnderParts' answer for the same parts, found under the same hold of
    // drawingMutex.
    static bool paintParts(DrawingCanvas& canvas, IPresSpaceHandle hps, const std::vector<IRectangle>& parts,
                           const std::vector<std::vector<PictureObject*>>& under, bool withSelected,
                           const std::function<bool()>& stop);
    // The picture units that window pixels show at the canvas's zoom: the objects meeting it are drawn.
    static IRectangle pictureAreaOf(const DrawingCanvas& canvas, const IRectangle& windowPixels);

protected:
    bool handlePaint(IPaintEvent& event) override { return startPaintThread(event); }
};
