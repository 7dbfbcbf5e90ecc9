#pragma once
// A text with a frame drawn tightly around its measured extent (LaTeX's \frame).
#include "model/TextObject.h"

class FramedText : public TextObject {
public:
    FramedText() = default;
    FramedText(const IPoint& anchor, const IString& text);

    std::unique_ptr<PictureObject> clone() const override;
    void draw(IPresSpaceHandle hps) override;
    void writeTeX(std::ostream& out, const IPoint& origin) const override;
};
