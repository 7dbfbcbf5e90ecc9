#include "picfile/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/ApplicationArguments.h"
#include "platform/core/IException.h"
#include "platform/core/IProfile.h"

namespace {
constexpr int kInitialThreadMax = 4;
constexpr int kInitialRasterUnit = 20;
}  // namespace

std::atomic<int> windowX{0};
std::atomic<int> windowY{0};
std::atomic<int> windowWidth{0};
std::atomic<int> windowHeight{0};
std::atomic<int> windowMaximized{0};
std::atomic<int> ShowStatus{1};
std::atomic<int> ShowInfo{1};
std::atomic<int> ThreadMax{kInitialThreadMax};
std::atomic<int> ShowRaster{1};
std::atomic<int> SnapToRaster{1};
std::atomic<int> RasterUnit{kInitialRasterUnit};
std::atomic<int> FilterTexAdaptObjects{1};
IString SourcePath;
std::atomic<int> KeepWorkingDir{1};

std::atomic<std::uint8_t> zoomMode{2};
std::atomic<std::uint8_t> paperFormat{1};
std::atomic<int> paperWidth{2100};
std::atomic<int> paperHeight{2970};
std::atomic<std::uint8_t> landscape{0};

void initSettings() {
    paperWidth = paperSizeTable[1].width;
    paperHeight = paperSizeTable[1].height;
    SourcePath = settingsDirectory();
}

IString settingsDirectory() {
    IString dir;
    const char* env = std::getenv("PVO_INIPATH");
    // An empty value names no directory; it counts as unset rather than as the root.
    if (env && *env) {
        dir = IString(env);
    } else {
        dir = ApplicationArguments::argument(0);
        const std::size_t slash = dir.lastIndexOf('/');
        if (slash != 0) dir = dir.subString(1, slash - 1);
    }
    if (dir.charAt(dir.length()) == '/') dir.remove(dir.length(), 1);
    return dir;
}

IString currentDirectory() {
    std::error_code ec;
    const auto dir = std::filesystem::current_path(ec);
    return ec ? IString() : IString(dir.string());
}

bool changeDirectory(const IString& path) {
    if (path.isEmpty()) return false;
    std::error_code ec;
    std::filesystem::current_path(path.str(), ec);
    return !ec;
}

namespace {

IString settingsFileName() { return settingsDirectory() + "/PVO.INI"; }

// The raster division and the paint-thread limit cannot work with values below 1.
int atLeastOne(long value, int initial) { return value < 1 ? initial : static_cast<int>(value); }

}  // namespace

namespace {

// The stored settings in the order they are read and written; a null value stands for SourcePath.
// `floor` > 0: a value read below 1 is replaced by this initial value (see atLeastOne).
struct StoredSetting {
    const char* key;
    std::atomic<int>* value;
    int floor;
};

const StoredSetting kStoredSettings[] = {
    {"Window X", &windowX, 0},
    {"Window Y", &windowY, 0},
    {"Window Width", &windowWidth, 0},
    {"Window Height", &windowHeight, 0},
    {"Window Maximized", &windowMaximized, 0},
    {"ShowStatus", &ShowStatus, 0},
    {"ShowInfo", &ShowInfo, 0},
    {"ThreadMax", &ThreadMax, kInitialThreadMax},
    {"ShowRaster", &ShowRaster, 0},
    {"SnapToRaster", &SnapToRaster, 0},
    {"RasterUnit", &RasterUnit, kInitialRasterUnit},
    {"FilterTexAdaptObjects", &FilterTexAdaptObjects, 0},
    {"SourcePath", nullptr, 0},
    {"KeepWorkingDir", &KeepWorkingDir, 0},
};

}  // namespace

void loadSettings() {
    // A write still under way would be read half done, or change the values after they were read.
    finishSavingSettings();
    try {
        IProfile profile(settingsFileName());
        profile.setDefaultApplicationName("Pictavo");
        for (const StoredSetting& setting : kStoredSettings) {
            if (!setting.value) {
                SourcePath = profile.elementWithKey(setting.key);
                continue;
            }
            const long read = profile.integerWithKey(setting.key);
            *setting.value = setting.floor > 0 ? atLeastOne(read, setting.floor) : static_cast<int>(read);
        }
        profile.close();
    } catch (const IException&) {
        // A first start, an older file or a damaged entry: the rest keeps its values.
    }
}

namespace {

// The stored settings as they were when the write was asked for, in their order.
struct StoredValues {
    // Found out as the write is asked for: the environment it depends on may change meanwhile.
    IString fileName;
    std::vector<long> numbers;  // the null entry of SourcePath counts too, with 0
    IString sourcePath;
};

StoredValues storedValuesNow() {
    StoredValues values;
    values.fileName = settingsFileName();
    for (const StoredSetting& setting : kStoredSettings) values.numbers.push_back(setting.value ? long{*setting.value} : 0);
    values.sourcePath = SourcePath;
    return values;
}

void writeStoredValues(const StoredValues& values) {
    try {
        IProfile profile(values.fileName);
        profile.setDefaultApplicationName("Pictavo");
        // All entries in one write of the file: each write is a temporary file, a sync and a rename,
        // and a slow disk would make closing wait for fourteen of them.
        profile.holdChanges();
        try {
            for (std::size_t i = 0; i < std::size(kStoredSettings); ++i) {
                const StoredSetting& setting = kStoredSettings[i];
                if (setting.value)
                    profile.addOrReplaceElementWithKey(setting.key, values.numbers[i]);
                else
                    profile.addOrReplaceElementWithKey(setting.key, values.sourcePath);
            }
        } catch (const IException&) {
            // A value that cannot be stored ends the writing at its key; the entries before it are written.
        }
        profile.writeHeldChanges();
        profile.close();
    } catch (const IException&) {
        // The file cannot be written (or is no regular file): the old file stays as it was.
    }
}

// Never destroyed: a process may end while it is still joinable only by a way that runs no destructors.
std::thread& settingsWriter() {
    static auto* writer = new std::thread;
    return *writer;
}

}  // namespace

void saveSettings() { writeStoredValues(storedValuesNow()); }

void startSavingSettings() {
    finishSavingSettings();
    StoredValues values = storedValuesNow();
    try {
        settingsWriter() = std::thread([values] { writeStoredValues(values); });
    } catch (const std::system_error&) {
        // No thread to spare: written here, late rather than never.
        writeStoredValues(values);
    }
}

void finishSavingSettings() {
    if (settingsWriter().joinable()) settingsWriter().join();
}
