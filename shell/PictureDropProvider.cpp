/*
 * Decides, while a drag enters, whether a dropped item may land. It takes item 1 of the operation,
 * requires the type Plain Text, and opens the file to compare its first line with the picture
 * file's first line.
 */
#include "shell/PictureDropProvider.h"

#include <fstream>
#include <string>

#include "picfile/PictureLineReader.h"
#include "picfile/PictureReader.h"
#include "platform/gui/IDMTargetEnterEvent.h"
#include "platform/gui/IDMTargetOperation.h"

namespace {

// Read the way the reader reads it, so that what is accepted here is what the reader opens.
bool beginsLikePictureFile(const IString& fileName) {
    std::ifstream in(fileName.str(), std::ios::binary);
    if (!in) return false;
    PictureLineReader lines(in);
    IString first;
    // The length limit means the reader takes no more characters than the expected line holds, so
    // a large file of another kind is not read in whole.
    return lines.readLine(first, std::char_traits<char>::length(pictureFileFirstLine)) &&
           first == pictureFileFirstLine;
}

}  // namespace

bool PictureDropProvider::checkDragEnter(IDMTargetEnterEvent& event) {
    const IDMItem* item = event.targetOperation().item(1);
    if (item && item->types().includes("Plain Text") &&
        beginsLikePictureFile(item->containerName() + item->sourceName()))
        return true;
    event.setDropIndicator(DOR_NEVERDROP);
    return false;
}

bool PictureDropProvider::dragLeave(IDMEvent&) { return true; }
