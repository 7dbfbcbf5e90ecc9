#pragma once
// A two-point object with a positioned text; the base of text boxes, never drawn or written by itself.
#include "model/PositionedText.h"
#include "model/TwoPointObject.h"

class TextBoxBase : public TwoPointObject {
public:
    TextBoxBase() = default;
    TextBoxBase(const IPoint& p1, const IPoint& p2, const IString& text, const IString& position);

    std::unique_ptr<PictureObject> clone() const override;

    // The text-box tools set the text and the position letters directly.
    PositionedText& label() { return label_; }
    const PositionedText& label() const { return label_; }

protected:
    PositionedText label_;
};
