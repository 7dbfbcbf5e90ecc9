// The check before a file is written under a name: only an absent name or a regular file may be written,
// whatever a link points at, and looking never opens (a pipe without a reader would hold the thread).
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "platform/core/RegularFile.h"

namespace {

TEST(WritingCheck, OnlyAnAbsentNameOrARegularFileMayBeWritten) {
    char pattern[] = "/tmp/pvo-writing-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const auto at = [&dir](const char* name) { return dir + "/" + name; };
    std::ofstream(at("file.pdf")) << "printed";
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(at("file.pdf").c_str(), at("to-file").c_str()), 0);
    ASSERT_EQ(::symlink(at("pipe").c_str(), at("to-pipe").c_str()), 0);
    ASSERT_EQ(::symlink(at("gone").c_str(), at("to-nothing").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", at("to-device").c_str()), 0);
    ASSERT_EQ(::symlink(dir.c_str(), at("to-directory").c_str()), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", at("socket").c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const struct {
        std::string name;
        RegularFileIn::Problem problem;
    } cases[] = {
        {at("new.pdf"), RegularFileIn::none},
        {at("file.pdf"), RegularFileIn::none},
        {at("to-file"), RegularFileIn::none},
        // Writing makes the file the link points to.
        {at("to-nothing"), RegularFileIn::none},
        // Left to the writing, which fails and says why.
        {at("no-such-dir/x.pdf"), RegularFileIn::none},
        {at("file.pdf/x.pdf"), RegularFileIn::none},
        {dir, RegularFileIn::directory},
        {at("to-directory"), RegularFileIn::directory},
        {at("pipe"), RegularFileIn::fifo},
        {at("to-pipe"), RegularFileIn::fifo},
        {at("socket"), RegularFileIn::socket},
        {"/dev/null", RegularFileIn::device},
        {at("to-device"), RegularFileIn::device},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto checked = std::async(std::launch::async, [&c] { return checkWritableName(IString(c.name)); });
        ASSERT_EQ(checked.wait_for(std::chrono::seconds(20)), std::future_status::ready)
            << "the check blocked";
        const WritableName found = checked.get();
        // An absent name, or one that cannot be looked at, is left to the writing, which says why it fails.
        EXPECT_EQ(found.mayBeWritten() || found.problem == RegularFileIn::unopenable ? RegularFileIn::none
                                                                                    : found.problem,
                  c.problem);
    }
    // Nothing was made or changed by looking.
    EXPECT_FALSE(std::filesystem::exists(at("new.pdf")));
    EXPECT_FALSE(std::filesystem::exists(at("gone")));
    ::close(listening);
    std::filesystem::remove_all(dir);
}

}  // namespace
