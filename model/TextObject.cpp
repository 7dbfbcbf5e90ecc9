/*
 * Draws a text at its anchor and stores the measured text box, moved to the anchor, as its extent,
 * which boundingRect reports. Moving or placing the anchor calls recalc but leaves the extent
 * unchanged until the next draw.
 */
#include "model/TextObject.h"

#include <algorithm>

#include "model/PropertyEditor.h"

TextObject::TextObject() : extent_(0, 0, 0, 0) {}

TextObject::TextObject(const IPoint& anchor, const IString& text)
    : label_(text, IString()), anchor_(anchor), extent_(0, 0, 10000, 10000) {
    recalc();
}

std::unique_ptr<PictureObject> TextObject::clone() const {
    // The clone starts with the large provisional extent, not this object's measured one, until it
    // is drawn.
    return std::make_unique<TextObject>(anchor_, label_.text());
}

void TextObject::draw(IPresSpaceHandle hps) {
    const IString& text = label_.text();
    IPoint box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, static_cast<LONG>(text.length()), text.c_str(), TXTBOX_COUNT, box);
    // The measured corners are offset by the anchor; min and max keep the rectangle ordered
    // whatever the corners' signs.
    const IPoint a = anchor_ + box[TXTBOX_BOTTOMLEFT];
    const IPoint b = anchor_ + box[TXTBOX_TOPRIGHT];
    extent_ = IRectangle(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                         std::max(a.y(), b.y()));
    GpiCharStringAt(hps, &anchor_, static_cast<LONG>(text.length()), text.c_str());
}

IRectangle TextObject::boundingRect() const { return extent_; }

void TextObject::moveBy(const IPoint& offset) {
    anchor_ += offset;
    recalc();
}

bool TextObject::editProperties(IWindow* owner) {
    PropertyEditor* editor = propertyEditor();
    return editor ? editor->editText(*this, owner) : false;
}

// The written line holds only the anchor, so that is the only point added.
void TextObject::includeWrittenPoints(IPoint& low, IPoint& high) const { include(anchor(), low, high); }

void TextObject::placeAt(const IPoint& anchor) {
    anchor_ = anchor;
    recalc();
}
