/*
 * Draws a text box as a frame between its two points, with its text placed inside by the position
 * letters. The constructor and every change of the points call recalc, which derives origin, width
 * and height from the points. Drawing, cloning and writing all read those derived fields.
 */
#include "model/TextBoxObject.h"

#include "model/BoxFrame.h"
#include "model/PropertyEditor.h"

namespace {
constexpr unsigned long kKindName = 4304;
}

TextBoxObject::TextBoxObject() { setKindNameId(kKindName); }

TextBoxObject::TextBoxObject(const IPoint& origin, std::int32_t width, std::int32_t height,
                             std::int32_t dashLength, const IString& text, const IString& position)
    : TextBoxBase(origin, origin + IPoint(width, height), text, position), dashLength_(dashLength) {
    setKindNameId(kKindName);
    // Without this, origin_, width_ and height_ would stay zero until the points first change.
    recalc();
}

std::unique_ptr<PictureObject> TextBoxObject::clone() const {
    // Passes the derived origin and size; the new box's constructor rebuilds its points from them
    // and recalculates.
    return std::make_unique<TextBoxObject>(origin_, width_, height_, dashLength_, label_.text(),
                                           label_.position());
}

void TextBoxObject::draw(IPresSpaceHandle hps) {
    drawFrame(hps, p1_, p2_, dashLength_);

    // The text is placed from the normalised frame, in whatever font the presentation space holds.
    const IString& text = label_.text();
    const IString& position = label_.position();
    IPoint box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, static_cast<LONG>(text.length()), text.c_str(), TXTBOX_COUNT, box);
    // d is the measured box's bottom relative to the start point. The y placements subtract it, so
    // the box's bottom, not the baseline, lands where wanted.
    const std::int32_t w = wrapSub(box[TXTBOX_BOTTOMRIGHT].x(), box[TXTBOX_BOTTOMLEFT].x());
    const std::int32_t h = wrapSub(box[TXTBOX_TOPLEFT].y(), box[TXTBOX_BOTTOMLEFT].y());
    const std::int32_t d = box[TXTBOX_BOTTOMLEFT].y();

    std::int32_t x;
    // 'r' is tested before 'l'. Otherwise the text is centred: origin x 100, width 60 and text
    // width 20 give 100 + 30 - 10 = 120.
    if (position.includes('r'))
        x = wrapSub(wrapAdd(origin_.x(), width_), w);
    else if (position.includes('l'))
        x = origin_.x();
    else
        x = wrapSub(wrapAdd(origin_.x(), width_ / 2), w / 2);

    std::int32_t y;
    // 'b' is tested before 't'. At the top, y = top - h - d, so the text box's top meets the
    // frame's top.
    if (position.includes('b'))
        y = wrapSub(origin_.y(), d);
    else if (position.includes('t'))
        y = wrapSub(wrapSub(wrapAdd(origin_.y(), height_), h), d);
    else
        y = wrapSub(wrapSub(wrapAdd(origin_.y(), height_ / 2), h / 2), d);

    const IPoint start(x, y);
    GpiCharStringAt(hps, &start, static_cast<LONG>(text.length()), text.c_str());
}

bool TextBoxObject::editProperties(IWindow* owner) {
    PropertyEditor* editor = propertyEditor();
    return editor ? editor->editTextBox(*this, owner) : false;
}

void TextBoxObject::recalc() {
    // Each stored frame field comes from the points alone, so draw and writeTeX always use the
    // same frame.
    const BoxFrame frame = normalisedFrame(p1_, p2_);
    origin_ = frame.origin;
    width_ = frame.width;
    height_ = frame.height;
}
