#include "picfile/Settings.h"

#include <cstdlib>
#include <filesystem>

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

void loadSettings() {
    try {
        IProfile profile(settingsFileName());
        profile.setDefaultApplicationName("Pictavo");
        windowX = static_cast<int>(profile.integerWithKey("Window X"));
        windowY = static_cast<int>(profile.integerWithKey("Window Y"));
        windowWidth = static_cast<int>(profile.integerWithKey("Window Width"));
        windowHeight = static_cast<int>(profile.integerWithKey("Window Height"));
        windowMaximized = static_cast<int>(profile.integerWithKey("Window Maximized"));
        ShowStatus = static_cast<int>(profile.integerWithKey("ShowStatus"));
        ShowInfo = static_cast<int>(profile.integerWithKey("ShowInfo"));
        ThreadMax = atLeastOne(profile.integerWithKey("ThreadMax"), kInitialThreadMax);
        ShowRaster = static_cast<int>(profile.integerWithKey("ShowRaster"));
        SnapToRaster = static_cast<int>(profile.integerWithKey("SnapToRaster"));
        RasterUnit = atLeastOne(profile.integerWithKey("RasterUnit"), kInitialRasterUnit);
        FilterTexAdaptObjects = static_cast<int>(profile.integerWithKey("FilterTexAdaptObjects"));
        SourcePath = profile.elementWithKey("SourcePath");
        KeepWorkingDir = static_cast<int>(profile.integerWithKey("KeepWorkingDir"));
        profile.close();
    } catch (const IException&) {
        // A first start, an older file or a damaged entry: the rest keeps its values.
    }
}

void saveSettings() {
    try {
        IProfile profile(settingsFileName());
        profile.setDefaultApplicationName("Pictavo");
        profile.addOrReplaceElementWithKey("Window X", long{windowX});
        profile.addOrReplaceElementWithKey("Window Y", long{windowY});
        profile.addOrReplaceElementWithKey("Window Width", long{windowWidth});
        profile.addOrReplaceElementWithKey("Window Height", long{windowHeight});
        profile.addOrReplaceElementWithKey("Window Maximized", long{windowMaximized});
        profile.addOrReplaceElementWithKey("ShowStatus", long{ShowStatus});
        profile.addOrReplaceElementWithKey("ShowInfo", long{ShowInfo});
        profile.addOrReplaceElementWithKey("ThreadMax", long{ThreadMax});
        profile.addOrReplaceElementWithKey("ShowRaster", long{ShowRaster});
        profile.addOrReplaceElementWithKey("SnapToRaster", long{SnapToRaster});
        profile.addOrReplaceElementWithKey("RasterUnit", long{RasterUnit});
        profile.addOrReplaceElementWithKey("FilterTexAdaptObjects", long{FilterTexAdaptObjects});
        profile.addOrReplaceElementWithKey("SourcePath", SourcePath);
        profile.addOrReplaceElementWithKey("KeepWorkingDir", long{KeepWorkingDir});
        profile.close();
    } catch (const IException&) {
        // The directory cannot be written: what was written before stays, as the old file.
    }
}
