#include "tools/BezierTool.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "model/BezierCurve.h"
#include "platform/core/ResourceLibrary.h"

namespace {

constexpr unsigned long kPlaceStartHint = 4015;
constexpr unsigned long kPlaceEndHint = 4016;
constexpr unsigned long kPlaceControlHint = 4024;
constexpr unsigned long kControlOutOfReachHint = 4027;

bool outOfLatexReach(const BezierCurve& curve) {
    return curve.latexOrder() == BezierCurve::LatexOrder::outOfReach;
}

}  // namespace

BezierTool::BezierTool(DrawingCanvas* canvas, PictureObjectList* objectList)
    : TwoPointTool(canvas, objectList) {}

IString BezierTool::toolName() const { return loadString(4311); }

std::unique_ptr<PictureObject> BezierTool::createObject() { return std::make_unique<BezierCurve>(); }

BezierCurve* BezierTool::currentCurve() const { return dynamic_cast<BezierCurve*>(currentObject.get()); }

bool BezierTool::bandShown() const { return (state == 1 || state == 2) && currentObject; }

bool BezierTool::button1Click(const IPoint& point) {
    return handlePoint(point, Repeats::handle, [this](const IPoint& p, IPresSpaceHandle hps) {
        if (state == 0) {
            std::unique_ptr<PictureObject> object = createObject();
            auto* curve = dynamic_cast<BezierCurve*>(object.get());
            if (!curve) return;
            curve->startAt(p);
            currentObject = std::move(object);
            state = 1;
            drawInverted(hps);
        } else if (state == 1) {
            GpiSetMix(hps, FM_INVERT);
            currentObject->draw(hps);
            currentCurve()->setSecondPoint(p);
            state = 2;
            // The control point still lies on the start: the band shows as the segment start to end.
            currentObject->draw(hps);
            GpiSetMix(hps, FM_DEFAULT);
        } else if (state == 2) {
            BezierCurve* curve = currentCurve();
            // Moves are dropped while the canvas is busy: the band may still lie at the last move's point,
            // where its image would stay on the page under the final drawing.
            if (p != lastHandledPoint) moveBandPoint(p, hps);
            curve->setControlPoint(p);
            // A curve LaTeX cannot set is not placed: the band stays for a control point nearer the
            // ends, and the status text says why.
            if (outOfLatexReach(*curve)) return;
            // The final drawing covers the rubber band's last image.
            currentObject->draw(hps);
            state = 0;
            // Three clicks at one point have no length, but LaTeX needs at least one point to plot.
            curve->setPointCount(std::max(curve->controlPolygonLength(), std::int32_t{1}));
            appendCurrentObject();
        }
    });
}

bool BezierTool::button2Click(const IPoint& point) {
    return handlePoint(point, Repeats::handle, [this](const IPoint&, IPresSpaceHandle hps) {
        if (state != 1 && state != 2) return;
        state = 0;
        drawInverted(hps);
        currentObject = nullptr;
    });
}

bool BezierTool::mouseMoved(const IPoint& point) {
    return handlePoint(point, Repeats::skip, [this](const IPoint& p, IPresSpaceHandle hps) {
        if (state == 1 || state == 2) moveBandPoint(p, hps);
    });
}

void BezierTool::moveBandPoint(const IPoint& p, IPresSpaceHandle hps) {
    GpiSetMix(hps, FM_INVERT);
    currentObject->draw(hps);
    if (state == 1)
        currentCurve()->setSecondPoint(p);
    else
        currentCurve()->setControlPoint(p);
    currentObject->draw(hps);
    GpiSetMix(hps, FM_DEFAULT);
}

IString BezierTool::statusText() const {
    switch (state) {
        case 0:
            return loadString(kPlaceStartHint);
        case 1:
            return loadString(kPlaceEndHint);
        case 2: {
            const BezierCurve* curve = currentCurve();
            return loadString(curve && outOfLatexReach(*curve) ? kControlOutOfReachHint : kPlaceControlHint);
        }
        default:
            return IString();
    }
}
