#pragma once
// Small functions that the tools and the commands run over a list with allElementsDo, or hand to
// removeAllMatching as its predicate. Each answers true (go on) unless said otherwise.
#include <memory>
#include <vector>

#include "model/PictureObject.h"
#include "platform/core/IRectangle.h"
#include "platform/core/PresSpace.h"

class PictureObjectList;

// Area selection: the area, and where the objects it selects that were not selected before are noted, so
// that they alone are shown again.
struct SelectionArea {
    IRectangle area;
    std::vector<PictureObject*>* newlySelected;
};

// Selects the object when it lies inside the area, edges included.
bool selectIfInside(PictureObject& object, const SelectionArea& selection);
bool deselectObject(PictureObject& object);
bool selectObject(PictureObject& object);
// Answers whether the object is selected: the predicate that removes the selected objects.
bool objectIsSelected(PictureObject& object);
bool moveObject(PictureObject& object, const IPoint& offset);
bool drawIfSelected(PictureObject& object, IPresSpaceHandle hps);
bool drawObject(PictureObject& object, IPresSpaceHandle hps);
// Appends a clone of the object to the drag list when the object is selected.
bool collectSelectedClones(PictureObject& object, PictureObjectList& dragList);

// Hands an object over to the target list as its last element. A list never gives its objects away
// through allElementsDo, so a drag list first releases them:
//     for (auto& object : dragList.releaseAll()) appendObject(std::move(object), picture);
bool appendObject(std::unique_ptr<PictureObject> object, PictureObjectList& target);
