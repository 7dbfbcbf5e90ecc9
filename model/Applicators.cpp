/*
 * Each callback hands one object to one PictureObject member, touching only that object or the
 * list or vector passed with it; only objectIsSelected answers something other than true.
 */
#include "model/Applicators.h"

#include "model/PictureObjectList.h"

bool selectIfInside(PictureObject& object, const SelectionArea& selection) {
    if (object.isInside(selection.area)) {
        // The check comes before select(), so an object already selected is not noted again and
        // newlySelected holds only what this area adds.
        if (!object.isSelected()) selection.newlySelected->push_back(&object);
        object.select();
    }
    return true;
}

bool deselectObject(PictureObject& object) {
    object.deselect();
    return true;
}

bool selectObject(PictureObject& object) {
    object.select();
    return true;
}

bool objectIsSelected(PictureObject& object) { return object.isSelected(); }

bool moveObject(PictureObject& object, const IPoint& offset) {
    object.moveBy(offset);
    return true;
}

bool drawIfSelected(PictureObject& object, IPresSpaceHandle hps) {
    if (object.isSelected()) object.draw(hps);
    return true;
}

bool drawObject(PictureObject& object, IPresSpaceHandle hps) {
    object.draw(hps);
    return true;
}

bool collectSelectedClones(PictureObject& object, PictureObjectList& dragList) {
    // The drag list owns the clone, while the picture keeps the original.
    if (object.isSelected()) dragList.addAsLast(object.clone());
    return true;
}

bool appendObject(std::unique_ptr<PictureObject> object, PictureObjectList& target) {
    target.addAsLast(std::move(object));
    return true;
}
