#pragma once
// The strip that shows the current tool's name, its hint or measurement text, and the pointer position
// over the canvas in centimetres, in four sunken fields on a raised pale gray panel. Each update redraws
// only its own field at once through the kept presentation space; a paint message redraws everything.
// A field is cleared whole before its new text, and no text reaches beyond its field: one too long for
// it is cut at the field's edge.
#include <cstdint>

#include "platform/core/IRectangle.h"
#include "platform/core/IString.h"
#include "platform/core/PresSpace.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/PaintHandler.h"
#include "platform/gui/ResizeHandler.h"

class IPaintEvent;
class IResizeEvent;

class StatusLine : public ICanvas, public PaintHandler, public ResizeHandler {
public:
    // The parent is the owner too.
    explicit StatusLine(IWindow* parent);
    ~StatusLine() override;

    void setToolName(const IString& text);
    void setStatusText(const IString& text);
    // Picture units (0.1 mm).
    void showPosition(std::int32_t x, std::int32_t y);
    // Always true.
    bool paintStatusLine(IPaintEvent& event);
    virtual IPresSpaceHandle statusPresSpace() const { return keptPresSpace; }

    // Drawn in "Helv" 8 points.
    IPresSpaceHandle keptPresSpace;
    IString shownToolName;
    IString shownStatusText;
    // 0 until the first position arrives: the first paint comes before any is known.
    double positionXCm = 0.0;
    double positionYCm = 0.0;

protected:
    bool handlePaint(IPaintEvent& event) override { return paintStatusLine(event); }
    // The panel is laid out from the width at each drawing; the new size needs nothing here.
    bool handleResize(IResizeEvent&) override { return false; }

private:
    void drawToolName(IPresSpaceHandle hps);
    void drawStatusText(IPresSpaceHandle hps);
    void drawPosition(IPresSpaceHandle hps);
    // Left and top edges light and right and bottom edges dark when raised, the other way round when sunken.
    void draw3DFrame(IPresSpaceHandle hps, const IRectangle& frame, bool raised);
    // Fills the field, corners included, with the panel colour.
    void clearField(const IRectangle& field);
};
