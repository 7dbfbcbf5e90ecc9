// Feeds arbitrary bytes to the picture reader, writes whatever it built back out in both size modes and
// reads that again: no input may crash, hang or reach undefined behaviour, and what is written reads
// back to the same objects. Their written form is what the file keeps of them, so writing them again
// must give the same text: in page size, where the coordinates stay the objects' own, and in the size
// adapted to the objects, wherever they lie. An adapted save follows the texts' extents as they were
// last drawn, so the objects are drawn before each save, as the editor shows them before it saves.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "model/PictureObjectList.h"
#include "picfile/PictureReader.h"
#include "picfile/PictureWriter.h"
#include "picfile/Settings.h"
#include "platform/core/RecordingPresSpace.h"
#include "platform/core/ResourceLibrary.h"

namespace {

void drawAll(PictureObjectList& list) {
    RecordingPresSpace ps;
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
        list.elementAt(cursor).draw(&ps);
        ps.clear();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUserResourceLibrary("vavezo");
    // The leak check at exit must find nothing but the reader's own faults, and must not have to tell
    // them apart by function names (no symbolizer needed): the library goes back before it runs.
    std::atexit(closeUserResourceLibrary);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    PictureObjectList list;
    if (!readPictureText(in, list)) return 0;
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
        if (!readPictureText(again, back)) __builtin_trap();
        if (back.numberOfElements() != list.numberOfElements()) __builtin_trap();
        paperFormat = format;
        landscape = turned;
        paperWidth = width;
        paperHeight = height;
        if (mode == 1) drawAll(back);
        std::ostringstream rewritten;
        writePictureText(rewritten, back);
        if (rewritten.str() != out.str()) {
            std::fprintf(stderr, "== written:\n%s\n== written again after reading:\n%s\n", out.str().c_str(),
                         rewritten.str().c_str());
            __builtin_trap();
        }
    }
    return 0;
}
