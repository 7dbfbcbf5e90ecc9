// Saving through a temporary file: every name the file system takes can be saved, new or replaced.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/SafeFile.h"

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

// The kind of entry a name stands for, without following it.
std::string kindOf(const fs::path& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "link";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISSOCK(st.st_mode)) return "socket";
    if (S_ISCHR(st.st_mode)) return "device";
    if (S_ISDIR(st.st_mode)) return "directory";
    return S_ISREG(st.st_mode) ? "file" : "other";
}

// Nothing but a regular file is ever replaced: a named pipe, a device, a socket, a directory, or a link
// to one of them, stays what it was, and the save says what the name stands for.
TEST_F(SafeFileDirectory, ANameThatIsNoRegularFileIsRefusedAndStays) {
    ASSERT_EQ(::mkfifo((dir / "pipe.PIC").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.PIC");
    // A device of its own (the null device's numbers), so that nothing of the system is at stake.
    const bool device = ::mknod((dir / "device.PIC").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketName = (dir / "socket.PIC").string();
    ASSERT_LT(socketName.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketName.c_str());
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink(dir / "pipe.PIC", dir / "link-to-pipe.PIC");
    fs::create_symlink(dir / "folder.PIC", dir / "link-to-folder.PIC");

    const struct {
        const char* name;
        RegularFileIn::Problem kind;
        const char* stays;
    } cases[] = {
        {"pipe.PIC", RegularFileIn::fifo, "fifo"},
        {"folder.PIC", RegularFileIn::directory, "directory"},
        {"device.PIC", RegularFileIn::device, "device"},
        {"socket.PIC", RegularFileIn::socket, "socket"},
        {"link-to-pipe.PIC", RegularFileIn::fifo, "link"},
        {"link-to-folder.PIC", RegularFileIn::directory, "link"},
    };
    const std::size_t before = entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == RegularFileIn::device && !device) continue;
        EXPECT_EQ(checkWritableName(IString((dir / c.name).string())).problem, c.kind);
        SaveFailure failure;
        bool wrote = false;
        EXPECT_FALSE(saveFileSafely(
            IString((dir / c.name).string()), [&wrote](std::ostream& out) { wrote = true, out << "x"; },
            &failure));
        EXPECT_FALSE(wrote) << "refused before anything is written";
        EXPECT_EQ(failure.cause, SaveFailure::notRegular);
        EXPECT_EQ(failure.kind, c.kind);
        EXPECT_EQ(kindOf(dir / c.name), c.stays);
        EXPECT_EQ(entries(), before) << "no temporary file is left behind";
    }
    EXPECT_EQ(kindOf(dir / "pipe.PIC"), "fifo");
    ::close(socketFd);
    // Nothing there, or a link to nothing, may be written.
    EXPECT_TRUE(checkWritableName(IString((dir / "new.PIC").string())).mayBeWritten());
    fs::create_symlink(dir / "gone.PIC", dir / "dangling.PIC");
    EXPECT_TRUE(checkWritableName(IString((dir / "dangling.PIC").string())).mayBeWritten());
}

fs::perms permissionsOf(const fs::path& file) { return fs::status(file).permissions(); }

// The temporary file holds the picture before it replaces the old file: it is never readable by anyone
// the old file kept out, not even before the first byte is in it, and the new file ends with the old
// file's permissions.
TEST_F(SafeFileDirectory, TheTemporaryFileIsAsPrivateAsTheFileItReplaces) {
    const mode_t mask = ::umask(022);
    for (const mode_t mode : {0600, 0640, 0604}) {
        SCOPED_TRACE(mode);
        const fs::path file = dir / "PRIVATE.PIC";
        std::ofstream(file) << "old";
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        std::vector<mode_t> temporaryModes;
        const bool saved = saveFileSafely(IString(file.string()), [&](std::ostream& out) {
            for (const auto& entry : fs::directory_iterator(dir)) {
                if (entry.path() == file) continue;
                struct stat st {};
                ::lstat(entry.path().c_str(), &st);
                temporaryModes.push_back(st.st_mode & 07777);
            }
            out << "new";
        });
        ASSERT_TRUE(saved);
        ASSERT_EQ(temporaryModes.size(), 1u);
        EXPECT_EQ(temporaryModes[0] & ~mode, 0u) << "no permission the old file did not give";
        EXPECT_EQ(permissionsOf(file), static_cast<fs::perms>(mode));
        EXPECT_EQ(contentsOf(file), "new");
        EXPECT_EQ(entries(), 1u);
        fs::remove(file);
    }
    ::umask(mask);
}

// Root saving a user's picture leaves it the user's, with the user's group.
TEST_F(SafeFileDirectory, OwnerAndGroupAreKeptWhereTheProcessMayGiveThem) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const fs::path file = dir / "USERS.PIC";
    std::ofstream(file) << "old";
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(saveFileSafely(IString(file.string()), std::string("new")));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(contentsOf(file), "new");
}

// Runs `body` in a child process and gives its exit status; the child ends with what body returns.
int inChildProcess(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// A save beyond the process's file-size limit (ulimit -f, as a quota does) fails with the cause, keeps
// the old file whole and leaves no temporary file; the editor runs on. The child starts with the
// signal's default action, which ends a process that writes past the limit.
TEST_F(SafeFileDirectory, AFileSizeLimitFailsTheSaveInsteadOfEndingTheEditor) {
    const fs::path file = dir / "LARGE.PIC";
    std::ofstream(file) << "old picture";
    const int status = inChildProcess([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
        SaveFailure failure;
        const bool saved = saveFileSafely(IString(file.string()), std::string(100000, 'x'), &failure);
        return saved ? 98 : static_cast<int>(failure.cause);
    });
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), SaveFailure::tooLarge);
    EXPECT_EQ(contentsOf(file), "old picture");
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

// What a user without the right to write may not replace: a file in a folder that lets no new file be
// made (the old file could be written, but a safe save makes a new one beside it), and a file the user
// may not write. For root, who may write every file, a file whose permissions let nobody write it counts
// as write-protected. Saves of another user are made in a child process that has become that user.
TEST_F(SafeFileDirectory, WhatTheUserMayNotWriteIsNotReplacedAndTheCauseIsGiven) {
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    const fs::path file = dir / "HOUSE.PIC";
    std::ofstream(file) << "old";

    // Root, and a file that allows nobody to write it.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    SaveFailure failure;
    EXPECT_FALSE(saveFileSafely(IString(file.string()), std::string("new"), &failure));
    EXPECT_EQ(failure.cause, SaveFailure::fileNotWritable);
    EXPECT_EQ(contentsOf(file), "old");
    EXPECT_EQ(entries(), 1u);

    if (::geteuid() != 0) GTEST_SKIP() << "another user's saves need root to become that user";
    const uid_t user = 65534;
    const auto savedAsUser = [&] {
        return inChildProcess([&] {
            if (::setgid(user) != 0 || ::setuid(user) != 0) return 99;
            SaveFailure why;
            return saveFileSafely(IString(file.string()), std::string("new"), &why)
                       ? 98
                       : static_cast<int>(why.cause);
        });
    };
    const struct {
        const char* label;
        uid_t fileOwner, folderOwner;
        mode_t fileMode;
        int cause;
    } cases[] = {
        {"the user's file in a folder of root's", user, 0, 0644, SaveFailure::folderRefusesNewFile},
        {"root's file in the user's folder", 0, user, 0644, SaveFailure::fileNotWritable},
        {"the user's file in the user's folder", user, user, 0644, 98},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::ofstream(file, std::ios::trunc) << "old";
        ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chown(dir.c_str(), c.folderOwner, c.folderOwner), 0);
        const int status = savedAsUser();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.cause);
        EXPECT_EQ(contentsOf(file), c.cause == 98 ? "new" : "old");
        EXPECT_EQ(entries(), 1u);
    }
    ASSERT_EQ(::chown(dir.c_str(), 0, 0), 0);
}

// The entries of the folder that `before` did not hold.
std::vector<fs::path> newEntries(const fs::path& dir, const std::vector<fs::path>& before) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (std::find(before.begin(), before.end(), entry.path()) == before.end()) found.push_back(entry.path());
    return found;
}

std::vector<fs::path> entriesOf(const fs::path& dir) { return newEntries(dir, {}); }

// The temporary file of a save of `file` that was killed half-way through (kill -9).
fs::path leftoverOfAKilledSave(const fs::path& file) {
    const auto before = entriesOf(file.parent_path());
    const int status = inChildProcess([&] {
        saveFileSafely(IString(file.string()), [](std::ostream& out) {
            out << std::string(200000, 'x') << std::flush;
            ::raise(SIGKILL);
        });
        return 0;
    });
    EXPECT_TRUE(WIFSIGNALED(status));
    const auto left = newEntries(file.parent_path(), before);
    EXPECT_EQ(left.size(), 1u) << "the killed save left its temporary file";
    return left.empty() ? fs::path() : left[0];
}

// A process id that no process has now.
pid_t anEndedProcess() {
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    return ended;
}

// An editor that was killed while it saved leaves its temporary file behind: the next save in the folder
// removes it, and never one of an editor that is still saving, even when its process id means nothing
// here (an editor in another PID namespace, or on a cloned machine, whose id looks like an ended one).
TEST_F(SafeFileDirectory, ALaterSaveRemovesTheTemporaryFilesOfEditorsThatNoLongerRun) {
    const fs::path file = dir / "HOUSE.PIC";
    std::ofstream(file) << "old";
    // An editor that is still saving: it waits in its write until the gate closes.
    int gate[2], started[2];
    ASSERT_EQ(::pipe(gate), 0);
    ASSERT_EQ(::pipe(started), 0);
    const auto before = entriesOf(dir);
    std::fflush(nullptr);
    const pid_t running = ::fork();
    if (running == 0) {
        ::close(gate[1]);
        ::close(started[0]);
        const bool saved = saveFileSafely(IString((dir / "OTHER.PIC").string()), [&](std::ostream& out) {
            out << "other";
            char c = 0;
            (void)::write(started[1], "s", 1);
            (void)::read(gate[0], &c, 1);
        });
        ::_exit(saved ? 0 : 1);
    }
    ::close(gate[0]);
    ::close(started[1]);
    char c = 0;
    ASSERT_EQ(::read(started[0], &c, 1), 1);
    // Its name as an editor of this machine whose process has ended would give it.
    const auto live = newEntries(dir, before);
    ASSERT_EQ(live.size(), 1u);
    const std::string liveName = live[0].filename().string();
    const std::size_t pidStart = liveName.find('~', 5) + 1, pidEnd = liveName.find('~', pidStart);
    ASSERT_NE(pidEnd, std::string::npos) << liveName;
    const fs::path elsewhere =
        dir / (liveName.substr(0, pidStart) + std::to_string(anEndedProcess()) + liveName.substr(pidEnd));
    fs::rename(live[0], elsewhere);

    leftoverOfAKilledSave(file);
    ASSERT_EQ(entries(), 3u) << "the killed save took the running save's file";
    ASSERT_TRUE(saveFileSafely(IString(file.string()), std::string("new")));
    EXPECT_EQ(contentsOf(file), "new");
    EXPECT_EQ(entries(), 2u) << "the killed editor's file is gone, the running one's kept";
    EXPECT_TRUE(fs::exists(elsewhere)) << "the running save's file was taken";

    fs::rename(elsewhere, live[0]);
    ::close(gate[1]);
    ::close(started[0]);
    int runningStatus = 0;
    ::waitpid(running, &runningStatus, 0);
    EXPECT_TRUE(WIFEXITED(runningStatus) && WEXITSTATUS(runningStatus) == 0) << "the running save failed";
    EXPECT_EQ(contentsOf(dir / "OTHER.PIC"), "other");
    EXPECT_EQ(entries(), 2u);
}

// Named as a left temporary file, but another user's, a link, a pipe, or of another machine (which may
// share the folder over a network that does not pass its locks on): each is kept, and what a link points
// to as well.
TEST_F(SafeFileDirectory, OnlyRegularFilesOfThisUserAndMachineAreTakenForLeftTemporaryFiles) {
    const fs::path file = dir / "HOUSE.PIC";
    std::ofstream(file) << "old";
    const std::string left = leftoverOfAKilledSave(file).filename().string();
    ASSERT_GT(left.size(), 14u);
    // ".pvo~", the machine's eight hex digits, "~" ...
    std::string otherMachine = left;
    otherMachine[5] = otherMachine[5] == '0' ? '1' : '0';
    std::ofstream(dir / "picture.PIC") << "kept";
    const struct {
        std::string name;
        std::function<bool(const fs::path&)> make;
        const char* kind;
    } cases[] = {
        {left + "user",
         [](const fs::path& p) {
             std::ofstream(p) << "x";
             return ::chown(p.c_str(), 65534, 65534) == 0;
         },
         "file"},
        {left + "link", [this](const fs::path& p) { return ::symlink((dir / "picture.PIC").c_str(), p.c_str()) == 0; },
         "link"},
        {left + "pipe", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, "fifo"},
        {otherMachine + "host",
         [](const fs::path& p) {
             std::ofstream(p) << "x";
             return fs::exists(p);
         },
         "file"},
    };
    std::vector<bool> made;
    for (const auto& c : cases) {
        made.push_back(c.make(dir / c.name));
        // Only root can give a file to another user.
        if (::geteuid() == 0) {
            ASSERT_TRUE(made.back()) << c.name;
        }
    }
    ASSERT_TRUE(saveFileSafely(IString(file.string()), std::string("new")));
    EXPECT_FALSE(fs::exists(dir / left)) << "the killed save's file is gone";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (made[i]) {
            EXPECT_EQ(kindOf(dir / cases[i].name), cases[i].kind);
        }
    }
    EXPECT_EQ(contentsOf(dir / "picture.PIC"), "kept");
}

// A name another file took between its choice and the creation is chosen again, a new one each time; a
// folder where every name is taken fails the save with that reason instead of trying for ever.
TEST_F(SafeFileDirectory, ATakenTemporaryNameIsChosenAgain) {
    static std::vector<std::string> tried;
    static std::size_t taken = 0;
    SafeFileCalls calls = systemSafeFileCalls();
    calls.open = [](const char* name, int flags, mode_t mode) {
        if ((flags & O_EXCL) != 0) {
            tried.push_back(fs::path(name).filename().string());
            if (tried.size() <= taken) {
                errno = EEXIST;
                return -1;
            }
        }
        return systemOpen(name, flags, mode);
    };
    setSafeFileCalls(calls);
    const fs::path file = dir / "HOUSE.PIC";
    std::ofstream(file) << "old";
    for (const std::size_t times : {std::size_t{3}, std::size_t{1000000}}) {
        SCOPED_TRACE(times);
        tried.clear();
        taken = times;
        SaveFailure failure;
        const bool saved = saveFileSafely(IString(file.string()), std::string("new"), &failure);
        if (times == 3) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(tried.size(), 4u);
            EXPECT_EQ(contentsOf(file), "new");
        } else {
            EXPECT_FALSE(saved);
            EXPECT_EQ(failure.cause, SaveFailure::systemError);
            EXPECT_EQ(failure.reason.str(), std::strerror(EEXIST));
            EXPECT_EQ(contentsOf(file), "new") << "the old file stays";
        }
        std::sort(tried.begin(), tried.end());
        EXPECT_EQ(std::unique(tried.begin(), tried.end()), tried.end()) << "a name was tried twice";
        EXPECT_EQ(entries(), 1u);
    }
    setSafeFileCalls(systemSafeFileCalls());
}

}  // namespace
