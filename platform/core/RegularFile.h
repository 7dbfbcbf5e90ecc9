#pragma once
// Reading and writing a file that must be a regular file. Opening never blocks: a FIFO without a writer, a terminal
// or another device would hold the opening thread for as long as nobody answers, so anything but a
// regular file is refused before any byte is read, and the refusal says what the name stands for.
#include <istream>
#include <memory>
#include <streambuf>

#include <sys/types.h>
#include <unistd.h>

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

// Whether a file may be written under a name: the one check for every file the program writes (a
// picture, a print file, the settings). Nothing there, or a link to nothing, may be written; so may a
// regular file, which the writing then replaces. A pipe, a device, a socket or a directory, also behind
// a link, is refused and never replaced: writing would block, hand the bytes to a device, or cannot
// be done. Looked at without opening, so the check never waits for whatever stands behind the name.
struct WritableName {
    // none: a regular file is there; missing: nothing is; directory, fifo, socket, device, otherKind:
    // what the name stands for; unopenable: the name cannot be looked at (reason says why).
    RegularFileIn::Problem problem = RegularFileIn::none;
    IString reason;

    bool mayBeWritten() const { return problem == RegularFileIn::none || problem == RegularFileIn::missing; }
};
WritableName checkWritableName(const IString& name);

// Makes a new file, open as fd, that is to take the place of the regular file `oldName` as private as
// that one: the old file's permission bits, and its owner and group where the process may give them.
// When the group cannot be kept, the group's permissions are dropped rather than handed to another
// group. Nothing changes when there is no old file.
void takeOverFileAttributes(int fd, const IString& oldName);

// The calls that decide what a written file is and what a crash of the machine leaves of it: creating
// or opening a file to write (open), making an open file's or directory's contents durable (fsync),
// closing a written file, which may report a failed write only then (close), replacing a name
// (rename), and emptying a file opened to be written anew (truncate). Every file the program writes goes
// through them (a picture, the settings, a print file).
// Tests put in their own to watch the order in which a save makes things durable, to count the writes
// of a file, to make the disk slow or full, or to change what stands behind a name just before it is
// opened. Calls left out are the system's.
int systemOpen(const char* name, int flags, mode_t mode);
struct SafeFileCalls {
    int (*sync)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*open)(const char* name, int flags, mode_t mode) = systemOpen;
    int (*close)(int fd) = ::close;
    int (*truncate)(int fd, off_t length) = ::ftruncate;
};
// The system's calls.
SafeFileCalls systemSafeFileCalls();
// The calls saves use from now on (not while a save runs).
void setSafeFileCalls(const SafeFileCalls& calls);
// The calls in use.
SafeFileCalls safeFileCalls();

// A write beyond a file-size limit (ulimit -f) then fails with EFBIG, which the writer can report,
// instead of ending the process with SIGXFSZ. For the whole process; calling it again does no harm.
void ignoreFileSizeSignal();

// Writing a file that must be a regular file, created when absent and emptied when present. The name is
// checked as checkWritableName does, and what was opened is looked at again: opening never waits, so a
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
