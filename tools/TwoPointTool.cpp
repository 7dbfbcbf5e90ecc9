/*
 * Runs two-click placement for this tool and its subclasses. Each pointer event goes through
 * handlePoint with a callback that reads state and moves currentObject from creation, to the
 * inverted band, to the picture list. startRubberBand is the one place here that sets state 1.
 * Only a finishing click or button 2 sets it back to 0, so moves act only between the two. The
 * status-text helpers read the same currentObject, so they report the shape as the band shows it.
 */
#include "tools/TwoPointTool.h"

#include <cmath>
#include <utility>

#include "canvas/DrawingCanvas.h"
#include "model/CircleBase.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/PictureObjectList.h"
#include "model/TwoPointObject.h"
#include "platform/core/ResourceLibrary.h"
#include "tools/StatusFormat.h"

namespace {

constexpr unsigned long kIdleStatus = 4015;
constexpr unsigned long kLengthStatus = 4021;
constexpr unsigned long kDiameterStatus = 4023;
constexpr unsigned long kLineBeyondReachStatus = 4028;
constexpr unsigned long kOvalBeyondReachStatus = 4029;

// Picture units are 0.1 mm. In double, so that no coordinate difference can overflow.
double centimetres(std::int32_t from, std::int32_t to) {
    // Example: from 100 to 350 is 250 units, 2.5 cm; the result is negative when to is less than
    // from.
    return (static_cast<double>(to) - static_cast<double>(from)) / 100.0;
}

}  // namespace

TwoPointTool::TwoPointTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : DrawingTool(canvas, objectList) {}

void TwoPointTool::activate() { canvas->clearSelection(); }

std::unique_ptr<PictureObject> TwoPointTool::createObject() { return std::make_unique<TwoPointObject>(); }

TwoPointObject* TwoPointTool::currentShape() const {
    return dynamic_cast<TwoPointObject*>(currentObject.get());
}

void TwoPointTool::drawInverted(IPresSpaceHandle hps) {
    // Inverting is its own undo: a second inverted draw of the same shape restores the pixels,
    // which is how the band is erased.
    GpiSetMix(hps, FM_INVERT);
    currentObject->draw(hps);
    GpiSetMix(hps, FM_DEFAULT);
}

bool TwoPointTool::bandShown() const { return state == 1 && currentObject; }

void TwoPointTool::drawOverlay(IPresSpaceHandle hps) {
    DrawingTool::drawOverlay(hps);
    if (bandShown()) drawInverted(hps);
}

void TwoPointTool::appendCurrentObject() {
    objectList->addAsLast(std::move(currentObject));
    // Set explicitly so that currentObject is null afterwards, whatever the move leaves in it.
    currentObject = nullptr;
    canvas->markChanged();
}

bool TwoPointTool::button1Click(const IPoint& point) {
    return handlePoint(point, Repeats::handle, [this](const IPoint& p, IPresSpaceHandle hps) {
        if (state == 0) {
            startRubberBand(p, hps);
        } else if (state == 1) {
            catchUpRubberBand(p, hps);
            currentShape()->setSecondPoint(p);
            // Returning here keeps state 1 and the band shown, so later moves and clicks go on
            // with the same object.
            if (currentBeyondLatexReach()) return;
            // The final drawing covers the rubber band's last image.
            currentObject->draw(hps);
            // The draw must come before appendCurrentObject, which leaves currentObject null.
            state = 0;
            appendCurrentObject();
        }
    });
}

bool TwoPointTool::button2Click(const IPoint& point) {
    return handlePoint(point, Repeats::handle, [this](const IPoint&, IPresSpaceHandle hps) {
        // A button 2 click with nothing under construction does nothing.
        if (state != 1) return;
        state = 0;
        // The second inverted draw wipes the band's image, then assigning null deletes the object.
        drawInverted(hps);
        currentObject = nullptr;
    });
}

bool TwoPointTool::button1DoubleClick(const IPoint& point) { return button1Click(point); }

bool TwoPointTool::mouseMoved(const IPoint& point) {
    return handlePoint(point, Repeats::skip, [this](const IPoint& p, IPresSpaceHandle hps) {
        if (state == 1) moveRubberBand(p, hps);
    });
}

void TwoPointTool::startRubberBand(const IPoint& p, IPresSpaceHandle hps) {
    std::unique_ptr<PictureObject> object = createObject();
    auto* shape = dynamic_cast<TwoPointObject*>(object.get());
    // A kind without two points cannot be placed by two clicks.
    if (!shape) return;
    // Both points start at p, so the first move stretches the shape from the clicked point.
    shape->setPoints(p, p);
    currentObject = std::move(object);
    // state becomes 1 only once currentObject holds a TwoPointObject, which moveRubberBand and the
    // currentShape() calls in the handlers rely on.
    state = 1;
    drawInverted(hps);
}

void TwoPointTool::moveRubberBand(const IPoint& p, IPresSpaceHandle hps) {
    GpiSetMix(hps, FM_INVERT);
    // The first draw erases the old image and the second shows the shape at its new second point.
    // Precondition: state 1.
    currentObject->draw(hps);
    currentShape()->setSecondPoint(p);
    currentObject->draw(hps);
    GpiSetMix(hps, FM_DEFAULT);
}

void TwoPointTool::catchUpRubberBand(const IPoint& p, IPresSpaceHandle hps) {
    // The band was drawn last at the point handled last.
    if (p != lastHandledPoint) moveRubberBand(p, hps);
}

IString TwoPointTool::idleStatusText() const { return loadString(kIdleStatus); }

IString TwoPointTool::lengthStatusText() const {
    const TwoPointObject* shape = currentShape();
    // With nothing under construction, the idle hint is shown.
    if (!shape) return idleStatusText();
    const IPoint a = shape->firstPoint(), b = shape->secondPoint();
    const double dx = centimetres(a.x(), b.x()), dy = centimetres(a.y(), b.y());
    // Example: points (0, 0) and (300, 400) give dx 3, dy 4 and a length of 5 cm.
    return formatStatusText(kLengthStatus, std::sqrt(dx * dx + dy * dy));
}

IString TwoPointTool::extentStatusText(unsigned long formatId) const {
    const TwoPointObject* shape = currentShape();
    if (!shape) return idleStatusText();
    const IPoint a = shape->firstPoint(), b = shape->secondPoint();
    // fabs keeps both sizes positive whichever way the pointer dragged: (500, 200) to (200, 600)
    // gives 3 and 4.
    return formatStatusText(formatId, std::fabs(centimetres(a.x(), b.x())),
                            std::fabs(centimetres(a.y(), b.y())));
}

IString TwoPointTool::diameterStatusText() const {
    const auto* circle = dynamic_cast<const CircleBase*>(currentObject.get());
    if (!circle) return idleStatusText();
    // Same scale as centimetres: a diameter of 150 units shows 1.5.
    return formatStatusText(kDiameterStatus, circle->diameter() / 100.0);
}

bool TwoPointTool::currentBeyondLatexReach() const {
    // A null currentObject fails both casts and gives false, as does any kind other than these
    // two.
    if (const auto* line = dynamic_cast<const LineObject*>(currentObject.get())) return !line->withinLatexReach();
    if (const auto* oval = dynamic_cast<const OvalObject*>(currentObject.get())) return !oval->withinLatexReach();
    return false;
}

IString TwoPointTool::lineStatusText() const {
    return currentBeyondLatexReach() ? loadString(kLineBeyondReachStatus) : lengthStatusText();
}

IString TwoPointTool::ovalStatusText() const {
    return currentBeyondLatexReach() ? loadString(kOvalBeyondReachStatus) : extentStatusText(4022);
}
