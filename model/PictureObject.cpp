/*
 * Supplies the defaults that each kind inherits: an empty rectangle, no drawing, no moving, no
 * recalculation and no written points, along with the selection flag and a kind name loaded from a
 * resource id. isInside, contains and intersects all compare boundingRect, so overriding that
 * rectangle is enough for a kind to take part in hit tests and area selection.
 */
#include "model/PictureObject.h"

#include <algorithm>
#include <ostream>

#include "model/PropertyEditor.h"
#include "platform/core/ResourceLibrary.h"

namespace {
constexpr unsigned long kKindName = 4300;
}

PictureObject::PictureObject() : kindNameId_(kKindName) {}

PictureObject::~PictureObject() = default;

std::unique_ptr<PictureObject> PictureObject::clone() const { return std::make_unique<PictureObject>(); }

IString PictureObject::kindName() const { return loadString(kindNameId_); }

void PictureObject::draw(IPresSpaceHandle) {}

void PictureObject::writeTeX(std::ostream& out, const IPoint&) const {
    out << "# Abstract Base Class shouldn't appear here\n";
}

bool PictureObject::isSelected() const { return selected_ != 0; }

void PictureObject::select() { selected_ = 1; }

void PictureObject::deselect() { selected_ = 0; }

// With this rectangle contains is false for every point, because 0 <= x < 0 cannot hold, and
// isInside is true for any area that holds the point (0,0).
IRectangle PictureObject::boundingRect() const { return IRectangle(0, 0, 0, 0); }

bool PictureObject::isInside(const IRectangle& area) const {
    const IRectangle bb = boundingRect();
    return area.minX() <= bb.minX() && area.minY() <= bb.minY() && area.maxX() >= bb.maxX() &&
           area.maxY() >= bb.maxY();
}

bool PictureObject::contains(const IPoint& point) const {
    const IRectangle bb = boundingRect();
    // Half-open: a box from (0,0) to (10,10) holds (0,0) and (9,9) but not (10,5).
    return bb.minX() <= point.x() && point.x() < bb.maxX() && bb.minY() <= point.y() && point.y() < bb.maxY();
}

bool PictureObject::intersects(const IRectangle& area) const {
    const IRectangle bb = boundingRect();
    return area.minX() < bb.maxX() && area.minY() < bb.maxY() && area.maxX() > bb.minX() &&
           area.maxY() > bb.minY();
}

void PictureObject::moveBy(const IPoint&) {}

bool PictureObject::editProperties(IWindow* owner) {
    if (PropertyEditor* editor = propertyEditor()) editor->showNoProperties(*this, owner);
    return false;
}

void PictureObject::recalc() {}

void PictureObject::includeWrittenPoints(IPoint&, IPoint&) const {}

// Example: low (5,5), high (9,9) and p (2,12) give low (2,5) and high (9,12).
void PictureObject::include(const IPoint& p, IPoint& low, IPoint& high) {
    low = IPoint(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
    high = IPoint(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
}
