#include "picfile/PictureLineReader.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kBlock = 64 * 1024;
}

PictureLineReader::PictureLineReader(std::istream& in) : in_(in), buffer_(kBlock) {}

void PictureLineReader::fill(std::size_t wanted) {
    while (!exhausted_ && end_ - pos_ < wanted) {
        if (pos_ != 0) {
            std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
        }
        in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
        const auto got = static_cast<std::size_t>(in_.gcount());
        end_ += got;
        // A short read means the end of the input or an error; either ends the reading.
        if (!in_ || got == 0) exhausted_ = true;
    }
}

bool PictureLineReader::readLine(IString& line) {
    // A piece of 254 characters may be followed by its line end: up to 256 bytes decide a line.
    constexpr std::size_t window = maxLineLength + 2;
    fill(window);
    const std::size_t available = end_ - pos_;
    if (available == 0) return false;
    const char* p = buffer_.data() + pos_;
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', std::min(available, window)));
    if (lf) {
        std::size_t length = static_cast<std::size_t>(lf - p);
        const std::size_t consumed = length + 1;
        if (length > 0 && p[length - 1] == '\r') --length;
        if (length <= maxLineLength) {
            line = IString(p, length);
            pos_ += consumed;
            return true;
        }
    }
    const std::size_t length = std::min(available, maxLineLength);
    line = IString(p, length);
    pos_ += length;
    return true;
}
