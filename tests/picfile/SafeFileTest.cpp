// Saving through a temporary file: every name the file system takes can be saved, new or replaced.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
