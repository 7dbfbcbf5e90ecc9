// Writing a file that must be a regular file: opening never waits, whatever the name stands for, and
// what is no regular file is refused before a byte is written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

}  // namespace
