#pragma once
// The page the picture is shown and edited on, and the owner of the picture while the program runs:
// the object list, the 24 tools of the palette, the zoom and its transform, the one presentation space
// every drawing on the canvas goes through, and the three named semaphores that keep the user-interface
// thread, the paint threads and the file and print threads apart.
//
// Lock order: ioMutex, then drawingMutex, then threadCountMutex.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/DosTypes.h"
#include "platform/core/IPoint.h"
#include "platform/core/IRectangle.h"
#include "platform/core/ISize.h"
#include "platform/core/PresSpace.h"
#include "platform/gui/IStaticText.h"
#include "tools/PaletteTools.h"

class CanvasPaintHandler;
class PictureObject;
class PictureObjectList;

class DrawingCanvas : public IStaticText {
public:
    static constexpr int toolCount = paletteToolCount;

    // currentToolIndex belongs to the main window; tools[*currentToolIndex] is the current tool.
    DrawingCanvas(IWindow* parent, IWindow* owner, std::int32_t* currentToolIndex);
    ~DrawingCanvas() override;

    // At most 1.0; callers pass values above 0.
    void setZoom(double value);
    // The zoom as 16.16 fixed point, truncated.
    FIXED fixedZoom() const;
    // Gives hps the picture font and the transform that scales picture units by the zoom.
    void updateTransform(const IPresSpaceHandle& hps);
    // Selects the font of the picture's texts, on the screen and on paper alike, so that texts and the
    // frames around them keep their proportions on both.
    static void selectTextFont(const IPresSpaceHandle& hps);
    // Sizes the canvas window to the page at the current zoom.
    void updateCanvasSize();
    // The largest zoom that shows the whole page in a view of this size. A view without width or
    // height keeps the zoom as it is.
    void zoomToFit(const ISize& viewSize);
    // Zoom, transform and size change together under drawingMutex; the view port lays itself out after.
    void applyZoom(double z);
    // applyZoom's work under drawingMutex, which the caller holds: the current tool takes off what it
    // shows at the old scale and shows it again at the new one.
    void changeZoom(double z);
    // Before a command changes the picture, its selection or the current tool: the current tool ends
    // what it could not carry on with. The caller holds drawingMutex.
    void interruptTool();
    // Takes the selected objects out of the picture and off the page. The caller holds drawingMutex.
    void deleteSelected();
    // Deselects every selected object and draws it black. The caller holds drawingMutex.
    void clearSelection();
    // Takes the selected objects off the page while they are still in the picture: the pixels they
    // covered are painted again without them, so that the objects and raster dots under them show as a
    // repaint would show them. The caller holds drawingMutex and has the guide lines off.
    void eraseSelected();
    // Shows the selected objects again where eraseSelected took them off, each in its place among the
    // others, as a repaint shows them.
    void restoreSelected();
    // Shows these objects, just selected, in their places among the others, as a repaint shows them.
    // The caller holds drawingMutex and has the guide lines off.
    void showSelected(const std::vector<PictureObject*>& objects);
    // Draws the current tool's guide lines through lastPoint in exclusive-or: the second call removes
    // them. Drawing over the guide lines in a plain mix must happen between two calls, or the removal
    // would leave coloured fragments where it crossed them.
    void toggleGuides();
    // Whether a command draws this many objects itself, in the user-interface thread, or has them
    // painted in a paint thread (windowRefresh).
    static bool drawsInline(std::size_t objects);
    // The objects a paint of these window pixels draws; counted up to one more than drawsInline takes.
    std::size_t objectsUnder(const IRectangle& windowPixels) const;

    // Gives back one level of drawingMutex. In the user-interface thread, once it holds the semaphore
    // no more, the paint requests put off while it held it start here.
    void releaseDrawingMutex();
    // Queues a paint request for startDeferredPaints, behind those put off before it.
    void deferPaint(CanvasPaintHandler* handler, const IRectangle& updateRect, std::vector<IRectangle> parts = {});
    // Starts the queued paint requests in their order. While the user-interface thread holds drawingMutex
    // they are put off until releaseDrawingMutex: a paint thread could not get it, and waiting for a free
    // paint place there could wait forever. While it serves another thread's request, those that find no
    // free place are put off until that request has ended.
    void startDeferredPaints();

    // The handler that paints the canvas; repaints of a few scattered parts are handed to it directly,
    // as one window update would take their bounding rectangle. Null: the window is updated instead.
    CanvasPaintHandler* paintHandler = nullptr;
    PaletteTools tools;
    std::int32_t* currentToolIndex;
    std::unique_ptr<PictureObjectList> objectList;
    IPresSpaceHandle keptPresSpace;
    // 1: no unsaved changes.
    std::int32_t pictureSaved = 1;
    // Goes up with every change of the picture (its objects, its paper) and when it is replaced. A save
    // notes it as it takes the picture, and the picture counts as saved afterwards only when it is the
    // same still; the question about unsaved changes notes it with its answer. Changed in the
    // user-interface thread once the change is made; read by any thread.
    std::atomic<std::uint64_t> changeCount{0};
    // Every command and tool that changes the picture calls this after the change.
    void markChanged() {
        ++changeCount;
        pictureSaved = 0;
    }
    // Where the tools' guide lines cross, picture units; x < 0: no guide lines.
    IPoint lastPoint;
    // Pixels per picture unit.
    double zoom = 1.0;
    HMTX drawingMutex = 0;
    HMTX threadCountMutex = 0;
    HIOLOCK ioMutex{};

private:
    // Repaints the pixels these objects cover, with or without the selected objects.
    void repaintUnder(const std::vector<PictureObject*>& objects, bool withSelected);
    std::vector<PictureObject*> selectedObjects() const;

    struct DeferredPaint {
        CanvasPaintHandler* handler;
        IRectangle updateRect;
        std::vector<IRectangle> parts;
    };
    // User-interface thread only.
    std::vector<DeferredPaint> deferredPaints_;
};
