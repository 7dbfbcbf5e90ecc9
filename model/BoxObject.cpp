/*
 * Builds a box from an origin and a size and draws its frame with the shared helper, solid or
 * long-dashed. recalc keeps origin, width and height in step with the two corners, so a negative
 * size from the value constructor ends as the same box with its lower-left origin.
 */
#include "model/BoxObject.h"

#include "model/BoxFrame.h"
#include "model/PropertyEditor.h"

namespace {
constexpr unsigned long kKindName = 4303;
}

BoxObject::BoxObject() { setKindNameId(kKindName); }

BoxObject::BoxObject(const IPoint& origin, std::int32_t width, std::int32_t height, std::int32_t dashLength)
    : TwoPointObject(origin, origin + IPoint(width, height)), dashLength_(dashLength) {
    setKindNameId(kKindName);
    recalc();
}

std::unique_ptr<PictureObject> BoxObject::clone() const {
    return std::make_unique<BoxObject>(origin_, width_, height_, dashLength_);
}

void BoxObject::draw(IPresSpaceHandle hps) { drawFrame(hps, p1_, p2_, dashLength_); }

bool BoxObject::editProperties(IWindow* owner) {
    // With no editor installed, no dialog opens and the answer is false.
    PropertyEditor* editor = propertyEditor();
    return editor ? editor->editBox(*this, owner) : false;
}

void BoxObject::recalc() {
    const BoxFrame frame = normalisedFrame(p1_, p2_);
    origin_ = frame.origin;
    width_ = frame.width;
    height_ = frame.height;
}
