#pragma once
// The root of every picture object: the selected flag, the kind name and the operations that the canvas,
// the tools, the file writer and the edit command call on any object.
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "platform/core/IPoint.h"
#include "platform/core/IRectangle.h"
#include "platform/core/IString.h"
#include "platform/core/PresSpace.h"

class IWindow;

class PictureObject {
public:
    PictureObject();

    // A new object of the same class built from this one's values; never selected, owned by the caller.
    virtual std::unique_ptr<PictureObject> clone() const;
    virtual IString kindName() const;
    // Draws in the presentation space's current colour and mix, which the caller chooses.
    virtual void draw(IPresSpaceHandle hps);
    // Writes the object's line of the picture file, every coordinate reduced by `origin`.
    virtual void writeTeX(std::ostream& out, const IPoint& origin) const;
    virtual bool isSelected() const;
    virtual void select();
    virtual void deselect();
    virtual IRectangle boundingRect() const;
    // Edges may touch: true when the bounding rectangle lies within `area`.
    virtual bool isInside(const IRectangle& area) const;
    // Lower and left edges of the bounding rectangle belong to it, upper and right edges do not.
    virtual bool contains(const IPoint& point) const;
    // Rectangles that only touch along an edge do not intersect.
    virtual bool intersects(const IRectangle& area) const;
    virtual void moveBy(const IPoint& offset);
    // True only when a dialog ended with OK and stored new values. Kinds without a dialog show the
    // installed editor's "no properties" message and answer false.
    virtual bool editProperties(IWindow* owner);
    // Brings the fields a kind derives from its points up to date.
    virtual void recalc();
    // Widens [low, high] to the points the object's line of the picture file holds, which the bounding
    // rectangle need not hold (a text's is the extent it was last drawn with; one that passes a 32-bit
    // limit wraps). Only those: the writer places the picture so that these points and the rectangles
    // stay within 32 bits, and a point the file does not keep (a circle's size point) would not be where
    // it was once the file is read back, so the next save would place the picture elsewhere.
    virtual void includeWrittenPoints(IPoint& low, IPoint& high) const;

    // Objects are deleted through this class by the list that owns them.
    virtual ~PictureObject();

protected:
    static void include(const IPoint& p, IPoint& low, IPoint& high);
    // Copying is for the classes' own use; a copy through the root would slice.
    PictureObject(const PictureObject&) = default;
    PictureObject& operator=(const PictureObject&) = default;

    // Only the id is kept: a picture may hold a hundred thousand objects, the text is loaded when asked.
    void setKindNameId(unsigned long id) { kindNameId_ = id; }

private:
    std::int32_t selected_ = 0;
    unsigned long kindNameId_;
};
