#pragma once
// Reading and writing a file that must be a regular file. Opening never blocks: a FIFO without a writer, a terminal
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

// Whether a name may be written: absent, or a regular file (a link counts as what it points to). Looks
// without opening, so it never blocks: none when it may be written, else what the name stands for
// (unopenable, with the system's words in `reason`, when it cannot even be looked at).
RegularFileIn::Problem nameWriteProblem(const IString& name, IString* reason = nullptr);

// Writing a file that must be a regular file, created when absent and emptied when present. The name is
// checked as nameWriteProblem does, and what was opened is looked at again: opening never waits, so a
// named pipe without a reader, a terminal or any other device cannot hold the writing thread.
class RegularFileOut {
public:
    using Problem = RegularFileIn::Problem;

    explicit RegularFileOut(const IString& name);
    ~RegularFileOut();
    RegularFileOut(const RegularFileOut&) = delete;
    RegularFileOut& operator=(const RegularFileOut&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    Problem problem() const { return problem_; }
    // The system's own words for why missing or unopenable came about; empty otherwise.
    const IString& reason() const { return reason_; }
    const IString& name() const { return name_; }
    // The open descriptor (blocking writes), still owned here; -1 when not open.
    int fd() const { return fd_; }
    // Closes the descriptor; false (with the reason) when the system reports a failed write then.
    bool close();
    // Removes the file that was opened, when the name still stands for it: a file that someone put in
    // its place since is left alone. Never blocks.
    void remove();

private:
    IString name_;
    int fd_ = -1;
    Problem problem_ = RegularFileIn::none;
    IString reason_;
    unsigned long long device_ = 0, inode_ = 0;
};
