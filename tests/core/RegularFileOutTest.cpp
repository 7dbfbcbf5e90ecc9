// Writing a file that must be a regular file: opening never waits, whatever the name stands for, and
// what is no regular file is refused before a byte is written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "platform/core/RegularFile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RegularFileOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pvo-out-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name) const { return dir + "/" + name; }
    static std::string text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir;
};

// Puts its own calls in the place of the system's for the file writes while it lives.
class Calls {
public:
    explicit Calls(void (*change)(SafeFileCalls&)) {
        SafeFileCalls calls = systemSafeFileCalls();
        change(calls);
        setSafeFileCalls(calls);
    }
    ~Calls() { setSafeFileCalls(systemSafeFileCalls()); }
    Calls(const Calls&) = delete;
    Calls& operator=(const Calls&) = delete;
};

// Each kind of name, opened in a thread of its own: a named pipe without a reader would hold an
// ordinary open for ever.
TEST_F(RegularFileOutTest, WhatIsNoRegularFileIsRefusedWithoutWaitingAndLeftAsItWas) {
    ASSERT_EQ(::mkfifo(file("pipe").c_str(), 0600), 0);
    fs::create_directory(file("folder"));
    const int unix = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = file("socket");
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(unix, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink(file("pipe"), file("link-to-pipe"));
    struct Case {
        std::string name;
        RegularFileIn::Problem problem;
    } cases[] = {
        {file("pipe"), RegularFileIn::fifo},
        {file("link-to-pipe"), RegularFileIn::fifo},
        {file("folder"), RegularFileIn::directory},
        {socketPath, RegularFileIn::socket},
        {"/dev/null", RegularFileIn::device},
        {file("no-dir/out.pdf"), RegularFileIn::missing},
        {file("pipe/out.pdf"), RegularFileIn::unopenable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WritableName looked = checkWritableName(c.name);
        EXPECT_EQ(looked.mayBeWritten(), c.problem == RegularFileIn::missing);
        if (c.problem != RegularFileIn::missing) {
            EXPECT_EQ(looked.problem, c.problem);
        }
        auto opening = std::async(std::launch::async, [&c] {
            RegularFileOut out(c.name);
            return std::make_pair(out.isOpen(), out.problem());
        });
        ASSERT_EQ(opening.wait_for(30s), std::future_status::ready) << "the opening waited";
        const auto [open, problem] = opening.get();
        EXPECT_FALSE(open);
        EXPECT_EQ(problem, c.problem);
    }
    EXPECT_TRUE(fs::is_fifo(file("pipe")));
    EXPECT_TRUE(fs::is_directory(file("folder")));
    ::close(unix);
}

TEST_F(RegularFileOutTest, ARegularFileIsEmptiedAndWrittenAndAnAbsentOneMade) {
    {
        std::ofstream(file("old.pdf")) << "a longer text that was there before";
    }
    for (const std::string& name : {file("old.pdf"), file("new.pdf")}) {
        SCOPED_TRACE(name);
        RegularFileOut out{IString(name)};
        ASSERT_TRUE(out.isOpen());
        EXPECT_EQ(out.problem(), RegularFileIn::none);
        ASSERT_EQ(::write(out.fd(), "PDF", 3), 3);
        EXPECT_TRUE(out.close());
        EXPECT_EQ(text(name), "PDF");
    }
}

// A half-written file goes; a file that took its name meanwhile stays.
TEST_F(RegularFileOutTest, RemoveTakesOnlyTheFileThatWasOpened) {
    {
        RegularFileOut out(IString(file("half.pdf")));
        ASSERT_TRUE(out.isOpen());
        out.remove();
        EXPECT_FALSE(fs::exists(file("half.pdf")));
    }
    RegularFileOut out(IString(file("replaced.pdf")));
    ASSERT_TRUE(out.isOpen());
    fs::remove(file("replaced.pdf"));
    std::ofstream(file("replaced.pdf")) << "someone else's";
    out.remove();
    EXPECT_EQ(text(file("replaced.pdf")), "someone else's");
}

// The name becomes a named pipe between the look and the opening (another program is quicker): the
// opening neither waits for a reader nor takes the pipe, with a reader at the other end or without.
TEST_F(RegularFileOutTest, ANameThatBecomesAPipeAfterTheCheckIsRefusedWithoutWaiting) {
    static int reader = -1;
    static bool withReader = false;
    const Calls pipeFirst([](SafeFileCalls& calls) {
        calls.open = [](const char* name, int flags, mode_t mode) {
            ::unlink(name);
            if (::mkfifo(name, 0600) != 0) return -1;
            if (withReader) reader = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            return systemOpen(name, flags, mode);
        };
    });
    for (const bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "a reader waits" : "no reader");
        withReader = reading;
        const std::string name = file(reading ? "read.pdf" : "unread.pdf");
        auto opening = std::async(std::launch::async, [&name] {
            RegularFileOut out{IString(name)};
            return std::make_pair(out.isOpen(), out.problem());
        });
        if (opening.wait_for(10s) != std::future_status::ready) {
            // Lets the opening go, so that the test can end.
            const int late = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            opening.wait();
            ::close(late);
            ADD_FAILURE() << "the opening waited for a reader";
        }
        const auto [open, problem] = opening.get();
        EXPECT_FALSE(open);
        EXPECT_EQ(problem, RegularFileIn::fifo);
        EXPECT_TRUE(fs::is_fifo(name));
        if (reading) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into the pipe";
            ::close(reader);
        }
    }
}

// Every failure a written file can meet, on opening, on emptying the file it replaces, on the sync that
// makes its data durable, or on closing (where a network file system reports a failed write), gives the
// system's own reason; a file whose data did not reach the disk is no written file, and its descriptor is
// closed all the same.
TEST_F(RegularFileOutTest, EachFailureOfTheWriteGivesItsOwnReasonAndClosesTheFile) {
    enum Stage { opening, emptying, syncing, closing };
    static int failure = 0;
    static Stage failing = opening;
    static int opened = -1;
    const Calls failingDisk([](SafeFileCalls& calls) {
        calls.open = [](const char* name, int flags, mode_t mode) {
            if (failing != opening) return opened = systemOpen(name, flags, mode);
            errno = failure;
            return -1;
        };
        calls.truncate = [](int fd, off_t length) {
            if (failing != emptying) return ::ftruncate(fd, length);
            errno = failure;
            return -1;
        };
        calls.sync = [](int fd) {
            if (failing != syncing) return ::fsync(fd);
            errno = failure;
            return -1;
        };
        calls.close = [](int fd) {
            ::close(fd);
            if (failing != closing) return 0;
            errno = failure;
            return -1;
        };
    });
    const struct {
        Stage stage;
        int error;
    } cases[] = {
        {opening, EACCES}, {opening, EPERM}, {opening, EROFS},  {opening, ENOSPC}, {opening, EDQUOT},
        {opening, EMFILE}, {syncing, ENOSPC}, {syncing, EDQUOT}, {syncing, EIO},    {syncing, EFBIG},
        {syncing, EROFS},  {closing, ENOSPC}, {closing, EDQUOT}, {closing, EIO},    {emptying, EPERM},
        {emptying, EIO},   {emptying, EROFS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage == opening    ? "open: "
                                 : c.stage == emptying ? "ftruncate: "
                                 : c.stage == syncing  ? "fsync: "
                                                       : "close: ") +
                     std::strerror(c.error));
        failing = c.stage;
        failure = c.error;
        { std::ofstream(file("print.pdf"), std::ios::binary) << "the old print"; }
        opened = -1;
        RegularFileOut out(IString(file("print.pdf")));
        if (c.stage == emptying) {
            EXPECT_FALSE(out.isOpen());
            EXPECT_EQ(out.problem(), RegularFileIn::unopenable);
            EXPECT_EQ(out.reason().str(), std::strerror(c.error));
            ASSERT_GE(opened, 0);
            EXPECT_EQ(::fcntl(opened, F_GETFD), -1) << "the descriptor is still open";
            EXPECT_EQ(text(file("print.pdf")), "the old print");
            continue;
        }
        if (c.stage == opening) {
            EXPECT_FALSE(out.isOpen());
            EXPECT_EQ(out.problem(), RegularFileIn::unopenable);
            EXPECT_EQ(out.reason().str(), std::strerror(c.error));
            continue;
        }
        ASSERT_TRUE(out.isOpen());
        const int fd = out.fd();
        EXPECT_FALSE(out.close()) << "reported as written";
        EXPECT_EQ(out.reason().str(), std::strerror(c.error));
        EXPECT_FALSE(out.isOpen());
        EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor is still open";
    }
}

}  // namespace
