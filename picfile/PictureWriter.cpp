#include "picfile/PictureWriter.h"

#include "picfile/SafeFile.h"
#include "picfile/Settings.h"
#include "platform/core/Int32Math.h"

IRectangle adaptedPictureArea(const PictureObjectList& list) {
    PictureObjectList::Cursor cursor(list);
    cursor.setToFirst();
    const IRectangle first = list.elementAt(cursor).boundingRect();
    // The left and bottom edges are tested against the rectangle's own x1 and y1 but take x1 + 2 and
    // y1 + 2, which undoes the growth of a two-point rectangle; so the result may depend on the order.
    std::int32_t left = wrapAdd(first.minX(), 1);
    std::int32_t bottom = wrapAdd(first.minY(), 1);
    std::int32_t right = first.maxX();
    std::int32_t top = first.maxY();
    for (; cursor.isValid(); cursor.setToNext()) {
        const IRectangle r = list.elementAt(cursor).boundingRect();
        if (r.minX() < left) left = wrapAdd(r.minX(), 2);
        if (r.minY() < bottom) bottom = wrapAdd(r.minY(), 2);
        if (r.maxX() > right) right = r.maxX();
        if (r.maxY() > top) top = r.maxY();
    }
    return IRectangle(left, bottom, right, top);
}

void writePictureText(std::ostream& out, const PictureObjectList& list) {
    if (list.isEmpty()) return;
    out << "\\unitlength0.1mm\n\\linethickness{0.1pt}\n\\begin{picture}(";
    IPoint origin;
    if (FilterTexAdaptObjects == 0) {
        const int width = paperWidth;
        const int height = paperHeight;
        if (landscape == 0)
            out << width << ", " << height;
        else
            out << height << ", " << width;
    } else {
        const IRectangle area = adaptedPictureArea(list);
        out << wrapSub(area.maxX(), area.minX()) << ',' << wrapSub(area.maxY(), area.minY());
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
