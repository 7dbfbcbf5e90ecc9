/*
 * Checks how the program's settings are found, read and saved, and how the profile class
 * underneath keeps an INI file. Each test gets a fresh temporary directory, PVO_INIPATH unset,
 * argument 0 and the current directory saved, and the setting globals reset to their initial
 * values; the fixture puts all of them back afterwards. A test points PVO_INIPATH or argument 0 at
 * the directory, writes a PVO.INI if it needs one, calls loadSettings or saveSettings and compares
 * the globals or the file's bytes. The profile tests drive IProfile directly, and some swap the
 * sync and rename calls through setSafeFileCalls, always setting systemSafeFileCalls again before
 * they check.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SettingsGuard.h"
#include "common/FileWritesCount.h"
#include "picfile/Settings.h"
#include "platform/core/ApplicationArguments.h"
#include "platform/core/IException.h"
#include "platform/core/IProfile.h"
#include "platform/core/RegularFile.h"

namespace {

namespace fs = std::filesystem;

// Binary mode gives the bytes exactly as written, so the expected texts can spell out each "\n".
std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh directory, PVO_INIPATH and argument 0 under control, settings at their initial values, and
// the current directory restored afterwards.
class SettingsFile : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX of the buffer in place, so the pattern must be a writable string
    // and not a literal.
    SettingsFile() {
        std::string pattern = (fs::temp_directory_path() / "pvo-settings-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        // An optional tells an unset PVO_INIPATH from an empty one, so the destructor can put back
        // exactly the state it found.
        if (const char* env = std::getenv("PVO_INIPATH")) savedEnv_ = env;
        ::unsetenv("PVO_INIPATH");
        savedArgument0_ = ApplicationArguments::argument(0);
        savedCwd_ = fs::current_path();
    }
    // The current directory goes back first, because some tests change into dir_ and it is removed
    // at the end; the error_code overload keeps a failed removal from throwing out of a
    // destructor.
    ~SettingsFile() override {
        fs::current_path(savedCwd_);
        if (savedEnv_)
            ::setenv("PVO_INIPATH", savedEnv_->c_str(), 1);
        else
            ::unsetenv("PVO_INIPATH");
        const char* argv[] = {savedArgument0_.c_str()};
        ApplicationArguments::set(1, argv);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Argument 0 decides the settings directory when PVO_INIPATH is unset; a picture name follows
    // it as a second argument.
    void setArgument0(const std::string& path) {
        const char* argv[] = {path.c_str(), "picture.PIC"};
        ApplicationArguments::set(2, argv);
    }
    // Pointing PVO_INIPATH at dir_ makes dir_/PVO.INI the file that loadSettings and saveSettings
    // use.
    void writeIni(const std::string& text) {
        ::setenv("PVO_INIPATH", dir_.c_str(), 1);
        std::ofstream(dir_ / "PVO.INI", std::ios::binary) << text;
    }

    // Puts the globals back to their start values for each test, so one test's values never reach
    // the next.
    SettingsGuard settings_;
    fs::path dir_;
    std::optional<std::string> savedEnv_;
    IString savedArgument0_;
    fs::path savedCwd_;
};

// With PVO_INIPATH unset and argument 0 inside dir_, the settings directory is dir_ and it holds
// no file. The paper size is set to 1 by 1 first so that 2100 by 2970 can only come from
// initSettings; it is row 1 of the paper table, the row that paperFormat 1 names.
TEST_F(SettingsFile, FirstRunWithoutFileKeepsEveryInitialValue) {
    setArgument0((dir_ / "pictavo").string());
    paperWidth = 1;
    paperHeight = 1;
    initSettings();
    loadSettings();
    EXPECT_EQ(windowX, 0);
    EXPECT_EQ(windowY, 0);
    EXPECT_EQ(windowWidth, 0);
    EXPECT_EQ(windowHeight, 0);
    EXPECT_EQ(windowMaximized, 0);
    EXPECT_EQ(ShowStatus, 1);
    EXPECT_EQ(ShowInfo, 1);
    EXPECT_EQ(ThreadMax, 4);
    EXPECT_EQ(ShowRaster, 1);
    EXPECT_EQ(SnapToRaster, 1);
    EXPECT_EQ(RasterUnit, 20);
    EXPECT_EQ(FilterTexAdaptObjects, 1);
    EXPECT_EQ(KeepWorkingDir, 1);
    EXPECT_EQ(zoomMode, 2);
    EXPECT_EQ(paperFormat, 1);
    EXPECT_EQ(landscape, 0);
    EXPECT_EQ(paperWidth, 2100);
    EXPECT_EQ(paperHeight, 2970);
    EXPECT_EQ(SourcePath.str(), dir_.string());
    EXPECT_FALSE(fs::exists(dir_ / "PVO.INI")) << "reading creates no file";
}

// Each row is the one before it halved along its long side: the width of each row is the height of
// the row after it.
TEST_F(SettingsFile, PaperSizeTableRows) {
    EXPECT_EQ(paperSizeTable[0].width, 2970);
    EXPECT_EQ(paperSizeTable[0].height, 4200);
    EXPECT_EQ(paperSizeTable[1].width, 2100);
    EXPECT_EQ(paperSizeTable[1].height, 2970);
    EXPECT_EQ(paperSizeTable[2].width, 1480);
    EXPECT_EQ(paperSizeTable[2].height, 2100);
}

// The directory is PVO_INIPATH less one trailing slash, or otherwise the directory of argument 0;
// an empty result means the root, so the file's name is "" plus "/PVO.INI".
TEST_F(SettingsFile, SettingsDirectory) {
    struct {
        const char* env;  // nullptr: not set
        const char* argument0;
        const char* directory;
    } const cases[] = {
        {"/cfg/", "/opt/pvo/bin/pictavo", "/cfg"},    // one trailing slash removed
        {"/cfg//", "/opt/pvo/bin/pictavo", "/cfg/"},  // only one
        {"/cfg", "/opt/pvo/bin/pictavo", "/cfg"},
        {"/", "/opt/pvo/bin/pictavo", ""},  // the root: the file is /PVO.INI
        {nullptr, "/opt/pvo/bin/pictavo", "/opt/pvo/bin"},
        {"", "/opt/pvo/bin/pictavo", "/opt/pvo/bin"},  // an empty value counts as unset
        {nullptr, "/pictavo", ""},
    };
    // Each case sets both the variable and argument 0 again, so no case depends on the one before
    // it.
    for (const auto& c : cases) {
        if (c.env)
            ::setenv("PVO_INIPATH", c.env, 1);
        else
            ::unsetenv("PVO_INIPATH");
        setArgument0(c.argument0);
        EXPECT_EQ(settingsDirectory().str(), c.directory)
            << (c.env ? c.env : "(unset)") << ' ' << c.argument0;
    }
}

TEST_F(SettingsFile, ArgumentZeroIsTheProgramsAbsolutePath) {
    // The relative argument 0 is resolved against the current directory at the moment it is set,
    // here dir_; the fixture puts the old directory back.
    fs::current_path(dir_);
    const char* relative[] = {"bin/pictavo", "x.PIC"};
    ApplicationArguments::set(2, relative);
    EXPECT_EQ(ApplicationArguments::argumentCount(), 2);
    EXPECT_EQ(ApplicationArguments::argument(0).str(), (dir_ / "bin/pictavo").string());
    EXPECT_EQ(ApplicationArguments::argument(1), "x.PIC");
    EXPECT_EQ(ApplicationArguments::argument(2), "");
    EXPECT_EQ(ApplicationArguments::argument(-1), "");
    // Started through PATH with its bare name: the running program's path.
    const char* bare[] = {"pictavo"};
    ApplicationArguments::set(1, bare);
    EXPECT_EQ(ApplicationArguments::argument(0).str(), fs::read_symlink("/proc/self/exe").string());
}

// windowX is set to 0 between saving and loading, so the 17 it ends with can only come from the
// file in dir_.
TEST_F(SettingsFile, TrailingSlashInIniPathNamesTheFileInThatDirectory) {
    ::setenv("PVO_INIPATH", (dir_.string() + "/").c_str(), 1);
    windowX = 17;
    saveSettings();
    EXPECT_TRUE(fs::exists(dir_ / "PVO.INI"));
    windowX = 0;
    loadSettings();
    EXPECT_EQ(windowX, 17);
}

// ShowStatus is the first key the file lacks, so it and every key after it keep their initial
// values.
TEST_F(SettingsFile, OnlyTheWindowKeys) {
    writeIni("[Pictavo]\nWindow X=10\nWindow Y=20\nWindow Width=0\nWindow Height=400\nWindow Maximized=1\n");
    loadSettings();
    EXPECT_EQ(windowX, 10);
    EXPECT_EQ(windowY, 20);
    EXPECT_EQ(windowWidth, 0);  // no placement stored; the main window decides what that means
    EXPECT_EQ(windowHeight, 400);
    EXPECT_EQ(windowMaximized, 1);
    EXPECT_EQ(ShowStatus, 1);
    EXPECT_EQ(ThreadMax, 4);
    EXPECT_EQ(KeepWorkingDir, 1);
}

// Keys are read in a fixed order, and the first one missing or not a whole 32-bit number ends the
// reading: the keys before ThreadMax take the file's values, ThreadMax and every key after it keep
// their initial ones. Among the bad lines are trailing characters, a fraction, 2147483648 (one
// above the largest int) and a key that differs only in case.
TEST_F(SettingsFile, ReadingStopsAtTheFirstFailingKey) {
    const std::string before =
        "[Pictavo]\nWindow X=1\nWindow Y=2\nWindow Width=3\nWindow Height=4\n"
        "Window Maximized=1\nShowStatus=0\nShowInfo=0\n";
    const std::string after =
        "ShowRaster=0\nSnapToRaster=0\nRasterUnit=50\nFilterTexAdaptObjects=0\n"
        "SourcePath=/x\nKeepWorkingDir=0\n";
    for (const char* threadMaxLine : {"ThreadMax=abc\n", "ThreadMax=\n", "ThreadMax=4x\n", "ThreadMax=1.5\n",
                                      "ThreadMax=2147483648\n", "Threadmax=4\n", ""}) {
        // Without this reset, windowX and ShowInfo would still hold the values of the last case
        // and could not show that this file was read.
        SettingsGuard::resetToInitialValues();
        writeIni(before + threadMaxLine + after);
        loadSettings();
        EXPECT_EQ(windowX, 1) << threadMaxLine;
        EXPECT_EQ(ShowInfo, 0) << threadMaxLine;
        EXPECT_EQ(ThreadMax, 4) << threadMaxLine;
        EXPECT_EQ(ShowRaster, 1) << threadMaxLine;
        EXPECT_EQ(RasterUnit, 20) << threadMaxLine;
        EXPECT_EQ(SourcePath, "") << threadMaxLine;
        EXPECT_EQ(KeepWorkingDir, 1) << threadMaxLine;
    }
}

TEST_F(SettingsFile, KeysUnderAnotherApplicationAreNotRead) {
    writeIni("[Other]\nWindow X=5\n");
    loadSettings();
    EXPECT_EQ(windowX, 0);
}

// A ThreadMax or RasterUnit of 0 or below is replaced by its initial value, 4 or 20, and reading
// goes on, unlike after a value that is no number. For example "-3" gives 4 and "-2147483648"
// gives 20, while 1 and large values are kept.
TEST_F(SettingsFile, UnusableRasterAndThreadCountsAreReplacedAndReadingGoesOn) {
    struct {
        const char* threadMax;
        const char* rasterUnit;
        int threads, raster;
    } const cases[] = {
        {"0", "0", 4, 20}, {"-3", "-2147483648", 4, 20}, {"1", "1", 1, 1}, {"100", "9999", 100, 9999}};
    for (const auto& c : cases) {
        SettingsGuard::resetToInitialValues();
        writeIni(std::string("[Pictavo]\nWindow X=0\nWindow Y=0\nWindow Width=0\nWindow Height=0\n"
                             "Window Maximized=0\nShowStatus=1\nShowInfo=1\nThreadMax=") +
                 c.threadMax + "\nShowRaster=1\nSnapToRaster=1\nRasterUnit=" + c.rasterUnit +
                 "\nFilterTexAdaptObjects=0\nSourcePath=/src\nKeepWorkingDir=0\n");
        loadSettings();
        EXPECT_EQ(ThreadMax, c.threads) << c.threadMax;
        EXPECT_EQ(RasterUnit, c.raster) << c.rasterUnit;
        EXPECT_EQ(FilterTexAdaptObjects, 0);
        EXPECT_EQ(KeepWorkingDir, 0) << "the keys after them are still read";
    }
}

// The keys are written in a fixed order under one [Pictavo] section, and the value is written as
// it stands. The SourcePath holds a space and an "=", and it reads back whole, so only the first
// "=" of a line separates key from value.
TEST_F(SettingsFile, SaveThenLoadRoundTripAndTheFileIsReadable) {
    ::setenv("PVO_INIPATH", dir_.c_str(), 1);
    windowX = -12;
    windowY = 34;
    windowWidth = 800;
    windowHeight = 600;
    windowMaximized = 1;
    ShowStatus = 0;
    ShowInfo = 0;
    ThreadMax = 7;
    ShowRaster = 0;
    SnapToRaster = 0;
    RasterUnit = 50;
    FilterTexAdaptObjects = 0;
    SourcePath = "/home/user/my pictures=old";
    KeepWorkingDir = 0;
    saveSettings();
    EXPECT_EQ(
        contentsOf(dir_ / "PVO.INI"),
        "[Pictavo]\nWindow X=-12\nWindow Y=34\nWindow Width=800\nWindow Height=600\nWindow Maximized=1\n"
        "ShowStatus=0\nShowInfo=0\nThreadMax=7\nShowRaster=0\nSnapToRaster=0\nRasterUnit=50\n"
        "FilterTexAdaptObjects=0\nSourcePath=/home/user/my pictures=old\nKeepWorkingDir=0\n");
    // The globals are reset before loading, so every expected value below has to come from the
    // file.
    SettingsGuard::resetToInitialValues();
    loadSettings();
    EXPECT_EQ(windowX, -12);
    EXPECT_EQ(windowY, 34);
    EXPECT_EQ(windowWidth, 800);
    EXPECT_EQ(windowHeight, 600);
    EXPECT_EQ(windowMaximized, 1);
    EXPECT_EQ(ShowStatus, 0);
    EXPECT_EQ(ShowInfo, 0);
    EXPECT_EQ(ThreadMax, 7);
    EXPECT_EQ(ShowRaster, 0);
    EXPECT_EQ(SnapToRaster, 0);
    EXPECT_EQ(RasterUnit, 50);
    EXPECT_EQ(FilterTexAdaptObjects, 0);
    EXPECT_EQ(SourcePath, "/home/user/my pictures=old");
    EXPECT_EQ(KeepWorkingDir, 0);
}

// Comments and other sections survive a save. An existing key is replaced where it stands
// (ThreadMax=2 becomes the initial 4), an unknown key stays, and the keys that are missing are
// added after it. rfind at position 0 checks that the file begins with this text.
TEST_F(SettingsFile, SavingKeepsOtherEntriesAndComments) {
    writeIni("; written by hand\n[Other]\nkey=value\n\n[Pictavo]\nThreadMax=2\nExtra=1\n");
    saveSettings();
    const std::string text = contentsOf(dir_ / "PVO.INI");
    EXPECT_EQ(
        text.rfind("; written by hand\n[Other]\nkey=value\n\n[Pictavo]\nThreadMax=4\nExtra=1\nWindow X=0\n",
                   0),
        0u)
        << text;
}

// A newline in a value cannot be stored, so saving stops at SourcePath: the keys before it, down
// to FilterTexAdaptObjects, are in the file and neither it nor KeepWorkingDir is.
TEST_F(SettingsFile, AValueThatCannotBeStoredEndsTheSavingAtItsKey) {
    ::setenv("PVO_INIPATH", dir_.c_str(), 1);
    SourcePath = "/bad\npath";
    RasterUnit = 30;
    KeepWorkingDir = 0;
    saveSettings();
    const std::string text = contentsOf(dir_ / "PVO.INI");
    EXPECT_NE(text.find("RasterUnit=30\nFilterTexAdaptObjects=1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("SourcePath"), std::string::npos) << text;
    EXPECT_EQ(text.find("KeepWorkingDir"), std::string::npos) << text;
}

// Every write of the file is a temporary file, a sync and a rename: the fourteen settings go in one.
TEST_F(SettingsFile, SavingWritesTheFileOnceWithEveryKey) {
    // A file with one key exists first, so the count shows that replacing it and adding the
    // thirteen other keys still takes one write.
    writeIni("[Pictavo]\nWindow X=3\n");
    FileWritesCount writes("PVO.INI");
    RasterUnit = 30;
    saveSettings();
    EXPECT_EQ(writes.writes(), 1);
    const std::string text = contentsOf(dir_ / "PVO.INI");
    for (const char* key : {"Window X=0\n", "RasterUnit=30\n", "SourcePath=", "KeepWorkingDir=1\n"})
        EXPECT_NE(text.find(key), std::string::npos) << key << text;
}

// A settings file that is no regular file is neither read nor replaced: a named pipe would block the
// closing editor, a link to a device would have the device replaced.
TEST_F(SettingsFile, ASettingsNameThatIsNoRegularFileIsNotReplaced) {
    ::setenv("PVO_INIPATH", dir_.c_str(), 1);
    // saveSettings neither throws nor replaces the named pipe; symlink_status looks at the entry
    // itself, not at what it might point to.
    const fs::path ini = dir_ / "PVO.INI";
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    EXPECT_NO_THROW(saveSettings());
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(ini)));

    // It became one after the profile was opened.
    fs::remove(ini);
    // The profile is opened while no file exists, and the pipe appears only afterwards, so the
    // check has to happen at the time of the write; afterwards the pipe is the directory's only
    // entry.
    IProfile profile(IString(ini.string()));
    profile.setDefaultApplicationName("Pictavo");
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    EXPECT_THROW(profile.addOrReplaceElementWithKey("Window X", 5L), IException);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(ini)));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "no temporary file left";
}

// The missing directory is not created, and the failure reaches the caller as no exception.
TEST_F(SettingsFile, SavingIntoAMissingDirectoryFailsSilently) {
    ::setenv("PVO_INIPATH", (dir_ / "missing").c_str(), 1);
    EXPECT_NO_THROW(saveSettings());
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// Relative names are taken from the current directory. "d:\\pics" names no existing entry, since
// the backslash is part of the name, so it fails as the empty name and a missing directory do.
TEST_F(SettingsFile, CurrentAndChangeDirectory) {
    fs::create_directory(dir_ / "sub");
    EXPECT_TRUE(changeDirectory(IString((dir_ / "sub").string())));
    EXPECT_EQ(currentDirectory().str(), (dir_ / "sub").string());
    EXPECT_TRUE(changeDirectory(".."));
    EXPECT_EQ(currentDirectory().str(), dir_.string());
    EXPECT_TRUE(changeDirectory("sub"));
    EXPECT_EQ(currentDirectory().str(), (dir_ / "sub").string());
    // No drives here: a text before a colon is part of the directory's name.
    fs::create_directory(dir_ / "d:pics");
    EXPECT_TRUE(changeDirectory(IString((dir_ / "d:pics").string())));
    EXPECT_EQ(currentDirectory().str(), (dir_ / "d:pics").string());
    EXPECT_FALSE(changeDirectory("d:\\pics"));
    EXPECT_FALSE(changeDirectory(""));
    EXPECT_FALSE(changeDirectory(IString((dir_ / "missing").string())));
    EXPECT_EQ(currentDirectory().str(), (dir_ / "d:pics").string()) << "a failed change leaves the directory";
    EXPECT_TRUE(changeDirectory("/"));
    EXPECT_EQ(currentDirectory(), "/");
}

// Reuses the fixture for its temporary directory and its restoring of the environment and the
// settings.
class Profile : public SettingsFile {};

// Numbers may have blanks around them and a plus sign, while elementWithKey returns the text after
// "=" with its blanks. An empty value, a value that is no number, an unknown key, a key differing
// in case, another application, a profile without a default application name and a closed profile
// all raise IException.
TEST_F(Profile, MissingKeyAndNoNumberRaise) {
    writeIni("[Pictavo]\nA=12\nB= -7 \nC=x\nD=\nE=+3\n");
    IProfile profile(IString((dir_ / "PVO.INI").string()));
    EXPECT_THROW(profile.integerWithKey("A"), IException) << "no default application name yet";
    profile.setDefaultApplicationName("Pictavo");
    EXPECT_EQ(profile.integerWithKey("A"), 12);
    EXPECT_EQ(profile.integerWithKey("B"), -7);
    EXPECT_EQ(profile.integerWithKey("E"), 3);
    EXPECT_EQ(profile.elementWithKey("B"), " -7 ");
    EXPECT_EQ(profile.elementWithKey("D"), "");
    EXPECT_THROW(profile.integerWithKey("C"), IException);
    EXPECT_THROW(profile.integerWithKey("D"), IException);
    EXPECT_THROW(profile.integerWithKey("Z"), IException);
    EXPECT_THROW(profile.elementWithKey("a"), IException) << "keys are compared exactly";
    EXPECT_EQ(profile.integerWithKey("A", "Pictavo"), 12);
    EXPECT_THROW(profile.integerWithKey("A", "Other"), IException);
    profile.close();
    EXPECT_THROW(profile.integerWithKey("A"), IException);
}

TEST_F(Profile, ADirectoryCannotBeOpened) { EXPECT_THROW(IProfile(IString(dir_.string())), IException); }

// The old file is 219 bytes, so a file size limit of 100 bytes makes writing the new one fail.
// SIGXFSZ is ignored so that crossing the limit gives a write error and does not kill the process.
TEST_F(Profile, AFailedWriteLeavesTheOldFile) {
    const std::string old = "[Pictavo]\nPadding=" + std::string(200, 'p') + "\n";
    writeIni(old);
    IProfile profile(IString((dir_ / "PVO.INI").string()));
    profile.setDefaultApplicationName("Pictavo");

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        profile.addOrReplaceElementWithKey("Window X", 5L);
    } catch (const IException&) {
        raised = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(raised);
    EXPECT_EQ(contentsOf(dir_ / "PVO.INI"), old);
    // The failed write also leaves the profile in memory without the key, so memory and file stay
    // the same.
    EXPECT_FALSE(profile.containsKeyName("Window X")) << "the profile in memory agrees with the file";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "no temporary file left";
}

// The settings file is saved as a picture is: a new one gets the permissions the user's file-creation
// mask gives, the folder's new entry is made durable after the rename, and the temporary file of a
// write that was killed goes with the next write.
TEST_F(Profile, TheSettingsFileIsSavedAsSafelyAsAPicture) {
    const fs::path ini = dir_ / "PVO.INI";
    const auto write = [&ini](long value) {
        IProfile profile(IString(ini.string()));
        profile.setDefaultApplicationName("Pictavo");
        profile.addOrReplaceElementWithKey("Window X", value);
    };
    // The hooks capture nothing, so the list they fill is a static.
    static std::vector<std::string> order;
    SafeFileCalls watched = systemSafeFileCalls();
    watched.sync = [](int fd) {
        struct stat st {};
        ::fstat(fd, &st);
        order.push_back(S_ISDIR(st.st_mode) ? "sync folder" : "sync file");
        return ::fsync(fd);
    };
    watched.rename = [](const char* from, const char* to) {
        order.push_back("rename");
        return std::rename(from, to);
    };
    setSafeFileCalls(watched);
    // With mask 027 a new file gets 0640, owner read and write and group read, as the permission
    // check below expects.
    const mode_t mask = ::umask(027);
    write(5);
    ::umask(mask);
    setSafeFileCalls(systemSafeFileCalls());
    EXPECT_EQ(order, (std::vector<std::string>{"sync file", "rename", "sync folder"}));
    EXPECT_EQ(fs::status(ini).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Output still buffered at the fork would otherwise be written by both processes.
    std::fflush(nullptr);
    const pid_t killed = ::fork();
    // The child dies inside its file sync, after the temporary file was written and before any
    // rename; _exit keeps it from going back into the test runner should the kill not happen.
    if (killed == 0) {
        SafeFileCalls dying = systemSafeFileCalls();
        dying.sync = [](int) {
            ::raise(SIGKILL);
            return -1;
        };
        setSafeFileCalls(dying);
        write(6);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(killed, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The two entries are PVO.INI and the temporary file of the killed write.
    ASSERT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "the killed write's file";
    // The next write removes the old temporary file, and since the key is replaced where it
    // stands, the file holds only its one line.
    write(7);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "the killed write's temporary file is left";
    EXPECT_EQ(contentsOf(ini), "[Pictavo]\nWindow X=7\n");
}

// Refused are keys that are empty, contain "=" or a newline, begin with "[", ";" or "#", or have
// blanks at either end, as well as a value with a carriage return and 2147483648, which a 32-bit
// number cannot hold. None of these refusals creates the file, and a value with blanks and "=" is
// kept exactly.
TEST_F(Profile, KeysAndValuesThatWouldNotReadBackAreRefused) {
    IProfile profile(IString((dir_ / "NEW.INI").string()));
    profile.setDefaultApplicationName("Pictavo");
    for (const char* key : {"", "a=b", "[a", " a", "a ", "a\nb", ";a", "#a"})
        EXPECT_THROW(profile.addOrReplaceElementWithKey(key, 1L), IException) << key;
    EXPECT_THROW(profile.addOrReplaceElementWithKey("k", IString("a\rb")), IException);
    EXPECT_THROW(profile.addOrReplaceElementWithKey("k", 2147483648L), IException);
    EXPECT_FALSE(fs::exists(dir_ / "NEW.INI"));
    profile.addOrReplaceElementWithKey("k", IString(" spaced = value "));
    EXPECT_EQ(IProfile(IString((dir_ / "NEW.INI").string()))
                  .setDefaultApplicationName("Pictavo")
                  .elementWithKey("k"),
              " spaced = value ");
}

}  // namespace
