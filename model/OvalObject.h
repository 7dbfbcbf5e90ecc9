#pragma once
// LaTeX's \oval: a rectangle with rounded corners around a centre, or the half or quarter of one that
// `part` names. The first point is the centre, the second a corner of the dragged shape; width and
// height always describe the whole oval.
#include <utility>

#include "model/TwoPointObject.h"

class OvalObject : public TwoPointObject {
public:
    OvalObject();
    // Sets the fields as given and derives the points from them; no recalc, so an odd width stays
    // until the points next change.
    OvalObject(const IPoint& center, std::int32_t width, std::int32_t height, const IString& part);

    std::unique_ptr<PictureObject> clone() const override;
    void draw(IPresSpaceHandle hps) override;
    void writeTeX(std::ostream& out, const IPoint& origin) const override;
    IRectangle boundingRect() const override;
    void recalc() override;
    // The quarter on side sx (-1 left, +1 right) and sy (-1 bottom, +1 top) of the centre.
    virtual void drawQuarter(IPresSpaceHandle hps, int sx, int sy);

    IPoint center() const { return center_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // LaTeX takes a size times its unit as a dimension, which stops at 2^30 sp ("Dimension too large"):
    // at most this many units (5758.2 mm). An oval is twice as wide as the drag from its centre, so the
    // largest page gives room for larger ones.
    static constexpr std::int32_t kLatexLargestSize = 57582;
    bool withinLatexReach() const { return width_ <= kLatexLargestSize && height_ <= kLatexLargestSize; }
    IString part() const { return part_; }

    static constexpr std::int32_t kMaxCornerRadius = 75;

protected:
    // Centre, width and height from the points; returns the signed doubled differences, whose signs
    // tell the partial ovals on which side of the centre the pointer was dragged.
    std::pair<std::int64_t, std::int64_t> recalcShape();

    IPoint center_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    IString part_;
};
