#pragma once
// A LaTeX text put at a point. It has no size of its own: its extent is what the presentation space
// measured when it was last drawn, and serves as its bounding rectangle.
#include "model/PictureObject.h"
#include "model/PositionedText.h"

class TextObject : public PictureObject {
public:
    // The default text, extent (0, 0, 0, 0) until the first drawing.
    TextObject();
    // Extent (0, 0, 10000, 10000) until the first drawing, so that the first painting of the page
    // reaches the text and measures it.
    TextObject(const IPoint& anchor, const IString& text);

    std::unique_ptr<PictureObject> clone() const override;
    // Measures the text in the presentation space's current font and stores the extent: a write.
    void draw(IPresSpaceHandle hps) override;
    void writeTeX(std::ostream& out, const IPoint& origin) const override;
    IRectangle boundingRect() const override;
    // The extent stays where it was until the next drawing.
    void moveBy(const IPoint& offset) override;
    bool editProperties(IWindow* owner) override;
    virtual void placeAt(const IPoint& anchor);

    // Only the text is used; the position letters stay empty.
    PositionedText& label() { return label_; }
    const PositionedText& label() const { return label_; }
    IPoint anchor() const { return anchor_; }
    void includeWrittenPoints(IPoint& low, IPoint& high) const override;
    IRectangle extent() const { return extent_; }

protected:
    PositionedText label_;
    IPoint anchor_;
    IRectangle extent_;
};
