#pragma once
// A picture file that another program keeps growing ahead of whoever reads it, so that a read of it does
// not end until the test lets the file stop growing. It grows by holes (NUL bytes that take no disk),
// a line end every 64 KiB, and keeps 64 MiB (4 MiB in the sanitizer builds) ahead of the furthest
// position any other open file of this process has reached in it; it stops growing by itself after
// `limit`, so that a reader that waits for the end fails a test instead of hanging it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

class GrowingFile {
public:
    GrowingFile(std::string path, const std::string& start, std::chrono::seconds limit = std::chrono::seconds(20))
        : path_(std::move(path)) {
        std::ofstream(path_, std::ios::binary) << start;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        size_ = static_cast<off_t>(start.size());
        grow();
        startSize_ = size_;
        thread_ = std::thread([this, limit] {
            const auto until = std::chrono::steady_clock::now() + limit;
            while (!stop_ && std::chrono::steady_clock::now() < until) {
                if (furthestRead() + kAhead > size_) grow();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~GrowingFile() {
        stopGrowing();
        ::close(fd_);
    }
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;

    const std::string& path() const { return path_; }
    // Its size before anyone read it.
    off_t startSize() const { return startSize_; }
    // From now on the file keeps the size it has: a reader reaches its end.
    void stopGrowing() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // How far the furthest reader has got.
    off_t furthestRead() const {
        off_t furthest = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            const std::string fd = entry.path().filename().string();
            if (fd == std::to_string(fd_)) continue;
            std::error_code linkError;
            if (std::filesystem::read_symlink(entry.path(), linkError).string() != path_) continue;
            std::ifstream info("/proc/self/fdinfo/" + fd);
            std::string key;
            long long position = 0;
            while (info >> key)
                if (key == "pos:" && info >> position) break;
            furthest = std::max(furthest, static_cast<off_t>(position));
        }
        return furthest;
    }

private:
    static constexpr off_t kLine = 64 * 1024;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // The reader is much slower there, and the rest of the lead must be read once the file stops
    // growing: 16 MiB took the thread-sanitizer build over 30 s.
    static constexpr off_t kAhead = 4 * 1024 * 1024;
#else
    // A quarter of a second of reading: less, and this thread, kept waiting for the processor on a
    // loaded machine, let the reader reach the end.
    static constexpr off_t kAhead = 64 * 1024 * 1024;
#endif

    void grow() {
        const off_t target = size_ + kAhead;
        for (off_t end = size_ + kLine; end <= target; end += kLine)
            [[maybe_unused]] const ssize_t written = ::pwrite(fd_, "\n", 1, end - 1);
        size_ = target;
    }

    std::string path_;
    int fd_ = -1;
    off_t size_ = 0, startSize_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
