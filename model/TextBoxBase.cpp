/*
 * Builds and clones the two points and the label that text boxes share; a clone copies the text
 * and the position letters.
 */
#include "model/TextBoxBase.h"

TextBoxBase::TextBoxBase(const IPoint& p1, const IPoint& p2, const IString& text, const IString& position)
    : TwoPointObject(p1, p2), label_(text, position) {}

std::unique_ptr<PictureObject> TextBoxBase::clone() const {
    return std::make_unique<TextBoxBase>(p1_, p2_, label_.text(), label_.position());
}
