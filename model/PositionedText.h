#pragma once
// A text with the position letters of a LaTeX box: "" (centred) or "t", "b", "l", "r", "tl", "tr", "bl",
// "br". Held by value in texts (position unused) and text boxes.
#include "platform/core/IString.h"

class PositionedText {
public:
    // The default text (resource string 4312), centred.
    PositionedText();
    PositionedText(const IString& text, const IString& position);

    // References: a text may be many megabytes long, and drawing it must not copy it.
    const IString& text() const { return text_; }
    const IString& position() const { return position_; }
    void setText(const IString& text) { text_ = text; }
    void setPosition(const IString& position) { position_ = position; }

private:
    IString text_;
    IString position_;
};
