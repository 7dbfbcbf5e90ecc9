#include "picfile/PictureWriter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "picfile/Settings.h"

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

void writePageSize(std::ostream& out) {
    const int width = paperWidth;
    const int height = paperHeight;
    if (landscape == 0)
        out << width << ", " << height;
    else
        out << height << ", " << width;
}

// The adapted area, and the smallest and largest coordinate that any object's rectangle or file line
// holds, in one pass over the objects.
struct PictureExtent {
    std::int64_t left, bottom;
    std::int32_t right, top;
    std::int32_t lowX, lowY, highX, highY;
};

PictureExtent measure(const PictureObjectList& list) {
    PictureObjectList::Cursor cursor(list);
    cursor.setToFirst();
    const IRectangle first = list.elementAt(cursor).boundingRect();
    // The left and bottom edges are tested against the rectangle's own x1 and y1 but take x1 + 2 and
    // y1 + 2, which undoes the growth of a two-point rectangle; so the result may depend on the order.
    // The sums are exact: an edge at the largest coordinate stays there instead of wrapping to the
    // smallest, which would put every other object more than 2^31 units away from the origin.
    PictureExtent e{std::int64_t{first.minX()} + 1,
                    std::int64_t{first.minY()} + 1,
                    first.maxX(),
                    first.maxY(),
                    first.minX(),
                    first.minY(),
                    first.maxX(),
                    first.maxY()};
    IPoint low = first.minXMinY(), high = first.maxXMaxY();
    const auto include = [&low, &high](const IPoint& p) {
        low = IPoint(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
        high = IPoint(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
    };
    for (; cursor.isValid(); cursor.setToNext()) {
        const PictureObject& object = list.elementAt(cursor);
        const IRectangle r = object.boundingRect();
        if (r.minX() < e.left) e.left = std::int64_t{r.minX()} + 2;
        if (r.minY() < e.bottom) e.bottom = std::int64_t{r.minY()} + 2;
        if (r.maxX() > e.right) e.right = r.maxX();
        if (r.maxY() > e.top) e.top = r.maxY();
        include(r.minXMinY());
        include(r.maxXMaxY());
        object.includeWrittenPoints(low, high);
    }
    e.lowX = low.x(), e.lowY = low.y(), e.highX = high.x(), e.highY = high.y();
    return e;
}

// The origin an adapted save takes on one axis: the adapted corner, moved toward 0 just as far as
// needed for every coordinate of the picture to stay a 32-bit number once the origin is taken off,
// which the reader reads exactly. Such an origin always exists (0 is one); it may itself lie just
// beyond 32 bits (the corner of an object at the largest coordinate, grown by 2). Read back, the picture
// lies where it was written and its rectangles are the written ones shifted, so the next save finds
// its origin at 0 and writes the same text.
std::int64_t adaptedOrigin(std::int64_t corner, std::int32_t low, std::int32_t high) {
    return std::clamp(corner, std::int64_t{high} - kInt32Max, std::int64_t{low} - kInt32Min);
}

// The origin as the objects take it off their coordinates: in 32 bits, as points are moved. No
// coordinate wraps, for every one of them lies within 32 bits of the origin.
std::int32_t wrapped(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

std::int64_t within32Bits(std::int64_t v) { return std::clamp(v, kInt32Min, kInt32Max); }

}  // namespace

IRectangle adaptedPictureArea(const PictureObjectList& list) {
    const PictureExtent e = measure(list);
    return IRectangle(static_cast<std::int32_t>(std::min(e.left, kInt32Max)),
                      static_cast<std::int32_t>(std::min(e.bottom, kInt32Max)), e.right, e.top);
}

void writePictureText(std::ostream& out, const PictureObjectList& list) {
    out << "\\unitlength0.1mm\n\\linethickness{0.1pt}\n\\begin{picture}(";
    IPoint origin;
    // An empty picture has no objects to adapt to: it keeps its page, so that it opens as it was.
    if (FilterTexAdaptObjects == 0 || list.isEmpty()) {
        writePageSize(out);
    } else {
        const PictureExtent e = measure(list);
        const std::int64_t x = adaptedOrigin(e.left, e.lowX, e.highX);
        const std::int64_t y = adaptedOrigin(e.bottom, e.lowY, e.highY);
        // From the origin to the right and top edges; a number of the file is a 32-bit number.
        out << within32Bits(e.right - x) << ',' << within32Bits(e.top - y);
        origin = IPoint(wrapped(x), wrapped(y));
    }
    out << ")\n";
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        list.elementAt(cursor).writeTeX(out, origin);
    out << "\\end{picture}";
}

bool writePictureFile(const IString& fileName, const PictureObjectList& list, SaveFailure* failure) {
    return saveFileSafely(
        fileName, [&list](std::ostream& out) { writePictureText(out, list); }, failure);
}
