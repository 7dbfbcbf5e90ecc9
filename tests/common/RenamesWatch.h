#pragma once
// Counts how often a file of a directory is replaced by a rename, as the system reports it (inotify):
// each safe write of a file is one rename onto its name.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <string>

class RenamesWatch {
public:
    RenamesWatch(const std::string& directory, std::string name)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, directory.c_str(), IN_MOVED_TO);
    }
    ~RenamesWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    RenamesWatch(const RenamesWatch&) = delete;
    RenamesWatch& operator=(const RenamesWatch&) = delete;

    bool watching() const { return fd_ >= 0; }

    // The renames onto the name since the last call (or since the watch began).
    int renamesOntoName() {
        int count = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return count;
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0 && name_ == event->name) ++count;
                p += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    int fd_;
    std::string name_;
};
