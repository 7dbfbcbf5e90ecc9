#pragma once
// Reads a picture file line by line as through a buffer of 255 characters: a line yields at most 254
// characters, a longer one comes in pieces of at most 254. A line ends with LF or CR LF; the line end
// is consumed and not part of the line. A last line without a line end is still delivered.
#include <cstddef>
#include <istream>
#include <vector>

#include "platform/core/IString.h"

class PictureLineReader {
public:
    static constexpr std::size_t maxLineLength = 254;

    explicit PictureLineReader(std::istream& in);

    // The next line or piece; false at the end of the input or on a read error.
    bool readLine(IString& line);

private:
    // Tries to have at least `wanted` bytes buffered; fewer only at the end of the input.
    void fill(std::size_t wanted);

    std::istream& in_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool exhausted_ = false;
};
