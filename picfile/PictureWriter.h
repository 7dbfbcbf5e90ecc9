#pragma once
// The window-free part of writing a picture file: objects in, text out.
#include <ostream>

#include "model/PictureObjectList.h"
#include "platform/core/SafeFile.h"
#include "platform/core/IRectangle.h"
#include "platform/core/IString.h"

// (left, bottom, right, top) of the picture adapted to its objects, from their bounding rectangles in
// list order; (left, bottom) is the origin of the written coordinates when every coordinate of the
// picture lies within 32 bits of it (writePictureText). The list must not be empty. Left and bottom
// never pass the largest 32-bit coordinate.
IRectangle adaptedPictureArea(const PictureObjectList& list);

// Writes the picture file's text: the frame lines, the size line (page size when FilterTexAdaptObjects
// is 0, else adapted to the objects, read when that line is reached), one line per object in list order
// and "\end{picture}" without a line end. An empty list is written with its page size, so that it
// reads back as the empty picture it was. Every number written is a 32-bit number, which the reader
// reads exactly: an adapted picture is moved toward the adapted corner only as far as its coordinates
// stay within 32 bits, so that what is written reads back to a picture that is written the same again,
// wherever its objects lie. Lines end with LF.
void writePictureText(std::ostream& out, const PictureObjectList& list);
// Writes the text into the named file through a temporary file, so that a failed save keeps the old
// file. False when the file could not be written; `failure`, when given, says why.
bool writePictureFile(const IString& fileName, const PictureObjectList& list, SaveFailure* failure = nullptr);
