/*
 * Reads a picture file line by line. readPictureText checks the first line, then hands each later
 * line to a single PictureReader. The reader splits each line into a command word and its (), {}
 * and [] groups, and turns begin, put and bezier lines into paper settings or objects, appended in
 * file order. A put line is split twice into the same members, so everything taken from the outer
 * command must be read before the second split. readPictureFile only opens the file and reports
 * why opening failed.
 */
#include "picfile/PictureReader.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/DiskObject.h"
#include "model/FramedText.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"
#include "picfile/CommandSplitting.h"
#include "picfile/PictureLineReader.h"
#include "picfile/Settings.h"
#include "platform/core/RegularFile.h"

namespace {

// Up to the next multiple of 10 (whole millimetres), truncating toward zero like the integer division
// it stands for. A side longer than LaTeX can set, either way, becomes the longest it can: the page is
// written as the picture's size when it is saved again.
std::int32_t wholeMillimetres(std::int32_t v) {
    // Widened to 64 bits so that a side near the largest int32 cannot overflow before the clamp;
    // for example, 2101 becomes (2110)/10*10 = 2110, and -15 becomes (-6)/10*10 = 0.
    const std::int64_t raised = (static_cast<std::int64_t>(v) + 9) / 10 * 10;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(raised, -largestPaperSide, largestPaperSide));
}

}  // namespace

void takePaperSize(std::int32_t w, std::int32_t h) {
    // Index 0 to 2 is the same number that paperFormat stores for A3, A4 and A5.
    for (std::uint8_t format = 0; format < 3; ++format) {
        const PaperSize& size = paperSizeTable[format];
        const bool portrait = w == size.width && h == size.height;
        if (portrait || (w == size.height && h == size.width)) {
            paperFormat = format;
            // A swapped match still stores the portrait sizes from the table and marks the page as
            // landscape.
            landscape = portrait ? 0 : 1;
            paperWidth = size.width;
            paperHeight = size.height;
            return;
        }
    }
    // No standard size matched, so the page becomes a custom portrait page with its sides rounded.
    paperFormat = 3;
    landscape = 0;
    paperWidth = wholeMillimetres(w);
    paperHeight = wholeMillimetres(h);
}

void PictureReader::handleLine(const IString& line) {
    splitCommand(line, word_, parens_, braces_, brackets_);
    if (word_ == "put") {
        handlePut();
    } else if (word_ == "bezier") {
        handleBezier();
    } else if (word_ == "begin") {
        const IPoint size = readPair(parens_.group(1));
        // With a place for the size, a begin line leaves the shared paper settings untouched.
        if (pictureSize_)
            *pictureSize_ = size;
        else
            takePaperSize(size.x(), size.y());
    }
}

void PictureReader::handleBezier() {
    list_.addAsLast(std::make_unique<BezierCurve>(readPair(parens_.group(1)), readPair(parens_.group(2)),
                                                  readPair(parens_.group(3)), readNumber(braces_.group(1))));
}

void PictureReader::handlePut() {
    // The position must be read now, because the next split overwrites parens_ with the inner
    // command's groups.
    const IPoint position = readPair(parens_.group(1));
    content_ = braces_.group(1);
    splitCommand(content_, word_, parens_, braces_, brackets_);
    std::unique_ptr<PictureObject> object;
    if (word_ == "line" || word_ == "vector") {
        const IPoint slope = readPair(parens_.group(1));
        const std::int32_t length = readNumber(braces_.group(1));
        if (word_ == "line")
            object = std::make_unique<LineObject>(position, slope.x(), slope.y(), length);
        else
            object = std::make_unique<VectorObject>(position, slope.x(), slope.y(), length);
    } else if (word_ == "framebox" || word_ == "dashbox") {
        const IPoint size = readPair(parens_.group(1));
        const bool dashed = word_ == "dashbox";
        // For dashbox the first brace group is the dash length and the second is the text; for
        // framebox the text is the first group and the dash is 0.
        const std::int32_t dash = dashed ? readNumber(braces_.group(1)) : 0;
        const IString& text = braces_.group(dashed ? 2 : 1);
        // A box with no text becomes a plain box; with text it also takes the first bracket group
        // as a further argument.
        if (text.isEmpty())
            object = std::make_unique<BoxObject>(position, size.x(), size.y(), dash);
        else
            object =
                std::make_unique<TextBoxObject>(position, size.x(), size.y(), dash, text, brackets_.group(1));
    } else if (word_ == "frame") {
        object = std::make_unique<FramedText>(position, braces_.group(1));
    } else if (word_ == "circle") {
        object = std::make_unique<CircleObject>(position, readNumber(braces_.group(1)));
    } else if (word_ == "circle*") {
        object = std::make_unique<DiskObject>(position, readNumber(braces_.group(1)));
    } else if (word_ == "oval") {
        const IPoint size = readPair(parens_.group(1));
        // The bracket group is optional for oval, and an empty text stands in for a missing one.
        object = std::make_unique<OvalObject>(position, size.x(), size.y(),
                                              brackets_.count > 0 ? brackets_.group(1) : IString());
    } else {
        // Any other inner command is kept whole as a text object.
        object = std::make_unique<TextObject>(position, content_);
    }
    list_.addAsLast(std::move(object));
}

bool readPictureText(std::istream& in, PictureObjectList& list, std::optional<IPoint>* pictureSize) {
    PictureLineReader lines(in);
    IString line;
    // A wrong or unreadable first line returns false before any object is appended.
    if (!lines.readLine(line, std::char_traits<char>::length(pictureFileFirstLine)) ||
        line != pictureFileFirstLine)
        return false;
    PictureReader reader(list, pictureSize);
    while (lines.readLine(line)) reader.handleLine(line);
    return true;
}

bool readPictureFile(const IString& fileName, PictureObjectList& list, FileOpenFailure* failure,
                     std::optional<IPoint>* pictureSize) {
    RegularFileIn file(fileName);
    // The failure is filled in even when the file opened, and then says no problem.
    if (failure) *failure = FileOpenFailure{file.problem(), file.reason()};
    // False covers both a file that could not be opened and one that opened but is no picture
    // file.
    return file.isOpen() && readPictureText(file.stream(), list, pictureSize);
}
