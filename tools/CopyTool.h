#pragma once
// Drags clones of the selected objects to a new place with two clicks and adds them to the picture
// there. The objects of the picture are never moved in place: the clones are dragged with inverted
// drawing, and the second click hands them to the picture. With moveOriginals set (MoveTool) the
// second click also takes the source objects out of the picture, and the clones stay selected.
#include <cstdint>
#include <memory>

#include "model/PictureObjectList.h"
#include "tools/DrawingTool.h"

class CopyTool : public DrawingTool {
public:
    CopyTool(DrawingCanvas* canvas, PictureObjectList* objectList);
    ~CopyTool() override;

    // Builds a new drag list from the selected objects; with none selected it selects the last object
    // of the picture and drags that. State, dragPoint and startPoint are kept.
    void activate() override;
    IString toolName() const override;
    // The tool builds no object.
    std::unique_ptr<PictureObject> createObject() override;
    bool button1Click(const IPoint& point) override;
    bool button2Click(const IPoint& point) override;
    bool button1DoubleClick(const IPoint& point) override;
    bool mouseMoved(const IPoint& point) override;
    IString statusText() const override;
    // While dragging, the clones are part of what the tool shows over the picture.
    void drawOverlay(IPresSpaceHandle hps) override;
    // The move tool's sources are off the page while their clones are dragged.
    bool hidesSelected() const override;
    // The drag image is recorded again at the new scale where the clones lie.
    void zoomChanging(IPresSpaceHandle hps) override;
    void zoomChanged(IPresSpaceHandle hps) override;
    // A drag ends as a right click ends it.
    void interrupt() override;

    // Clones of the selected objects, the tool's; none before the first activate.
    std::unique_ptr<PictureObjectList> dragList;
    // While dragging (state 1) the clones lie at their sources' places displaced by dragPoint - startPoint.
    IPoint dragPoint;
    IPoint startPoint;
    std::int32_t moveOriginals = 0;

private:
    // activate's work. `guidesShown`: the guide lines are on the page (they are when a command
    // activates the tool, not inside the tool's own handlers), and the newest object drawn red must
    // not break them up.
    void collectDragList(bool guidesShown);
    void drawClones(IPresSpaceHandle hps);
    void moveClones(const IPoint& offset);
    // Shows the clones inverted where they lie at the start of a drag; the caller sets FM_INVERT.
    void showInverted(IPresSpaceHandle hps);
    // Takes the inverted clones off the page; the caller sets FM_INVERT.
    void hideInverted(IPresSpaceHandle hps);
    // Moves the inverted clones to q; the caller sets FM_INVERT.
    void dragTo(const IPoint& q, IPresSpaceHandle hps);
    // Inverts the clones where they lie now; the caller sets FM_INVERT.
    void invertClones(IPresSpaceHandle hps);
    // Takes the dragged clones off the page, shows the sources again, and starts over with the
    // selection as it is.
    void cancelDrag(IPresSpaceHandle hps);

    // The clones as drawn inverted at imageOrigin_, moved over the page as one image while they are
    // dragged; none when the surface keeps no such image, and the clones are drawn at every step.
    std::unique_ptr<InvertImage> dragImage_;
    // Where dragPoint was when dragImage_ was recorded: the image shows the clones as they lay then.
    IPoint imageOrigin_;
};
