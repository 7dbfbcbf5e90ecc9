#include "canvas/CanvasPaintHandler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "canvas/DrawingCanvas.h"
#include "canvas/PaintRequest.h"
#include "canvas/PaintThreadFn.h"
#include "model/PictureObjectList.h"
#include "picfile/Settings.h"
#include "platform/core/DosProcess.h"
#include "platform/core/DosSemaphores.h"
#include "platform/core/IException.h"
#include "platform/core/IThread.h"
#include "platform/core/Int32Math.h"
#include "platform/core/UiThread.h"
#include "platform/gui/IPaintEvent.h"
#include "tools/DrawingTool.h"

std::int32_t paintThreadCount = 0;

namespace {

constexpr std::uint32_t kPlaceWaitMs = 100;

void countPaintThread(HMTX threadCountMutex, std::int32_t step) {
    DosRequestMutexSem(threadCountMutex, SEM_INDEFINITE_WAIT);
    paintThreadCount += step;
    DosReleaseMutexSem(threadCountMutex);
}

// Dots closer than this many pixels run together into a grey or black page.
constexpr long double kMinDotSpacing = 4.0L;

// Dots along every second raster line in both directions; none where an odd column meets an odd row.
// Each dot is a line from the point to itself, which sets the one pixel under it. Where the zoom would
// put the dots closer than kMinDotSpacing pixels, only every second, fourth, ... raster point is shown:
// a doubled step keeps every dot shown on a dotted line of the full raster, so the dots seen are still
// points that the tools snap to.
void drawRaster(IPresSpaceHandle hps, const IRectangle& area, std::int64_t unit, long double zoom) {
    if (unit < 1 || !(zoom > 0.0L)) return;
    std::int64_t g = unit;
    while (static_cast<long double>(g) * zoom < kMinDotSpacing && g < (std::int64_t{1} << 40)) g *= 2;
    const std::int64_t c0 = (area.minX() + g - 1) / g;
    const std::int64_t r0 = (area.minY() + g - 1) / g;
    // Each dot a line from a point to itself, handed over a few hundred at a time: a window's surface is
    // locked and told what changed once per call, not once per dot.
    std::array<IPoint, 512> dots;
    std::size_t count = 0;
    for (std::int64_t c = c0; c * g < area.maxX(); ++c) {
        for (std::int64_t r = r0; r * g < area.maxY(); ++r) {
            if (c % 2 != 0 && r % 2 != 0) continue;
            const IPoint dot(static_cast<std::int32_t>(c * g), static_cast<std::int32_t>(r * g));
            dots[count++] = dot;
            dots[count++] = dot;
            if (count == dots.size()) {
                GpiPolyLineDisjoint(hps, static_cast<LONG>(count), dots.data());
                count = 0;
            }
        }
    }
    if (count > 0) GpiPolyLineDisjoint(hps, static_cast<LONG>(count), dots.data());
}

// Window pixels that an object met by a part may reach past the picture units it is said to cover (its
// pen, the rounding between units and pixels): objects that near a part are drawn for it too, cut at its
// edge, so that no object with pixels in the part is left out.
constexpr std::int32_t kPartReach = 4;

IRectangle reachOf(const IRectangle& part) {
    return IRectangle(truncToInt32(std::int64_t{part.minX()} - kPartReach),
                      truncToInt32(std::int64_t{part.minY()} - kPartReach),
                      truncToInt32(std::int64_t{part.maxX()} + kPartReach),
                      truncToInt32(std::int64_t{part.maxY()} + kPartReach));
}

}  // namespace

bool CanvasPaintHandler::startPaintThread(IPaintEvent& event) {
    auto* canvas = dynamic_cast<DrawingCanvas*>(event.window());
    if (!canvas) return false;
    // In turn behind the requests put off earlier, which start first, in case drawingMutex was given back
    // other than through the canvas, which would have started them.
    canvas->deferPaint(this, event.rect());
    canvas->startDeferredPaints();
    return true;
}

bool CanvasPaintHandler::launchPaintThread(DrawingCanvas* canvas, const IRectangle& updateRect,
                                           std::vector<IRectangle> parts, bool waitForPlace) {
    for (;;) {
        DosRequestMutexSem(canvas->threadCountMutex, SEM_INDEFINITE_WAIT);
        const bool free = paintThreadCount < ThreadMax;
        DosReleaseMutexSem(canvas->threadCountMutex);
        if (free) break;
        if (!waitForPlace) return false;
        DosSleep(kPlaceWaitMs);
    }
    // Only this thread counts in, so the free place cannot be taken in between.
    countPaintThread(canvas->threadCountMutex, +1);

    auto* request = new PaintRequest{canvas, canvas->keptPresSpace, updateRect, std::move(parts)};
    auto* fn = new PaintThreadFn(this, request, &CanvasPaintHandler::paintRegion);
    try {
        IThread().start(fn);
    } catch (const IException&) {
        // No thread: give the place back, or the paint places would run out one failure at a time.
        countPaintThread(canvas->threadCountMutex, -1);
        delete request;
    }
    fn->removeReference();
    return true;
}

void CanvasPaintHandler::paintRegion(PaintRequest* request) {
    const std::unique_ptr<PaintRequest> owned(request);
    DrawingCanvas* canvas = request->canvas;
    // Kept here: once this thread has counted itself out the canvas may go.
    const HMTX drawingMutex = canvas->drawingMutex;
    const HMTX threadCountMutex = canvas->threadCountMutex;
    DosRequestMutexSem(drawingMutex, SEM_INDEFINITE_WAIT);

    const IPresSpaceHandle hps = request->hps;
    const auto userInterfaceWaits = [drawingMutex] { return userInterfaceWaitsFor(drawingMutex); };
    for (;;) {
        // Looked up at every start: the user-interface thread may have chosen another tool meanwhile.
        DrawingTool& tool = *canvas->tools[*canvas->currentToolIndex];
        tool.drawOverlay(hps);
        const bool painted =
            request->parts.empty()
                ? paintArea(*canvas, hps, request->updateRect, !tool.hidesSelected(), userInterfaceWaits)
                : paintParts(*canvas, hps, request->parts, !tool.hidesSelected(), userInterfaceWaits);
        // The guide lines and what the tool drags go back before the user-interface thread gets the
        // canvas: its commands and the tool take them off and put them on again in exclusive-or.
        tool.drawOverlay(hps);
        if (painted) break;
        // The user-interface thread waits for drawingMutex: it has it within one object's drawing. The
        // picture, zoom and tool may be others afterwards, so the area is painted again from the start.
        giveWayToUserInterface(drawingMutex);
    }

    countPaintThread(threadCountMutex, -1);
    DosReleaseMutexSem(drawingMutex);
}

IRectangle CanvasPaintHandler::pictureAreaOf(const DrawingCanvas& canvas, const IRectangle& px) {
    const long double q = 1.0L / static_cast<long double>(canvas.zoom);
    return IRectangle(truncToInt32(px.minX() * q), truncToInt32(px.minY() * q), truncToInt32(px.maxX() * q),
                      truncToInt32(px.maxY() * q));
}

bool CanvasPaintHandler::paintArea(DrawingCanvas& canvas, IPresSpaceHandle hps,
                                   const IRectangle& devicePixels, bool withSelected,
                                   const std::function<bool()>& stop) {
    WinFillRect(hps, &devicePixels, CLR_WHITE);

    const long double z = static_cast<long double>(canvas.zoom);
    const IRectangle area = pictureAreaOf(canvas, devicePixels);

    if (ShowRaster != 0) drawRaster(hps, area, RasterUnit, z);

    PictureObjectList& list = *canvas.objectList;
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
        if (stop && stop()) {
            GpiSetColor(hps, CLR_DEFAULT);
            return false;
        }
        PictureObject& object = list.elementAt(cursor);
        if (!withSelected && object.isSelected()) continue;
        if (!object.intersects(area)) continue;
        GpiSetColor(hps, object.isSelected() ? CLR_RED : CLR_DEFAULT);
        object.draw(hps);
    }
    GpiSetColor(hps, CLR_DEFAULT);
    return true;
}

std::vector<std::vector<PictureObject*>> CanvasPaintHandler::objectsUnderParts(const DrawingCanvas& canvas,
                                                                               const std::vector<IRectangle>& parts,
                                                                               std::size_t* underAll) {
    using i64 = std::int64_t;
    std::vector<std::vector<PictureObject*>> under(parts.size());
    if (underAll) *underAll = 0;
    if (parts.empty()) return under;
    std::vector<IRectangle> areas;
    areas.reserve(parts.size());
    i64 x1 = std::numeric_limits<i64>::max(), y1 = x1;
    i64 x2 = std::numeric_limits<i64>::min(), y2 = x2;
    for (const IRectangle& part : parts) {
        const IRectangle& a = areas.emplace_back(pictureAreaOf(canvas, reachOf(part)));
        x1 = std::min<i64>(x1, a.minX()), y1 = std::min<i64>(y1, a.minY());
        x2 = std::max<i64>(x2, a.maxX()), y2 = std::max<i64>(y2, a.maxY());
    }
    // A grid of about as many cells as parts over the picture units they cover, each cell listing the
    // parts reaching into it: an object is compared with the parts near it only, so the pass costs
    // the picture's length once, however many parts there are.
    const i64 side = std::clamp<i64>(static_cast<i64>(std::ceil(std::sqrt(static_cast<double>(parts.size())))), 1, 256);
    const i64 cellWidth = std::max<i64>(1, (x2 - x1) / side + 1);
    const i64 cellHeight = std::max<i64>(1, (y2 - y1) / side + 1);
    const auto column = [&](i64 x) { return std::clamp<i64>((x - x1) / cellWidth, 0, side - 1); };
    const auto row = [&](i64 y) { return std::clamp<i64>((y - y1) / cellHeight, 0, side - 1); };
    std::vector<std::vector<std::uint32_t>> cells(static_cast<std::size_t>(side * side));
    for (std::size_t i = 0; i < areas.size(); ++i)
        for (i64 r = row(areas[i].minY()); r <= row(areas[i].maxY()); ++r)
            for (i64 c = column(areas[i].minX()); c <= column(areas[i].maxX()); ++c)
                cells[static_cast<std::size_t>(r * side + c)].push_back(static_cast<std::uint32_t>(i));

    // The object that last asked each part: an object spanning several cells meets a part once.
    std::vector<const PictureObject*> asked(parts.size(), nullptr);
    PictureObjectList& list = *canvas.objectList;
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
        PictureObject& object = list.elementAt(cursor);
        const IRectangle bb = object.boundingRect();
        // As intersects compares, with the bounding rectangle found once: nothing that ends where the
        // parts begin.
        const auto meets = [&bb](i64 ax1, i64 ay1, i64 ax2, i64 ay2) {
            return ax1 < bb.maxX() && ay1 < bb.maxY() && ax2 > bb.minX() && ay2 > bb.minY();
        };
        if (!meets(x1, y1, x2, y2)) continue;
        if (underAll) ++*underAll;
        for (i64 r = row(bb.minY()); r <= row(bb.maxY()); ++r)
            for (i64 c = column(bb.minX()); c <= column(bb.maxX()); ++c)
                for (const std::uint32_t i : cells[static_cast<std::size_t>(r * side + c)]) {
                    if (asked[i] == &object) continue;
                    asked[i] = &object;
                    const IRectangle& a = areas[i];
                    if (meets(a.minX(), a.minY(), a.maxX(), a.maxY())) under[i].push_back(&object);
                }
    }
    return under;
}

bool CanvasPaintHandler::paintParts(DrawingCanvas& canvas, IPresSpaceHandle hps, const std::vector<IRectangle>& parts,
                                    bool withSelected, const std::function<bool()>& stop) {
    return paintParts(canvas, hps, parts, objectsUnderParts(canvas, parts), withSelected, stop);
}

bool CanvasPaintHandler::paintParts(DrawingCanvas& canvas, IPresSpaceHandle hps, const std::vector<IRectangle>& parts,
                                    const std::vector<std::vector<PictureObject*>>& under, bool withSelected,
                                    const std::function<bool()>& stop) {
    const long double z = static_cast<long double>(canvas.zoom);
    bool painted = true;
    for (std::size_t i = 0; i < parts.size() && painted; ++i) {
        const IRectangle& part = parts[i];
        if (part.isEmpty()) continue;
        // The clip takes its corners inclusive, the fill its upper edges exclusive.
        const IRectangle corners(part.minX(), part.minY(), part.maxX() - 1, part.maxY() - 1);
        GpiIntersectClipRectangle(hps, &corners);
        WinFillRect(hps, &part, CLR_WHITE);
        if (ShowRaster != 0) drawRaster(hps, pictureAreaOf(canvas, reachOf(part)), RasterUnit, z);
        for (PictureObject* object : under[i]) {
            if (stop && stop()) {
                painted = false;
                break;
            }
            if (!withSelected && object->isSelected()) continue;
            GpiSetColor(hps, object->isSelected() ? CLR_RED : CLR_DEFAULT);
            object->draw(hps);
        }
        GpiSetColor(hps, CLR_DEFAULT);
        GpiRemoveClip(hps);
    }
    return painted;
}
