#include "picfile/PictureWriter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "picfile/SafeFile.h"
#include "picfile/Settings.h"

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

void writePageSize(std::ostream& out) {
    const int width = paperWidth;
    const int height = paperHeight;
    if (landscape == 0)
        out << width << ", " << height;
    else
        out << height << ", " << width;
}

}  // namespace

IRectangle adaptedPictureArea(const PictureObjectList& list) {
    PictureObjectList::Cursor cursor(list);
    cursor.setToFirst();
    const IRectangle first = list.elementAt(cursor).boundingRect();
    // The left and bottom edges are tested against the rectangle's own x1 and y1 but take x1 + 2 and
    // y1 + 2, which undoes the growth of a two-point rectangle; so the result may depend on the order.
    // The sums are exact: an edge at the largest coordinate stays there instead of wrapping to the
    // smallest, which would put every other object more than 2^31 units away from the origin.
    std::int64_t left = std::int64_t{first.minX()} + 1;
    std::int64_t bottom = std::int64_t{first.minY()} + 1;
    std::int32_t right = first.maxX();
    std::int32_t top = first.maxY();
    for (; cursor.isValid(); cursor.setToNext()) {
        const IRectangle r = list.elementAt(cursor).boundingRect();
        if (r.minX() < left) left = std::int64_t{r.minX()} + 2;
        if (r.minY() < bottom) bottom = std::int64_t{r.minY()} + 2;
        if (r.maxX() > right) right = r.maxX();
        if (r.maxY() > top) top = r.maxY();
    }
    return IRectangle(static_cast<std::int32_t>(std::min(left, kInt32Max)),
                      static_cast<std::int32_t>(std::min(bottom, kInt32Max)), right, top);
}

void writePictureText(std::ostream& out, const PictureObjectList& list) {
    out << "\\unitlength0.1mm\n\\linethickness{0.1pt}\n\\begin{picture}(";
    IPoint origin;
    // An empty picture has no objects to adapt to: it keeps its page, so that it opens as it was.
    if (FilterTexAdaptObjects == 0 || list.isEmpty()) {
        writePageSize(out);
    } else {
        const IRectangle area = adaptedPictureArea(list);
        // Objects far apart span more than 32 bits: the size is written as it is, never wrapped.
        out << std::int64_t{area.maxX()} - area.minX() << ',' << std::int64_t{area.maxY()} - area.minY();
        origin = area.minXMinY();
    }
    out << ")\n";
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        list.elementAt(cursor).writeTeX(out, origin);
    out << "\\end{picture}";
}

bool writePictureFile(const IString& fileName, const PictureObjectList& list) {
    return saveFileSafely(fileName, [&list](std::ostream& out) { writePictureText(out, list); });
}
