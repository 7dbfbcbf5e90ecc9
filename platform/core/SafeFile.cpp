#include "platform/core/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Makes the directory's entries durable, the new name among them. A file system that cannot sync a
// directory (some refuse with EINVAL) has nothing better to offer: the save has succeeded by then.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)safeFileCalls().sync(fd);
    ::close(fd);
}

// Temporary files are named ".pvo~", the machine, the process id, "~" and a random part. The machine's
// name goes in as a short hash, so that the name has a fixed, short length whatever the file's own name:
// a name that fills the file system's limit must still leave room for it.
constexpr std::string_view kTemporaryPrefix = ".pvo~";

const std::string& machineTag() {
    static const std::string tag = [] {
        char host[256] = {};
        (void)::gethostname(host, sizeof host - 1);
        std::uint32_t hash = 2166136261u;
        for (const char* c = host; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
        char text[9];
        std::snprintf(text, sizeof text, "%08x", hash);
        return std::string(text);
    }();
    return tag;
}

std::string temporaryName() {
    static std::atomic<unsigned> counter{0};
    static const unsigned long long seed = std::random_device{}();
    const auto now =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937_64 mix(seed ^ now ^ (static_cast<unsigned long long>(++counter) << 40));
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name(kTemporaryPrefix);
    name += machineTag() + "~" + std::to_string(::getpid()) + "~";
    for (int i = 0; i < 8; ++i) name += digits[mix() % (sizeof digits - 1)];
    return name;
}

// A lock on the whole of an open file, held by the open file itself (not by the process): saves of two
// threads of one editor exclude each other as those of two editors do, whatever their process ids say.
bool lockWholeFile(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether the name still stands for the file open as fd.
bool namesOpenFile(const fs::path& name, int fd) {
    struct stat byName {}, opened {};
    return ::lstat(name.c_str(), &byName) == 0 && ::fstat(fd, &opened) == 0 && byName.st_dev == opened.st_dev &&
           byName.st_ino == opened.st_ino;
}

// Removes the temporary files that editors of this machine left when they ended without removing them
// (killed, or the machine went down): they hold a copy of a picture, as large as it, as private as it was,
// and nothing else would ever remove them. A save holds a lock on its temporary file for as long as it
// writes, so a file nobody holds is left behind, whatever process id its name carries (an editor in
// another PID namespace, or on a cloned machine, has ids that mean nothing here). Only regular files of
// this user are taken, and each only while it is locked here: a save that made it just now and locks it
// later finds its name gone and chooses another. Files of other machines are left to them: a folder
// shared over a network may not pass their locks on.
void removeAbandonedTemporaries(const fs::path& dir) {
    const std::string ours = std::string(kTemporaryPrefix) + machineTag() + "~";
    std::error_code ec;
    for (fs::directory_iterator entry(dir, ec), end; !ec && entry != end; entry.increment(ec)) {
        const fs::path& name = entry->path();
        if (name.filename().string().compare(0, ours.size(), ours) != 0) continue;
        struct stat seen {};
        if (::lstat(name.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid())
            continue;
        const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        if (lockWholeFile(fd, F_RDLCK) && namesOpenFile(name, fd)) ::unlink(name.c_str());
        ::close(fd);
    }
}

// Creates a new, private temporary file in the directory and locks it for as long as it is open; -1 when
// none can be made there (errno says why). It gets its final permissions only once it is written.
int createTemporary(const fs::path& dir, fs::path& temporary) {
    const SafeFileCalls& calls = safeFileCalls();
    // Another file may have taken a name between the choice and the creation, or a cleanup the new file
    // before it was locked: choose again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = dir / temporaryName();
        // O_EXCL: never reuse or follow an existing file of that name.
        const int fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // A file system without locks gives none to a cleanup either, which then leaves the file alone.
        const bool contested = !lockWholeFile(fd, F_WRLCK) && (errno == EAGAIN || errno == EACCES);
        if (!contested && namesOpenFile(temporary, fd)) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The process's file-creation mask, read without changing it (umask() would change it for every thread
// for a moment); the usual 022 where the system does not tell.
mode_t creationMask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

// A stream buffer over a file descriptor with a large buffer of its own: a picture is written in many
// small pieces, and these cost a copy here instead of a trip through the file stream's checks. The
// first failure is kept, with the system's error.
class FileOutputBuffer : public std::streambuf {
public:
    explicit FileOutputBuffer(int fd) : fd_(fd), buffer_(64 * 1024) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    bool flushAll() { return flushBuffer(); }
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!flushBuffer()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n <= epptr() - pptr()) {
            std::memcpy(pptr(), s, static_cast<std::size_t>(n));
            pbump(static_cast<int>(n));
            return n;
        }
        if (!flushBuffer()) return 0;
        if (n < epptr() - pptr()) return xsputn(s, n);
        return writeAll(s, static_cast<std::size_t>(n)) ? n : 0;
    }
    int sync() override { return flushBuffer() ? 0 : -1; }

private:
    bool writeAll(const char* s, std::size_t n) {
        while (error_ == 0 && n > 0) {
            const ssize_t done = ::write(fd_, s, n);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) {
                error_ = done < 0 ? errno : EIO;
                break;
            }
            s += done;
            n -= static_cast<std::size_t>(done);
        }
        return error_ == 0;
    }
    bool flushBuffer() {
        const auto n = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return writeAll(buffer_.data(), n);
    }

    int fd_;
    std::vector<char> buffer_;
    int error_ = 0;
};

bool fail(SaveFailure* failure, SaveFailure::Cause cause, int error,
          RegularFileIn::Problem kind = RegularFileIn::none) {
    if (failure) {
        failure->cause = cause == SaveFailure::systemError && error == EFBIG ? SaveFailure::tooLarge : cause;
        failure->kind = kind;
        failure->reason = error != 0 ? IString(std::strerror(error)) : IString();
    }
    return false;
}

// Refuses a name that is no regular file, now and again just before the rename: nothing but a regular
// file is ever replaced.
bool refusesName(const fs::path& target, SaveFailure* failure) {
    const WritableName name = checkWritableName(IString(target.string()));
    if (name.mayBeWritten()) return false;
    if (failure) {
        failure->cause = SaveFailure::notRegular;
        failure->kind = name.problem;
        failure->reason = name.reason;
    }
    return true;
}

}  // namespace

bool saveFileSafely(const IString& fileName, const std::function<void(std::ostream&)>& write,
                    SaveFailure* failure) {
    // A file-size limit must fail the write, not end the editor with the user's work.
    ignoreFileSizeSignal();
    if (failure) *failure = SaveFailure{};
    fs::path target(fileName.str());
    std::error_code ec;
    // Replace the file a link points to, not the link.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const auto resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    if (target.filename().empty()) return fail(failure, SaveFailure::systemError, EISDIR);
    if (refusesName(target, failure)) return false;
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    // Root may write any file; a file that allows nobody to write it is kept for root too.
    if (replacing) {
        const bool denied = ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0;
        const int why = denied ? errno : EACCES;
        if (denied || (old.st_mode & 0222) == 0) return fail(failure, SaveFailure::fileNotWritable, why);
    }
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    removeAbandonedTemporaries(dir);
    fs::path temporary;
    const int fd = createTemporary(dir, temporary);
    if (fd < 0) {
        const int error = errno;
        const bool refused = error == EACCES || error == EPERM || error == EROFS;
        return fail(failure, refused ? SaveFailure::folderRefusesNewFile : SaveFailure::systemError, error);
    }
    int error = 0;
    try {
        FileOutputBuffer buffer(fd);
        std::ostream out(&buffer);
        write(out);
        if (!buffer.flushAll() || !out) error = buffer.error() != 0 ? buffer.error() : EIO;
    } catch (...) {
        ::unlink(temporary.c_str());
        ::close(fd);
        throw;
    }
    // The old file's permissions, owner and group; a new file gets those a file made the usual way gets.
    if (error == 0 && replacing) takeOverFileAttributes(fd, IString(target.string()));
    if (error == 0 && !replacing && ::fchmod(fd, 0666 & ~creationMask()) != 0) error = errno;
    // The data must be on the disk before the name points at it: a file system may write the rename
    // first, and a power loss then leaves the name on an empty file instead of the old one.
    const SafeFileCalls& calls = safeFileCalls();
    if (error == 0 && calls.sync(fd) != 0) error = errno != 0 ? errno : EIO;
    // The name may have come to stand for something else while the file was written.
    const bool refused = error == 0 && refusesName(target, failure);
    if (error == 0 && !refused && calls.rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0 || refused) {
        // Removed while still locked, so that no cleanup takes a file of the same name made meanwhile.
        ::unlink(temporary.c_str());
        (void)calls.close(fd);
        return refused ? false : fail(failure, SaveFailure::systemError, error);
    }
    // Until the directory is synced the rename itself may be lost, and the old file come back.
    syncDirectory(dir);
    // Closed, and so unlocked, only now: until the rename a cleanup must see it held. Its data reached
    // the disk with the sync above, which a failed write would have failed.
    (void)calls.close(fd);
    return true;
}

bool saveFileSafely(const IString& fileName, const std::string& text, SaveFailure* failure) {
    return saveFileSafely(
        fileName,
        [&text](std::ostream& out) { out.write(text.data(), static_cast<std::streamsize>(text.size())); },
        failure);
}
