#include "canvas/DrawingCanvas.h"

#include <algorithm>
#include <utility>

#include "canvas/CanvasPaintHandler.h"
#include "canvas/DrawingViewPort.h"
#include "model/Applicators.h"
#include "model/PictureObjectList.h"
#include "picfile/Settings.h"
#include "platform/core/DosProcess.h"
#include "platform/core/DosSemaphores.h"
#include "platform/core/Int32Math.h"
#include "platform/core/UiThread.h"
#include "platform/gui/IFont.h"
#include "tools/DrawingTool.h"
#include "tools/PaletteTools.h"

namespace {

constexpr unsigned long kCanvasId = 5005;
constexpr std::size_t kExpectedObjects = 100;
// The most objects a command draws in the user-interface thread. Beyond it the page is painted again in
// a paint thread, beside the window, which goes on answering meanwhile: a picture of 100,000 objects
// takes a good part of a second to draw.
constexpr std::size_t kMaxObjectsDrawnInline = 5000;

IString semaphoreNameFor(const char* prefix) {
    return IString(prefix) + IString::fromInt(currentProcessId());
}

// Products and quotients with the zoom are taken in extended precision and truncated: the double
// nearest 0.6 lies just below it, so 2100 x 0.6 gives 1259.
std::int32_t timesZoom(std::int32_t units, double zoom) {
    return truncToInt32(static_cast<long double>(units) * static_cast<long double>(zoom));
}

}  // namespace

DrawingCanvas::DrawingCanvas(IWindow* parent, IWindow* owner, std::int32_t* currentToolIndex)
    : IStaticText(kCanvasId, parent, owner, IRectangle()), currentToolIndex(currentToolIndex) {
    keptPresSpace = IPresSpaceHandle();
    lastPoint = IPoint(0, 0);
    // Results not examined: a canvas without its semaphores still draws, it only loses the exclusion.
    DosCreateMutexSem(semaphoreNameFor("\\sem32\\drawing."), &drawingMutex, 0, false);
    DosCreateMutexSem(semaphoreNameFor("\\sem32\\threadcount."), &threadCountMutex, 0, false);
    DosCreateIoLock(semaphoreNameFor("\\sem32\\io."), &ioMutex);
    zoom = 1.0;
    objectList = std::make_unique<PictureObjectList>(kExpectedObjects);
    keptPresSpace = presSpace();

    tools = createPaletteTools(this, objectList.get());
    tools[*currentToolIndex]->activate();
    lastPoint = IPoint(-1, -1);
    setAutoDeleteObject();
}

DrawingCanvas::~DrawingCanvas() {
    // Paint threads still counted in would draw through this canvas after it is gone: wait until the
    // last has counted itself out, then until it has given drawingMutex back.
    if (!currentThreadHolds(drawingMutex)) {
        for (;;) {
            DosRequestMutexSem(threadCountMutex, SEM_INDEFINITE_WAIT);
            const std::int32_t running = paintThreadCount;
            DosReleaseMutexSem(threadCountMutex);
            if (running <= 0) break;
            DosSleep(1);
        }
        DosRequestMutexSem(drawingMutex, SEM_INDEFINITE_WAIT);
        DosReleaseMutexSem(drawingMutex);
    }
    cancelWhenNoRequestServed(this);
    // The tools hold cursors on the picture and clones of its objects: they go first.
    for (auto& tool : tools) tool.reset();
    objectList.reset();
    releasePresSpace(keptPresSpace);
    DosCloseMutexSem(drawingMutex);
    DosCloseMutexSem(threadCountMutex);
    DosCloseIoLock(ioMutex);
}

void DrawingCanvas::setZoom(double value) { zoom = value > 1.0 ? 1.0 : value; }

FIXED DrawingCanvas::fixedZoom() const {
    const long double z = zoom;
    const std::int32_t whole = truncToInt32(z);
    const std::int32_t fraction = truncToInt32((z - whole) * 65536.0L);
    return static_cast<FIXED>((static_cast<std::uint32_t>(whole & 0xFFFF) << 16) |
                              static_cast<std::uint32_t>(fraction & 0xFFFF));
}

void DrawingCanvas::selectTextFont(const IPresSpaceHandle& hps) {
    // An outline font: texts scale with the transform, so they keep their size on the page.
    IFont("Times New Roman", 23, false, true).beginUsingFont(hps);
}

void DrawingCanvas::updateTransform(const IPresSpaceHandle& hps) {
    selectTextFont(hps);
    const FIXED s = fixedZoom();
    const FIXED scale[2] = {s, s};
    const IPoint centre(0, 0);
    MATRIXLF matrix;
    GpiScale(hps, &matrix, TRANSFORM_REPLACE, scale, &centre);
    GpiSetModelTransformMatrix(hps, 9, &matrix, TRANSFORM_REPLACE);
}

void DrawingCanvas::updateCanvasSize() {
    const std::int32_t width = landscape ? paperHeight : paperWidth;
    const std::int32_t height = landscape ? paperWidth : paperHeight;
    windowSizeTo(ISize(timesZoom(width, zoom), timesZoom(height, zoom)));
}

void DrawingCanvas::zoomToFit(const ISize& viewSize) {
    const long double w = landscape ? paperHeight : paperWidth;
    const long double h = landscape ? paperWidth : paperHeight;
    const long double rx = viewSize.width() / w;
    const long double ry = viewSize.height() / h;
    const long double z = ry > rx ? rx : ry;
    // A view of no width or height (a minimised frame) would give zoom 0, and pixels are divided by
    // the zoom everywhere; such a view keeps the zoom it has.
    if (!(z > 0)) return;
    applyZoom(static_cast<double>(z));
}

void DrawingCanvas::applyZoom(double z) {
    // The thread whose request is being served may hold drawingMutex: the zoom changes after it.
    if (isServingRequest()) {
        runWhenNoRequestServed(this, [this, z] { applyZoom(z); });
        return;
    }
    DosRequestMutexSem(drawingMutex, SEM_INDEFINITE_WAIT);
    changeZoom(z);
    releaseDrawingMutex();
    if (auto* viewPort = dynamic_cast<DrawingViewPort*>(windowOwner())) viewPort->relayout();
}

void DrawingCanvas::changeZoom(double z) {
    DrawingTool* tool = tools[static_cast<std::size_t>(*currentToolIndex)].get();
    // Whatever the tool drags is an image at the old scale: the page is painted again at the new one,
    // and that image would go on moving over it.
    if (tool) tool->zoomChanging(keptPresSpace);
    setZoom(z);
    updateTransform(keptPresSpace);
    updateCanvasSize();
    if (tool) tool->zoomChanged(keptPresSpace);
}

void DrawingCanvas::interruptTool() {
    DrawingTool* tool = tools[static_cast<std::size_t>(*currentToolIndex)].get();
    if (!tool) return;
    // The tool may paint parts of the page again, which would break up guide lines left on.
    toggleGuides();
    tool->interrupt();
    toggleGuides();
}

void DrawingCanvas::deleteSelected() {
    // A drag of the selected objects would go on with objects no longer in the picture.
    interruptTool();
    // Painted white, the objects would take with them every pixel of the objects and raster dots they
    // cross: what lies under them is painted again instead.
    toggleGuides();
    eraseSelected();
    toggleGuides();
    objectList->removeAllMatching(objectIsSelected);
    tools[static_cast<std::size_t>(*currentToolIndex)]->activate();
    markChanged();
}

void DrawingCanvas::clearSelection() {
    PictureObjectList& list = *objectList;
    PictureObjectList::Cursor cursor(list);
    bool guidesOff = false;
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
        PictureObject& object = list.elementAt(cursor);
        if (!object.isSelected()) continue;
        // The tools call this when they become current, with the previous tool's guide lines shown.
        if (!guidesOff) toggleGuides();
        guidesOff = true;
        object.deselect();
        GpiSetColor(keptPresSpace, CLR_BLACK);
        object.draw(keptPresSpace);
        GpiSetColor(keptPresSpace, CLR_DEFAULT);
    }
    if (guidesOff) toggleGuides();
}

void DrawingCanvas::eraseSelected() { repaintUnder(selectedObjects(), false); }

void DrawingCanvas::restoreSelected() { repaintUnder(selectedObjects(), true); }

void DrawingCanvas::showSelected(const std::vector<PictureObject*>& objects) { repaintUnder(objects, true); }

std::vector<PictureObject*> DrawingCanvas::selectedObjects() const {
    std::vector<PictureObject*> selected;
    PictureObjectList::Cursor cursor(*objectList);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        if (objectList->elementAt(cursor).isSelected()) selected.push_back(&objectList->elementAt(cursor));
    return selected;
}

void DrawingCanvas::repaintUnder(const std::vector<PictureObject*>& objects, bool withSelected) {
    const IPresSpaceHandle hps = keptPresSpace;
    const ISize size = windowSize();
    const IRectangle window(0, 0, size.width(), size.height());
    // Many objects cover much of the page: the whole window is painted again instead.
    if (objects.size() > kMaxObjectsDrawnInline) {
        if (drawsInline(objectsUnder(window)))
            CanvasPaintHandler::paintArea(*this, hps, window, withSelected);
        else
            windowRefresh(window);
        return;
    }
    // The pixels of each object on their own: a few objects far apart would otherwise have the whole
    // page between them painted again. Drawn only to learn which pixels they cover; the repaint below
    // paints all of them.
    std::vector<IRectangle> parts;
    GpiSetColor(hps, withSelected ? CLR_RED : CLR_WHITE);
    for (PictureObject* object : objects) {
        GpiResetBoundaryData(hps);
        object->draw(hps);
        IRectangle covered;
        if (!GpiQueryBoundaryData(hps, &covered)) continue;
        // Nothing beyond the window has pixels to mend.
        const IRectangle part(std::max(covered.minX(), 0), std::max(covered.minY(), 0),
                              std::min(covered.maxX(), size.width()), std::min(covered.maxY(), size.height()));
        if (!part.isEmpty()) parts.push_back(part);
    }
    GpiSetColor(hps, CLR_DEFAULT);
    if (parts.empty()) return;
    IRectangle bounds = parts.front();
    for (const IRectangle& part : parts)
        bounds = IRectangle(std::min(bounds.minX(), part.minX()), std::min(bounds.minY(), part.minY()),
                            std::max(bounds.maxX(), part.maxX()), std::max(bounds.maxY(), part.maxY()));
    std::size_t underBounds = 0;
    const auto under = CanvasPaintHandler::objectsUnderParts(*this, parts, &underBounds);
    std::size_t drawn = 0;
    for (const auto& objects : under) drawn += objects.size();
    // Parts crowded among many objects would draw more than the rectangle around them all.
    if (drawn > underBounds) {
        if (drawsInline(underBounds))
            CanvasPaintHandler::paintArea(*this, hps, bounds, withSelected);
        else
            windowRefresh(bounds);
    } else if (drawsInline(drawn)) {
        CanvasPaintHandler::paintParts(*this, hps, parts, under, withSelected, {});
    } else if (paintHandler) {
        // Started once this thread gives drawingMutex back.
        deferPaint(paintHandler, bounds, std::move(parts));
        startDeferredPaints();
    } else {
        windowRefresh(bounds);
    }
}

bool DrawingCanvas::drawsInline(std::size_t objects) { return objects <= kMaxObjectsDrawnInline; }

std::size_t DrawingCanvas::objectsUnder(const IRectangle& windowPixels) const {
    const IRectangle area = CanvasPaintHandler::pictureAreaOf(*this, windowPixels);
    // Counted while they lie outside; the count stops early once it is too many to draw inline.
    std::size_t inside = 0;
    PictureObjectList::Cursor cursor(*objectList);
    for (cursor.setToFirst(); cursor.isValid() && drawsInline(inside); cursor.setToNext())
        if (objectList->elementAt(cursor).intersects(area)) ++inside;
    return inside;
}

void DrawingCanvas::toggleGuides() {
    if (DrawingTool* tool = tools[static_cast<std::size_t>(*currentToolIndex)].get())
        tool->drawGuides(keptPresSpace);
}

void DrawingCanvas::releaseDrawingMutex() {
    DosReleaseMutexSem(drawingMutex);
    if (isUserInterfaceThread()) startDeferredPaints();
}

void DrawingCanvas::deferPaint(CanvasPaintHandler* handler, const IRectangle& updateRect,
                               std::vector<IRectangle> parts) {
    deferredPaints_.push_back({handler, updateRect, std::move(parts)});
}

void DrawingCanvas::startDeferredPaints() {
    if (deferredPaints_.empty() || currentThreadHolds(drawingMutex)) return;
    // The thread whose request this thread serves waits meanwhile and may hold drawingMutex: no wait
    // for a paint place then. A request that finds one free starts, and its paint thread waits for the
    // semaphore on its own; so the page behind a message that such a thread shows is painted while the
    // message waits for the user. The rest, in their order, start once the request has ended.
    const bool serving = isServingRequest();
    // Starting one may wait for a paint place, during which requests of other threads run; take the
    // list first so that nothing added meanwhile is lost or started twice.
    std::vector<DeferredPaint> pending = std::exchange(deferredPaints_, {});
    for (auto d = pending.begin(); d != pending.end(); ++d) {
        if (d->handler->launchPaintThread(this, d->updateRect, d->parts, !serving)) continue;
        deferredPaints_.insert(deferredPaints_.begin(), std::make_move_iterator(d),
                               std::make_move_iterator(pending.end()));
        runWhenNoRequestServed(this, [this] { startDeferredPaints(); });
        return;
    }
}
