#pragma once
// Counts the writes of a file while it lives: every safe write of a file ends in one rename onto its
// name, through the calls that all safe writes use.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/RegularFile.h"

class FileWritesCount {
public:
    // Counts the renames onto files of that name (without its directory).
    explicit FileWritesCount(std::string fileName) {
        name() = std::move(fileName);
        count() = 0;
        setSafeFileCalls({systemSafeFileCalls().sync, &FileWritesCount::rename});
    }
    ~FileWritesCount() { setSafeFileCalls(systemSafeFileCalls()); }
    FileWritesCount(const FileWritesCount&) = delete;
    FileWritesCount& operator=(const FileWritesCount&) = delete;

    int writes() const { return count(); }

private:
    static int rename(const char* from, const char* to) {
        if (std::filesystem::path(to).filename() == name()) ++count();
        return std::rename(from, to);
    }
    static std::string& name() {
        static std::string value;
        return value;
    }
    static std::atomic<int>& count() {
        static std::atomic<int> value{0};
        return value;
    }
};
