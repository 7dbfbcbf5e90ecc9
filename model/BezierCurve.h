#pragma once
// LaTeX's quadratic \bezier{N}: from p1 to p2, pulled towards the control point. N (plotPoints) is only
// written to the file; the screen drawing uses drawSteps straight segments, one per 10 units of the
// control polygon, at most kMaxDrawSteps.
#include "model/TwoPointObject.h"

class BezierCurve : public TwoPointObject {
public:
    BezierCurve();
    BezierCurve(const IPoint& start, const IPoint& control, const IPoint& end, std::int32_t plotPoints);

    std::unique_ptr<PictureObject> clone() const override;
    void draw(IPresSpaceHandle hps) override;
    void writeTeX(std::ostream& out, const IPoint& origin) const override;
    // Holds the whole control triangle, grown by 1 unit on every side.
    IRectangle boundingRect() const override;
    void moveBy(const IPoint& offset) override;
    bool editProperties(IWindow* owner) override;
    void recalc() override;

    virtual IPoint controlPoint() const;
    void includeWrittenPoints(IPoint& low, IPoint& high) const override;
    virtual std::int32_t pointCount() const;
    // Start, end and control point all become p: the first click of the Bezier tool.
    virtual void startAt(const IPoint& p);
    virtual void setControlPoint(const IPoint& p);
    virtual void setPointCount(std::int32_t n);
    // The sum of the two legs' lengths, each truncated; saturates at the largest 32-bit value for
    // control points about 2^31 units apart, which only a hand-edited file can give.
    virtual std::int32_t controlPolygonLength() const;

    std::int32_t drawSteps() const { return drawSteps_; }

    // LaTeX's \bezier forms, along each axis, twice the control point's offset from the start and the
    // sum start + end - 2 control as TeX dimensions, in units of 18647 sp (its 0.1 mm); either
    // reaching 2^30 sp stops it ("Arithmetic overflow", "Dimension too large"). So the control point
    // may lie at most kLatexControlReach units from the start along each axis, and the two ends at most
    // kLatexBendReach units together from it on one side.
    static constexpr std::int32_t kLatexControlReach = 28791;
    static constexpr std::int32_t kLatexBendReach = 57582;
    // How the curve is written so that LaTeX sets it: as it stands, or from its end to its start (the
    // same curve, the control point then measured from the end). Out of reach when neither sets.
    enum class LatexOrder { asStands, reversed, outOfReach };
    LatexOrder latexOrder() const;

    // The most segments a curve is drawn with. Every surface shows at most the largest page (6500 mm
    // square) at zoom 1.0, one unit a pixel; a control polygon twice that page's diagonal, at one segment
    // per 10 units, is as many segments as can show. Longer curves (only a hand-edited file gives them)
    // are drawn with this many, whatever their length, so that a paint stays short.
    static constexpr std::int32_t kMaxDrawSteps = 18384;

protected:
    IPoint control_;
    std::int32_t plotPoints_ = 40;
    std::int32_t drawSteps_ = 2;
};
