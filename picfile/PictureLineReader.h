#pragma once
// Reads a picture file line by line. A line ends with LF or CR LF; the line end is consumed and not part
// of the line. A last line without a line end is still delivered. Lines have no length limit: whatever
// the writer puts on one line (a text of any length, in any encoding, with the longest numbers) comes
// back whole.
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "platform/core/IString.h"

class PictureLineReader {
public:
    explicit PictureLineReader(std::istream& in);

    // The next line; false at the end of the input or on a read error. With a limit, a line longer than
    // `limit` characters may come back cut, longer than the limit still, and the rest of the input stays
    // unread: enough to compare it with a text of at most `limit` characters without reading a whole
    // file that has no line end.
    bool readLine(IString& line, std::size_t limit = std::string::npos);

private:
    // Reads the next block into the empty buffer; false when nothing more comes.
    bool refill();

    std::istream& in_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool exhausted_ = false;
    std::string pending_;
};
