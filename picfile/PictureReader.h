#pragma once
// The window-free part of reading a picture file: text in, objects and paper settings out.
#include <cstdint>
#include <istream>
#include <optional>

#include "model/PictureObjectList.h"
#include "picfile/ArgumentGroups.h"
#include "platform/core/IPoint.h"
#include "platform/core/IString.h"
#include "platform/core/RegularFile.h"

// The first line of every picture file.
inline constexpr const char* pictureFileFirstLine = "\\unitlength0.1mm";

// Turns lines of a picture file into objects. It keeps the groups and the command word of the last
// split and reuses them for the next line.
class PictureReader {
public:
    // With pictureSize, the size of a begin line is kept there instead of setting the paper.
    explicit PictureReader(PictureObjectList& list, std::optional<IPoint>* pictureSize = nullptr)
        : list_(list), pictureSize_(pictureSize) {}

    // A line after the first: a begin line sets the paper, a put or bezier line appends an object,
    // every other line is ignored.
    void handleLine(const IString& line);

private:
    void handlePut();
    void handleBezier();

    PictureObjectList& list_;
    std::optional<IPoint>* pictureSize_;
    IString word_;
    IString content_;
    ArgumentGroups parens_;
    ArgumentGroups braces_;
    ArgumentGroups brackets_;
};

// Sets paperFormat, landscape, paperWidth and paperHeight from the size (w, h) of a begin line: a
// standard size in either orientation, else a custom portrait size raised to whole millimetres and kept
// within the longest side LaTeX can set (largestPaperSide), either way.
void takePaperSize(std::int32_t w, std::int32_t h);

// Reads a picture file's text and appends its objects to the list (the caller empties it first). False,
// with nothing appended, when the first line is not exactly "\unitlength0.1mm". Lines end with LF or
// CR LF; reading ends at the end of the input or at a read error, keeping what was read. Without
// pictureSize the last begin line sets the paper (takePaperSize); with it, its size is kept there and
// the paper is left alone, so that a reader beside the running program changes nothing it shares.
bool readPictureText(std::istream& in, PictureObjectList& list, std::optional<IPoint>* pictureSize = nullptr);
// Why a name could not be read at all; problem none when the file opened (and false then means that it
// is no picture file).
struct FileOpenFailure {
    RegularFileIn::Problem problem = RegularFileIn::none;
    IString reason;
};
// The same for a file. Only a regular file is read, and opening it never blocks: anything else (a FIFO, a
// socket, a device, a directory) and a name that cannot be opened give false, with why in failure.
bool readPictureFile(const IString& fileName, PictureObjectList& list, FileOpenFailure* failure = nullptr,
                     std::optional<IPoint>* pictureSize = nullptr);
