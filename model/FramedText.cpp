/*
 * A text drawn by the base class with a box outline around extent_; clone rebuilds it from anchor
 * and text alone.
 */
#include "model/FramedText.h"

FramedText::FramedText(const IPoint& anchor, const IString& text) : TextObject(anchor, text) {}

std::unique_ptr<PictureObject> FramedText::clone() const {
    return std::make_unique<FramedText>(anchor_, label_.text());
}

void FramedText::draw(IPresSpaceHandle hps) {
    // Runs before the frame, which uses extent_ as it stands after this call.
    TextObject::draw(hps);
    // No margin: the frame runs along the measured text.
    const IPoint lowerLeft = extent_.minXMinY();
    const IPoint upperRight = extent_.maxXMaxY();
    GpiMove(hps, &lowerLeft);
    // Zero corner radii give square corners.
    GpiBox(hps, DRO_OUTLINE, &upperRight, 0, 0);
}
