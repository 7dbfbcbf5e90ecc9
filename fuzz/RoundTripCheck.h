#pragma once
// What a picture the reader takes must keep through a save: the written text reads back to as many
// objects, and writing those again gives the same text, in page size, where the coordinates stay the
// objects' own, and in the size adapted to the objects, wherever they lie. An adapted save follows the
// texts' extents as they were last drawn, so the objects are drawn before each save, as the editor shows
// them before it saves. Shared by the reader fuzzer and the tests that replay what it found.
#include <cstdint>
#include <sstream>
#include <string>

#include "model/PictureObjectList.h"
#include "picfile/PictureReader.h"
#include "picfile/PictureWriter.h"
#include "picfile/Settings.h"
#include "platform/core/RecordingPresSpace.h"

namespace round_trip {

inline void drawAll(PictureObjectList& list) {
    RecordingPresSpace ps;
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
        list.elementAt(cursor).draw(&ps);
        ps.clear();
    }
}

// The empty text when `input` is no picture or keeps through a save in both size modes; otherwise what
// went wrong, with both writings. Changes the settings FilterTexAdaptObjects and the paper.
inline std::string fault(const std::string& input) {
    std::istringstream in(input);
    PictureObjectList list;
    if (!readPictureText(in, list)) return {};
    for (int mode : {0, 1}) {
        FilterTexAdaptObjects = mode;
        if (mode == 1) drawAll(list);
        std::ostringstream out;
        writePictureText(out, list);
        // Reading the size line sets the page (a custom one raised to whole millimetres, which a
        // negative size does not keep): the page the text was written with is put back, so that the
        // second writing differs only where the objects do.
        const std::uint8_t format = paperFormat, turned = landscape;
        const int width = paperWidth, height = paperHeight;
        std::istringstream again(out.str());
        PictureObjectList back;
        const std::string modeName = mode == 0 ? "page size" : "adapted size";
        if (!readPictureText(again, back))
            return modeName + ": the written text is no picture:\n" + out.str();
        if (back.numberOfElements() != list.numberOfElements())
            return modeName + ": the written text reads back to another number of objects:\n" + out.str();
        paperFormat = format;
        landscape = turned;
        paperWidth = width;
        paperHeight = height;
        if (mode == 1) drawAll(back);
        std::ostringstream rewritten;
        writePictureText(rewritten, back);
        if (rewritten.str() != out.str())
            return modeName + ":\n== written:\n" + out.str() + "\n== written again after reading:\n" +
                   rewritten.str();
    }
    return {};
}

}  // namespace round_trip
