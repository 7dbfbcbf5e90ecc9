#include "picfile/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <streambuf>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

SafeFileCalls calls = systemSafeFileCalls();

// Makes the directory's entries durable, the new name among them. A file system that cannot sync a
// directory (some refuse with EINVAL) has nothing better to offer: the save has succeeded by then.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)calls.sync(fd);
    ::close(fd);
}

// A name that no other save, in this process or another, is likely to use at the same time. It is
// short and of a fixed length, whatever the file's own name: a name that fills the file system's limit
// must still leave room for its temporary file.
std::string temporaryName() {
    static std::atomic<unsigned> counter{0};
    static const unsigned long long seed = std::random_device{}();
    const auto now =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937_64 mix(seed ^ now ^ (static_cast<unsigned long long>(++counter) << 40));
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = ".pvo~";
    for (int i = 0; i < 12; ++i) name += digits[mix() % (sizeof digits - 1)];
    return name;
}

// Creates a new temporary file in the directory; null when none can be made there.
std::FILE* createTemporary(const fs::path& dir, fs::path& temporary) {
    // Another file may have taken a name between the choice and the creation: choose again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = dir / temporaryName();
        // "x": never reuse or follow an existing file of that name.
        if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return file;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

// A stream buffer over a C file with a large buffer of its own: a picture is written in many small
// pieces, and these cost a copy here instead of a trip through the file stream's checks.
class FileOutputBuffer : public std::streambuf {
public:
    explicit FileOutputBuffer(std::FILE* file) : file_(file), buffer_(64 * 1024) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    ~FileOutputBuffer() override { flushBuffer(); }
    bool failed() const { return failed_; }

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
        if (std::fwrite(s, 1, static_cast<std::size_t>(n), file_) != static_cast<std::size_t>(n))
            failed_ = true;
        return failed_ ? 0 : n;
    }
    int sync() override { return flushBuffer() && std::fflush(file_) == 0 ? 0 : -1; }

private:
    bool flushBuffer() {
        const auto n = static_cast<std::size_t>(pptr() - pbase());
        if (n != 0 && std::fwrite(pbase(), 1, n, file_) != n) failed_ = true;
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return !failed_;
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    bool failed_ = false;
};

}  // namespace

SafeFileCalls systemSafeFileCalls() { return {::fsync, std::rename}; }

void setSafeFileCalls(const SafeFileCalls& replacement) { calls = replacement; }

bool saveFileSafely(const IString& fileName, const std::function<void(std::ostream&)>& write) {
    fs::path target(fileName.str());
    std::error_code ec;
    // Replace the file a link points to, not the link.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const auto resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    if (target.filename().empty()) return false;
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path temporary;
    std::FILE* file = createTemporary(dir, temporary);
    if (!file) return false;
    bool ok = false;
    try {
        FileOutputBuffer buffer(file);
        std::ostream out(&buffer);
        write(out);
        ok = static_cast<bool>(out.flush()) && !buffer.failed();
    } catch (...) {
        std::fclose(file);
        fs::remove(temporary, ec);
        throw;
    }
    // The data must be on the disk before the name points at it: a file system may write the rename
    // first, and a power loss then leaves the name on an empty file instead of the old one.
    ok = ok && std::fflush(file) == 0 && calls.sync(::fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    if (ok) {
        const auto old = fs::status(target, ec);
        if (!ec && fs::exists(old)) fs::permissions(temporary, old.permissions(), ec);
        ok = calls.rename(temporary.c_str(), target.c_str()) == 0;
    }
    if (!ok) {
        fs::remove(temporary, ec);
        return false;
    }
    // Until the directory is synced the rename itself may be lost, and the old file come back.
    syncDirectory(dir);
    return true;
}
