#pragma once
// Reading a file that must be a regular file. Opening never blocks: a FIFO without a writer, a terminal
// or another device would hold the opening thread for as long as nobody answers, so anything but a
// regular file is refused before any byte is read, and the refusal says what the name stands for.
#include <istream>
#include <memory>
#include <streambuf>

#include "platform/core/IString.h"

class RegularFileIn {
public:
    // Why a name gave no regular file to read.
    enum Problem { none, missing, unopenable, directory, fifo, socket, device, otherKind };

    explicit RegularFileIn(const IString& name);
    ~RegularFileIn();
    RegularFileIn(const RegularFileIn&) = delete;
    RegularFileIn& operator=(const RegularFileIn&) = delete;

    bool isOpen() const { return problem_ == none; }
    Problem problem() const { return problem_; }
    // The system's own words for why missing or unopenable came about; empty otherwise.
    const IString& reason() const { return reason_; }
    // The file's bytes; an empty stream that fails when the file is not open.
    std::istream& stream() { return stream_; }

private:
    int fd_ = -1;
    Problem problem_ = none;
    IString reason_;
    std::unique_ptr<std::streambuf> buffer_;
    std::istream stream_;
};

// Whether a file may be written under the name, decided without opening anything: none when the name is
// absent (a link to nothing included) or a regular file, a link to one included; otherwise what it stands
// for (directory, fifo, socket, device, otherKind), and nothing may be written there. A name that cannot be
// looked at (no such directory, no permission) gives none: writing it fails by itself and says so.
RegularFileIn::Problem problemWritingTo(const IString& name);
