#include "tools/CopyTool.h"

#include "canvas/DrawingCanvas.h"
#include "model/Applicators.h"
#include "model/PictureObject.h"
#include "platform/core/ResourceLibrary.h"
#include "tools/StatusFormat.h"

namespace {

constexpr unsigned long kToolName = 4314;
constexpr unsigned long kIdleText = 4015;
constexpr unsigned long kMoveOffsetFormat = 4017;
constexpr unsigned long kCopyOffsetFormat = 4018;
constexpr std::size_t kExpectedClones = 10;
// The largest drag image in device pixels (4 bytes each while it is recorded); a selection reaching
// further is drawn object by object at every step.
constexpr std::int64_t kMaxDragImagePixels = std::int64_t{1} << 24;

// 1: the clones follow the pointer.
constexpr std::int32_t kDragging = 1;

}  // namespace

CopyTool::CopyTool(DrawingCanvas* canvas, PictureObjectList* objectList) : DrawingTool(canvas, objectList) {}

CopyTool::~CopyTool() = default;

void CopyTool::activate() { collectDragList(true); }

void CopyTool::collectDragList(bool guidesShown) {
    dragList.reset();
    dragList = std::make_unique<PictureObjectList>(kExpectedClones);
    objectList->allElementsDo(collectSelectedClones, *dragList);
    if (dragList->isEmpty() && !objectList->isEmpty()) {
        PictureObjectList::Cursor cursor(*objectList);
        cursor.setToLast();
        PictureObject& newest = objectList->elementAt(cursor);
        newest.select();
        const IPresSpaceHandle hps = canvas->keptPresSpace;
        if (guidesShown) canvas->toggleGuides();
        GpiSetColor(hps, CLR_RED);
        newest.draw(hps);
        GpiSetColor(hps, CLR_DEFAULT);
        if (guidesShown) canvas->toggleGuides();
        dragList->addAsLast(newest.clone());
    }
}

IString CopyTool::toolName() const { return loadString(kToolName); }

std::unique_ptr<PictureObject> CopyTool::createObject() { return nullptr; }

bool CopyTool::button1Click(const IPoint& point) {
    return handlePoint(point, Repeats::handle, [this](const IPoint& q, IPresSpaceHandle hps) {
        if (state != kDragging) {
            startPoint = q;
            dragPoint = q;
            // The sources are the selected objects; what lies under them shows again in their place.
            if (moveOriginals) canvas->eraseSelected();
            GpiSetMix(hps, FM_INVERT);
            showInverted(hps);
            GpiSetMix(hps, FM_DEFAULT);
            state = kDragging;
            return;
        }
        // The clones are drawn over their inverted image, at the click's point: a move that never
        // reached the tool may not have dragged them there. A moved image may stand a pixel beside
        // where a clone is drawn, so it is taken off first; inverted clones are dragged there and lie
        // under the ones drawn.
        GpiSetMix(hps, FM_INVERT);
        if (dragImage_) {
            hideInverted(hps);
            moveClones(q - dragPoint);
            dragPoint = q;
        } else if (q != dragPoint) {
            dragTo(q, hps);
        }
        GpiSetMix(hps, FM_DEFAULT);
        if (moveOriginals) GpiSetColor(hps, CLR_RED);
        drawClones(hps);
        if (moveOriginals) {
            GpiSetColor(hps, CLR_DEFAULT);
            objectList->removeAllMatching(objectIsSelected);
            if (dragList) dragList->allElementsDo(selectObject);
        }
        state = 0;
        if (dragList) {
            for (auto& clone : dragList->releaseAll()) appendObject(std::move(clone), *objectList);
            dragList.reset();
        }
        collectDragList(false);
        canvas->markChanged();
    });
}

bool CopyTool::button2Click(const IPoint& point) {
    const IPresSpaceHandle hps = frameStart();
    if (state == kDragging) cancelDrag(hps);
    // Unlike the other handlers the cancel ends at the point as received, not snapped.
    return frameEnd(point);
}

void CopyTool::cancelDrag(IPresSpaceHandle hps) {
    GpiSetMix(hps, FM_INVERT);
    hideInverted(hps);
    GpiSetMix(hps, FM_DEFAULT);
    state = 0;
    // The sources, which stayed selected, show again among the objects around them.
    if (moveOriginals) canvas->restoreSelected();
    dragList.reset();
    collectDragList(false);
}

void CopyTool::interrupt() {
    if (state == kDragging) cancelDrag(canvas->keptPresSpace);
}

void CopyTool::drawOverlay(IPresSpaceHandle hps) {
    DrawingTool::drawOverlay(hps);
    if (state != kDragging) return;
    GpiSetMix(hps, FM_INVERT);
    invertClones(hps);
    GpiSetMix(hps, FM_DEFAULT);
}

bool CopyTool::hidesSelected() const { return moveOriginals && state == kDragging; }

void CopyTool::zoomChanging(IPresSpaceHandle hps) {
    if (state != kDragging) return;
    // Taken off with the transform it was shown with.
    GpiSetMix(hps, FM_INVERT);
    hideInverted(hps);
    GpiSetMix(hps, FM_DEFAULT);
}

void CopyTool::zoomChanged(IPresSpaceHandle hps) {
    if (state != kDragging) return;
    GpiSetMix(hps, FM_INVERT);
    showInverted(hps);
    GpiSetMix(hps, FM_DEFAULT);
}

bool CopyTool::button1DoubleClick(const IPoint& point) { return button1Click(point); }

bool CopyTool::mouseMoved(const IPoint& point) {
    return handlePoint(point, Repeats::skip, [this](const IPoint& q, IPresSpaceHandle hps) {
        if (state != kDragging) return;
        GpiSetMix(hps, FM_INVERT);
        dragTo(q, hps);
        GpiSetMix(hps, FM_DEFAULT);
    });
}

IString CopyTool::statusText() const {
    if (state == 0) return loadString(kIdleText);
    if (state != kDragging) return IString();
    const double dx = (static_cast<double>(lastHandledPoint.x()) - startPoint.x()) / 100.0;
    const double dy = (static_cast<double>(lastHandledPoint.y()) - startPoint.y()) / 100.0;
    return formatStatusText(moveOriginals ? kMoveOffsetFormat : kCopyOffsetFormat, dx, dy);
}

void CopyTool::drawClones(IPresSpaceHandle hps) {
    if (dragList) dragList->allElementsDo(drawObject, hps);
}

void CopyTool::moveClones(const IPoint& offset) {
    if (dragList) dragList->allElementsDo(moveObject, offset);
}

void CopyTool::showInverted(IPresSpaceHandle hps) {
    // Recorded where the clones lie now, at the scale the page has now.
    imageOrigin_ = dragPoint;
    dragImage_ = GpiRecordInvertImage(
        hps, [this](IPresSpaceHandle h) { drawClones(h); }, kMaxDragImagePixels);
    invertClones(hps);
}

void CopyTool::hideInverted(IPresSpaceHandle hps) {
    invertClones(hps);
    dragImage_.reset();
}

void CopyTool::invertClones(IPresSpaceHandle hps) {
    if (dragImage_)
        GpiInvertImage(hps, dragImage_.get(), &imageOrigin_, &dragPoint);
    else
        drawClones(hps);
}

void CopyTool::dragTo(const IPoint& q, IPresSpaceHandle hps) {
    invertClones(hps);
    moveClones(q - dragPoint);
    dragPoint = q;
    invertClones(hps);
}
