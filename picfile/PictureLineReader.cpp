#include "picfile/PictureLineReader.h"

#include <cstring>

namespace {
constexpr std::size_t kBlock = 64 * 1024;
}

PictureLineReader::PictureLineReader(std::istream& in) : in_(in), buffer_(kBlock) {}

bool PictureLineReader::refill() {
    pos_ = end_ = 0;
    if (exhausted_) return false;
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    end_ = static_cast<std::size_t>(in_.gcount());
    // A short read means the end of the input or an error; either ends the reading.
    if (!in_ || end_ == 0) exhausted_ = true;
    return end_ != 0;
}

bool PictureLineReader::readLine(IString& line, std::size_t limit) {
    pending_.clear();
    bool any = false;
    while (pos_ != end_ || refill()) {
        any = true;
        const char* p = buffer_.data() + pos_;
        const std::size_t available = end_ - pos_;
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', available));
        if (!lf) {
            pending_.append(p, available);
            pos_ = end_;
            // Two more than the limit: a line of `limit` characters may still end with CR LF.
            if (limit != std::string::npos && pending_.size() > limit + 1) break;
            continue;
        }
        pending_.append(p, static_cast<std::size_t>(lf - p));
        pos_ += static_cast<std::size_t>(lf - p) + 1;
        if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
        line = IString(pending_);
        return true;
    }
    if (!any) return false;
    line = IString(pending_);
    return true;
}
