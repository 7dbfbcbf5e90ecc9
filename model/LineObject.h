#pragma once
// A straight line at one of the slopes LaTeX can draw. The second point always lies on the slope
// (slopeX, slopeY) at lineLength from the first point: the setters snap it to the nearest slope of the
// object's table, the value constructor takes the slope as read.
#include "model/SlopeEntry.h"
#include "model/TwoPointObject.h"

class LineObject : public TwoPointObject {
public:
    LineObject();
    LineObject(const IPoint& start, std::int32_t slopeX, std::int32_t slopeY, std::int32_t lineLength);

    std::unique_ptr<PictureObject> clone() const override;
    void draw(IPresSpaceHandle hps) override;
    void writeTeX(std::ostream& out, const IPoint& origin) const override;
    void setPoints(const IPoint& first, const IPoint& second) override;
    void setFirstPoint(const IPoint& point) override;
    void setSecondPoint(const IPoint& point) override;

    std::int32_t slopeX() const { return slopeX_; }
    std::int32_t slopeY() const { return slopeY_; }
    std::int32_t lineLength() const { return lineLength_; }
    const SlopeTable& slopeTable() const { return *slopeTable_; }

    // LaTeX draws a sloped line from characters of its line font, 10 pt across or up the line's longer
    // way, and stops ("Dimension too large") once they add up to 2^30 sp: the longer of the two extents
    // may be at most this many units (5756.8 mm, a hair less than the largest page).
    static constexpr std::int32_t kLatexSlopedReach = 57568;
    // Horizontal and vertical lines LaTeX draws at any length a page holds.
    bool withinLatexReach() const;

protected:
    // Snaps start->end to the nearest slope of the table and stores slope and length. Returns the new
    // end point, or with `moveStart` the new start point on that slope through `end`.
    IPoint snapLineEnd(const IPoint& start, const IPoint& end, bool moveStart);

    std::int32_t slopeX_ = 0;
    std::int32_t slopeY_ = 1;
    std::int32_t lineLength_ = 0;
    const SlopeTable* slopeTable_ = &lineSlopeTable;
};
