#pragma once
// Puts every setting back to the value it had when the program started, for one test, and restores
// what was there afterwards, so that tests do not leak settings into each other.
#include <cstdint>

#include "picfile/Settings.h"

class SettingsGuard {
public:
    SettingsGuard() : saved_(current()) { resetToInitialValues(); }
    ~SettingsGuard() { apply(saved_); }

    static void resetToInitialValues() { apply(initial()); }

private:
    struct Values {
        int windowX, windowY, windowWidth, windowHeight, windowMaximized, ShowStatus, ShowInfo, ThreadMax,
            ShowRaster, SnapToRaster, RasterUnit, FilterTexAdaptObjects;
        IString SourcePath;
        int KeepWorkingDir;
        std::uint8_t zoomMode, paperFormat;
        int paperWidth, paperHeight;
        std::uint8_t landscape;
    };

    static Values current() {
        return Values{windowX,         windowY,        windowWidth, windowHeight,
                      windowMaximized, ShowStatus,     ShowInfo,    ThreadMax,
                      ShowRaster,      SnapToRaster,   RasterUnit,  FilterTexAdaptObjects,
                      SourcePath,      KeepWorkingDir, zoomMode,    paperFormat,
                      paperWidth,      paperHeight,    landscape};
    }

    static void apply(const Values& v) {
        windowX = v.windowX;
        windowY = v.windowY;
        windowWidth = v.windowWidth;
        windowHeight = v.windowHeight;
        windowMaximized = v.windowMaximized;
        ShowStatus = v.ShowStatus;
        ShowInfo = v.ShowInfo;
        ThreadMax = v.ThreadMax;
        ShowRaster = v.ShowRaster;
        SnapToRaster = v.SnapToRaster;
        RasterUnit = v.RasterUnit;
        FilterTexAdaptObjects = v.FilterTexAdaptObjects;
        SourcePath = v.SourcePath;
        KeepWorkingDir = v.KeepWorkingDir;
        zoomMode = v.zoomMode;
        paperFormat = v.paperFormat;
        paperWidth = v.paperWidth;
        paperHeight = v.paperHeight;
        landscape = v.landscape;
    }

    // Taken before main runs, when the settings still hold their initial values.
    static const Values& initial() {
        static const Values values = current();
        return values;
    }
    static inline const Values& takenAtStart = initial();

    Values saved_;
};
