#pragma once
// A disk that takes its time to sync (a slow stick, a network disk): while one lives, every save's sync of
// a regular file waits until the test lets go, or for `holdMs` at most, before the system's own sync.
// Syncs of directories are not held up, nor, when the disk is one directory only, those of files elsewhere
// (the settings, on another disk). The hold may be changed between saves.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/core/RegularFile.h"

struct SlowDisk {
    // A sync of a regular file has begun.
    static inline std::atomic<bool> syncing{false};
    // Syncs that wait now end, and later ones do not wait.
    static inline std::atomic<bool> letGo{false};
    // How long a sync waits at most.
    static inline std::atomic<int> holdMs{30000};
    // The directory on the slow disk; empty: every file is on it. A thread that writes the settings at
    // close may still sync while the test ends the slow disk, hence the lock.
    static inline std::mutex directoryMutex;
    static inline std::string directory;
    static void setDirectory(std::string on) {
        const std::lock_guard<std::mutex> lock(directoryMutex);
        directory = std::move(on);
    }

    static int sync(int fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && onTheDisk(fd)) {
            syncing = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs.load());
            while (!letGo && std::chrono::steady_clock::now() < until) ::usleep(1000);
        }
        return ::fsync(fd);
    }
    // `hold`: a generous safety net by default, so that a test that never lets go fails instead of hanging.
    explicit SlowDisk(std::chrono::milliseconds hold = std::chrono::milliseconds(30000),
                      std::string on = {}) {
        setDirectory(std::move(on));
        syncing = false;
        letGo = false;
        holdMs = static_cast<int>(hold.count());
        setSafeFileCalls({&SlowDisk::sync, std::rename});
    }
    ~SlowDisk() {
        letGo = true;
        setSafeFileCalls(systemSafeFileCalls());
        setDirectory({});
    }
    static bool onTheDisk(int fd) {
        std::string dir;
        {
            const std::lock_guard<std::mutex> lock(directoryMutex);
            dir = directory;
        }
        if (dir.empty()) return true;
        char path[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), path, sizeof path);
        return n > 0 && std::string(path, static_cast<std::size_t>(n)).starts_with(dir + "/");
    }
    SlowDisk(const SlowDisk&) = delete;
    SlowDisk& operator=(const SlowDisk&) = delete;
};
