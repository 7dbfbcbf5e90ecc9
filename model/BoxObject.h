#pragma once
// A rectangle frame, solid or dashed. origin, width and height are the normalised frame of the two points.
#include "model/TwoPointObject.h"

class BoxObject : public TwoPointObject {
public:
    BoxObject();
    BoxObject(const IPoint& origin, std::int32_t width, std::int32_t height, std::int32_t dashLength);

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
