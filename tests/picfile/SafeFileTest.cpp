// Saving through a temporary file: every name the file system takes can be saved, new or replaced.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "picfile/SafeFile.h"

namespace {

namespace fs = std::filesystem;

class SafeFileDirectory : public ::testing::Test {
protected:
    SafeFileDirectory() {
        std::string pattern = (fs::temp_directory_path() / "pvo-safefile-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    ~SafeFileDirectory() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    static std::string contentsOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

TEST_F(SafeFileDirectory, NamesUpToTheFileSystemsLimitSaveAndReplace) {
    // 255 bytes is the longest name the usual Linux file systems take.
    std::string twoByteName;
    while (twoByteName.size() + 2 <= 251) twoByteName += "\xc3\xa9";  // é
    const struct {
        const char* label;
        std::string name;
    } cases[] = {
        {"255 ASCII bytes", std::string(251, 'h') + ".PIC"},
        {"UTF-8 name of 255 bytes", twoByteName + "h.PIC"},
        {"one byte", "h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_LE(c.name.size(), 255u);
        const fs::path file = dir / c.name;
        EXPECT_TRUE(saveFileSafely(IString(file.string()), [](std::ostream& out) { out << "first"; }));
        EXPECT_EQ(contentsOf(file), "first");
        EXPECT_TRUE(saveFileSafely(IString(file.string()), [](std::ostream& out) { out << "second"; }));
        EXPECT_EQ(contentsOf(file), "second");
        EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
        fs::remove(file);
    }
}

TEST_F(SafeFileDirectory, ANewFileGetsTheUsualPermissions) {
    const mode_t mask = ::umask(022);
    const fs::path file = dir / "NEW.PIC";
    const bool saved = saveFileSafely(IString(file.string()), [](std::ostream& out) { out << "x"; });
    ::umask(mask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
}

// What a power loss leaves of the file system, as a journalling file system may leave it: a file's data
// is on the disk only once the file was synced (with the contents it had then), a rename may reach the
// disk at any time after it happened (renames in their order), and surely once its directory was synced.
// The calls of the save are watched as they go to the real file system.
class PowerLoss {
public:
    explicit PowerLoss(const fs::path& file) : file_(file) {
        struct stat st {};
        ::stat(file.c_str(), &st);
        durableNames_[file.filename().string()] = st.st_ino;
        durableData_[st.st_ino] = contentsOf(file);
        ::stat(file.parent_path().c_str(), &st);
        directory_ = st.st_ino;
        current = this;
        setSafeFileCalls({&PowerLoss::sync, &PowerLoss::rename});
    }
    ~PowerLoss() {
        setSafeFileCalls(systemSafeFileCalls());
        current = nullptr;
    }

    // The contents the file's name shows after a power loss at every moment of the save, and with every
    // number of the renames that happened by then reaching the disk early.
    std::vector<std::string> everyOutcome() const {
        std::vector<std::string> outcomes;
        for (std::size_t crash = 0; crash <= events_.size(); ++crash) {
            auto names = durableNames_;
            auto data = durableData_;
            std::vector<std::pair<std::string, ino_t>> pending;
            for (std::size_t i = 0; i < crash; ++i) apply(events_[i], names, data, pending);
            for (std::size_t early = 0; early <= pending.size(); ++early) {
                auto withEarly = names;
                for (std::size_t j = 0; j < early; ++j) withEarly[pending[j].first] = pending[j].second;
                outcomes.push_back(contentsAfter(withEarly, data));
            }
        }
        return outcomes;
    }
    // The contents after a power loss once the save has returned, when nothing reached the disk that
    // the save did not make durable.
    std::string afterTheSave() const {
        auto names = durableNames_;
        auto data = durableData_;
        std::vector<std::pair<std::string, ino_t>> pending;
        for (const Event& e : events_) apply(e, names, data, pending);
        return contentsAfter(names, data);
    }

    bool failSyncOfFiles = false;

private:
    struct Event {
        bool isSync;
        ino_t inode;
        bool directory;
        std::string contents;  // of a synced file
        std::string name;      // the new name of a rename
    };

    static int sync(int fd) {
        struct stat st {};
        ::fstat(fd, &st);
        Event e{true, st.st_ino, S_ISDIR(st.st_mode), {}, {}};
        if (!e.directory) {
            if (current->failSyncOfFiles) return -1;
            e.contents = contentsOf("/proc/self/fd/" + std::to_string(fd));
        }
        current->events_.push_back(e);
        return ::fsync(fd);
    }
    static int rename(const char* from, const char* to) {
        struct stat st {};
        ::stat(from, &st);
        current->events_.push_back({false, st.st_ino, false, {}, fs::path(to).filename().string()});
        return std::rename(from, to);
    }

    void apply(const Event& e, std::map<std::string, ino_t>& names, std::map<ino_t, std::string>& data,
               std::vector<std::pair<std::string, ino_t>>& pending) const {
        if (!e.isSync) {
            pending.emplace_back(e.name, e.inode);
        } else if (!e.directory) {
            data[e.inode] = e.contents;
        } else if (e.inode == directory_) {
            for (const auto& [name, inode] : pending) names[name] = inode;
            pending.clear();
        }
    }
    std::string contentsAfter(const std::map<std::string, ino_t>& names,
                              const std::map<ino_t, std::string>& data) const {
        const auto name = names.find(file_.filename().string());
        if (name == names.end()) return "(no file)";
        const auto contents = data.find(name->second);
        // Data never synced may be gone: the file is empty.
        return contents == data.end() ? "" : contents->second;
    }
    static std::string contentsOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static inline PowerLoss* current = nullptr;
    fs::path file_;
    ino_t directory_ = 0;
    std::map<std::string, ino_t> durableNames_;
    std::map<ino_t, std::string> durableData_;
    std::vector<Event> events_;
};

TEST_F(SafeFileDirectory, APowerLossDuringOrAfterASaveLeavesTheOldOrTheNewFileWhole) {
    const fs::path file = dir / "HOUSE.PIC";
    std::ofstream(file) << "old picture";
    PowerLoss power(file);
    ASSERT_TRUE(saveFileSafely(IString(file.string()), [](std::ostream& out) { out << "new picture"; }));
    EXPECT_EQ(contentsOf(file), "new picture");
    for (const std::string& outcome : power.everyOutcome())
        EXPECT_TRUE(outcome == "old picture" || outcome == "new picture")
            << "after a power loss: " << outcome;
    EXPECT_EQ(power.afterTheSave(), "new picture") << "a save that has returned is on the disk";
}

TEST_F(SafeFileDirectory, AFileWhoseDataCannotReachTheDiskIsNotSaved) {
    const fs::path file = dir / "HOUSE.PIC";
    std::ofstream(file) << "old picture";
    PowerLoss power(file);
    power.failSyncOfFiles = true;
    EXPECT_FALSE(saveFileSafely(IString(file.string()), [](std::ostream& out) { out << "new picture"; }));
    EXPECT_EQ(contentsOf(file), "old picture");
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

}  // namespace
