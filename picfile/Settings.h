#pragma once
// The program's settings: fourteen values kept in the settings file PVO.INI between runs, and the
// zoom mode and paper values that live for one run. The integer settings are atomic because paint
// threads and file threads read them while the user-interface thread may change them.
#include <atomic>
#include <cstdint>

#include "platform/core/IString.h"

// Stored in the settings file, in the order they are read and written.
extern std::atomic<int> windowX;  // main frame's lower-left corner, pixels
extern std::atomic<int> windowY;
extern std::atomic<int> windowWidth;  // 0: no placement stored
extern std::atomic<int> windowHeight;
extern std::atomic<int> windowMaximized;        // 0/1
extern std::atomic<int> ShowStatus;             // 0/1, the status line
extern std::atomic<int> ShowInfo;               // 0/1, the info area
extern std::atomic<int> ThreadMax;              // most paint threads at once
extern std::atomic<int> ShowRaster;             // 0/1
extern std::atomic<int> SnapToRaster;           // 0/1
extern std::atomic<int> RasterUnit;             // raster step, 0.1 mm
extern std::atomic<int> FilterTexAdaptObjects;  // 0: picture size = page size; else the objects' extent
extern IString SourcePath;                      // the source directory (user-interface thread only)
extern std::atomic<int> KeepWorkingDir;         // 0/1

// Not stored: every run starts from the initial values.
extern std::atomic<std::uint8_t> zoomMode;     // 0 fit, 1 zoom 1.0, 2 zoom 0.6
extern std::atomic<std::uint8_t> paperFormat;  // 0 A3, 1 A4, 2 A5, 3 custom
extern std::atomic<int> paperWidth;            // 0.1 mm, before the landscape swap
extern std::atomic<int> paperHeight;
extern std::atomic<std::uint8_t> landscape;  // 1: width and height swapped

struct PaperSize {
    std::int32_t width;
    std::int32_t height;
};
// Portrait sizes of A3, A4 and A5 in 0.1 mm, indexed by paperFormat.
inline constexpr PaperSize paperSizeTable[3] = {{2970, 4200}, {2100, 2970}, {1480, 2100}};

// The longest side, in 0.1 mm, of a page whose picture LaTeX can still set: TeX's dimensions end at
// 2^30 - 1 scaled points, and it reads \unitlength0.1mm as 18647 sp (0.1 as 6554 / 65536, times
// 7227 / 2540 pt to the millimetre, each step truncated), so a picture may be 57582 units wide; pages
// come in whole millimetres.
inline constexpr std::int32_t texLargestDimension = (std::int32_t{1} << 30) - 1;
inline constexpr std::int32_t texUnitLength = 7227 * 6554 / 2540;
inline constexpr std::int32_t largestPaperSide = texLargestDimension / texUnitLength / 10 * 10;
static_assert(largestPaperSide == 57580);

// The initial values that are no constants: the A4 paper size and SourcePath. Run once at start-up,
// after the command line has been handed over.
void initSettings();
// The directory of the settings file without a trailing "/": PVO_INIPATH when it is set and not
// empty, else the directory of argument 0.
IString settingsDirectory();
// The absolute current directory; the empty text when it cannot be found out.
IString currentDirectory();
// Makes the path the current directory; true on success.
bool changeDirectory(const IString& path);
// Reads the stored settings from settingsDirectory() + "/PVO.INI" in their order, up to the first
// entry that is missing or unreadable; that one and all later ones keep their values.
void loadSettings();
// Writes the stored settings in their order; a failure ends the writing silently.
void saveSettings();
// Writes the stored settings as they are now, in a thread of its own: the caller goes on at once, however
// long the disk takes. One write at a time; a second waits for the first.
void startSavingSettings();
// Waits until the write that startSavingSettings began has ended, written or failed. loadSettings does so
// first, and so must whatever ends the process.
void finishSavingSettings();
