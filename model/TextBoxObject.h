#pragma once
// A box frame with a text placed inside it by the label's position letters.
#include "model/TextBoxBase.h"

class TextBoxObject : public TextBoxBase {
public:
    TextBoxObject();
    TextBoxObject(const IPoint& origin, std::int32_t width, std::int32_t height, std::int32_t dashLength,
                  const IString& text, const IString& position);

    std::unique_ptr<PictureObject> clone() const override;
    void draw(IPresSpaceHandle hps) override;
    void writeTeX(std::ostream& out, const IPoint& origin) const override;
    bool editProperties(IWindow* owner) override;
    void recalc() override;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    IPoint origin() const { return origin_; }
    std::int32_t dashLength() const { return dashLength_; }
    // 0 makes the frame solid. Neither recalculates nor redraws.
    void setDashLength(std::int32_t dashLength) { dashLength_ = dashLength; }

protected:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    IPoint origin_;
    std::int32_t dashLength_ = 0;
};
