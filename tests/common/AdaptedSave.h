#pragma once
// What an adapted-size save writes after the picture has been drawn into a presentation space: the
// texts' extents, which decide the size, are the ones that drawing measured.
#include <sstream>
#include <string>

#include "canvas/DrawingCanvas.h"
#include "model/PictureObjectList.h"
#include "picfile/PictureWriter.h"
#include "picfile/Settings.h"
#include "platform/core/PresSpace.h"

inline void setZoom(HPS hps, FIXED zoom) {
    MATRIXLF m;
    const FIXED factors[2] = {zoom, zoom};
    const IPoint centre(0, 0);
    GpiScale(hps, &m, TRANSFORM_REPLACE, factors, &centre);
    GpiSetModelTransformMatrix(hps, 9, &m, TRANSFORM_REPLACE);
}

inline std::string savedAdaptedAfterDrawingInto(PresSpace& ps, PictureObjectList& list) {
    DrawingCanvas::selectTextFont(&ps);
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) list.elementAt(cursor).draw(&ps);
    const int savedMode = FilterTexAdaptObjects;
    FilterTexAdaptObjects = 1;
    std::ostringstream out;
    writePictureText(out, list);
    FilterTexAdaptObjects = savedMode;
    return out.str();
}
