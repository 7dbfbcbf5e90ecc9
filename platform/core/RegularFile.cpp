#include "platform/core/RegularFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/UiThread.h"

namespace {

RegularFileIn::Problem kindOf(mode_t mode) {
    if (S_ISREG(mode)) return RegularFileIn::none;
    if (S_ISDIR(mode)) return RegularFileIn::directory;
    if (S_ISFIFO(mode)) return RegularFileIn::fifo;
    if (S_ISSOCK(mode)) return RegularFileIn::socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return RegularFileIn::device;
    return RegularFileIn::otherKind;
}

// Reads the descriptor in blocks; reading stops at the end or at the first error.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd), block_(64 * 1024) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        for (;;) {
            const ssize_t n = ::read(fd_, block_.data(), block_.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return traits_type::eof();
            setg(block_.data(), block_.data(), block_.data() + n);
            return traits_type::to_int_type(*gptr());
        }
    }

private:
    int fd_;
    std::vector<char> block_;
};

}  // namespace

RegularFileIn::RegularFileIn(const IString& name) : stream_(nullptr) {
    // Looked at before opening: opening a device can itself do something (rewind a tape, take a
    // terminal). stat follows links, as opening does.
    struct stat entry {};
    if (::stat(name.c_str(), &entry) != 0) {
        const int error = errno;
        problem_ = error == ENOENT ? missing : unopenable;
        reason_ = std::strerror(error);
        return;
    }
    if ((problem_ = kindOf(entry.st_mode)) != none) return;
    // The name may have come to stand for something else since: never wait in the opening, and look
    // again at what was opened.
    fd_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        problem_ = error == ENOENT ? missing : unopenable;
        reason_ = std::strerror(error);
        return;
    }
    if (::fstat(fd_, &entry) != 0 || (problem_ = kindOf(entry.st_mode)) != none) {
        if (problem_ == none) {
            problem_ = unopenable;
            reason_ = std::strerror(errno);
        }
        ::close(std::exchange(fd_, -1));
        return;
    }
    buffer_ = std::make_unique<DescriptorBuffer>(fd_);
    stream_.rdbuf(buffer_.get());
}

RegularFileIn::~RegularFileIn() {
    stream_.rdbuf(nullptr);
    buffer_.reset();
    if (fd_ >= 0) ::close(fd_);
}

WritableName checkWritableName(const IString& name) {
    WritableName result;
    struct stat entry {};
    // stat follows links: a link to a pipe is as much a pipe for writing as the pipe itself.
    if (::stat(name.c_str(), &entry) != 0) {
        const int error = errno;
        // A link to nothing: writing makes the file it names.
        result.problem = error == ENOENT ? RegularFileIn::missing : RegularFileIn::unopenable;
        result.reason = std::strerror(error);
        return result;
    }
    result.problem = kindOf(entry.st_mode);
    return result;
}

void takeOverFileAttributes(int fd, const IString& oldName) {
    struct stat old {};
    if (::stat(oldName.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    struct stat now {};
    if (::fstat(fd, &now) != 0) return;
    mode_t mode = old.st_mode & 07777;
    // Owner and group first: a change of owner clears the set-user-id bits, which the mode then restores.
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        // Root may give the file back to its owner; others may at least keep a group they belong to.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
            mode &= ~mode_t{S_IRWXG | S_ISGID};
    }
    (void)::fchmod(fd, mode);
}

namespace {
// A test changes the calls while a thread of the program may still be writing (the settings at close).
std::mutex callsMutex;
SafeFileCalls currentCalls = systemSafeFileCalls();

SafeFileCalls calls() {
    const std::lock_guard<std::mutex> lock(callsMutex);
    return currentCalls;
}
}  // namespace

int systemOpen(const char* name, int flags, mode_t mode) { return ::open(name, flags, mode); }

SafeFileCalls systemSafeFileCalls() { return {::fsync, std::rename, systemOpen, ::close, ::ftruncate}; }

void setSafeFileCalls(const SafeFileCalls& newCalls) {
    const std::lock_guard<std::mutex> lock(callsMutex);
    currentCalls = newCalls;
}

SafeFileCalls safeFileCalls() {
    // A sync takes as long as the disk wants.
    mustNotWaitInUserInterface("a file's sync");
    return calls();
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

RegularFileOut::RegularFileOut(const IString& name) : name_(name) {
    if (const WritableName target = checkWritableName(name); !target.mayBeWritten()) {
        problem_ = target.problem;
        reason_ = target.reason;
        return;
    }
    // Not emptied in the opening: what was opened may not be what was looked at. Never waiting: the
    // name may have become a named pipe since the look, which would hold an ordinary open until a reader
    // comes.
    fd_ = calls().open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        const int error = errno;
        problem_ = error == ENOENT ? RegularFileIn::missing : RegularFileIn::unopenable;
        reason_ = std::strerror(error);
        // A pipe without a reader (or a device without its driver) refuses a non-blocking writer: say
        // what the name stands for now.
        struct stat now {};
        if (error == ENXIO && ::stat(name.c_str(), &now) == 0 && kindOf(now.st_mode) != RegularFileIn::none) {
            problem_ = kindOf(now.st_mode);
            reason_ = IString();
        }
        return;
    }
    struct stat entry {};
    if (::fstat(fd_, &entry) != 0 || (problem_ = kindOf(entry.st_mode)) != RegularFileIn::none) {
        if (problem_ == RegularFileIn::none) {
            problem_ = RegularFileIn::unopenable;
            reason_ = std::strerror(errno);
        }
        ::close(std::exchange(fd_, -1));
        return;
    }
    device_ = static_cast<unsigned long long>(entry.st_dev);
    inode_ = static_cast<unsigned long long>(entry.st_ino);
    const int flags = ::fcntl(fd_, F_GETFL);
    if (calls().truncate(fd_, 0) != 0 || flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        problem_ = RegularFileIn::unopenable;
        reason_ = std::strerror(errno);
        ::close(std::exchange(fd_, -1));
    }
}

RegularFileOut::~RegularFileOut() {
    if (fd_ >= 0) ::close(fd_);
}

bool RegularFileOut::close() {
    if (fd_ < 0) return false;
    // A full disk or a quota may show only now, on file systems that write late.
    // The calls as saves use them, without their check of the thread: where a print file may wait for
    // its disk is for its job to say.
    const SafeFileCalls fileCalls = calls();
    if (fileCalls.sync(fd_) != 0 && errno != EINVAL) {
        reason_ = std::strerror(errno);
        (void)fileCalls.close(std::exchange(fd_, -1));
        return false;
    }
    if (fileCalls.close(std::exchange(fd_, -1)) != 0) {
        reason_ = std::strerror(errno);
        return false;
    }
    return true;
}

void RegularFileOut::remove() {
    if (device_ == 0 && inode_ == 0) return;
    struct stat entry {};
    if (::lstat(name_.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode) ||
        static_cast<unsigned long long>(entry.st_dev) != device_ ||
        static_cast<unsigned long long>(entry.st_ino) != inode_)
        return;
    ::unlink(name_.c_str());
}
