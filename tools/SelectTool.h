#pragma once
// Selects or deselects one object per click. Clicks of one button at one point, with no pointer move
// between them, walk down through the objects under the point: each takes back what the previous click
// of that button did and acts on the next object below. A click of the other button only takes the
// previous click back. A pointer move to a new point makes the last click final.
//
// The tool only changes the selected flags; it never adds, removes or moves objects, never snaps and
// shows no guide lines.
#include <cstdint>

#include "model/PictureObjectList.h"
#include "tools/DrawingTool.h"

class SelectTool : public DrawingTool {
public:
    SelectTool(DrawingCanvas* canvas, PictureObjectList* objectList);
    ~SelectTool() override;

    // Removes the previous tool's guide lines and starts the search afresh; the state is kept.
    void activate() override;
    IString toolName() const override;
    bool button1Click(const IPoint& point) override;
    bool button2Click(const IPoint& point) override;
    bool button1DoubleClick(const IPoint& point) override;
    bool button2DoubleClick(const IPoint& point) override;
    bool mouseMoved(const IPoint& point) override;
    IString statusText() const override;

    // Each tests every object once, beginning below the one at searchCursor and wrapping round from the
    // front of the list to the last (topmost) object. A find leaves the cursor on it; a miss, or a
    // cursor that is not valid, leaves it on the first object.
    PictureObject* findUnselectedAt(const IPoint& point);
    PictureObject* findSelectedAt(const IPoint& point);

    // (-1, -1) until the first move.
    IPoint lastMovePoint{-1, -1};
    // Where the next search begins.
    PictureObjectList::Cursor searchCursor;
    // The object the last click selected (state 1) or deselected (state 2); not owned.
    PictureObject* touchedObject = nullptr;

private:
    PictureObject* findAt(const IPoint& point, bool selected);
    // New, Open, a dropped file and the start-up read empty the picture with removeAll and fill it
    // again without activating the tool. A changed list generation tells that touchedObject may be gone
    // and the cursor may stand on another object: both are dropped then, as activate drops them.
    void letGoOfReplacedPicture();
    // One click: button 1 selects (selecting true), button 2 deselects; each takes back what the
    // previous click did.
    bool click(const IPoint& point, bool selecting);
    // Selects or deselects touchedObject and draws it red or in the default colour, which stays set.
    void markTouched(bool selected);

    std::uint64_t listGeneration_;
};
