// The settings dialog and its command: the pages and what they show of the settings, the checks on OK
// with their messages, the settings stored after OK and nothing after Cancel, and the main window brought
// in line with them (status and info lines, raster buttons, repainting).
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "DialogRunning.h"
#include "ShellTestSupport.h"
#include "canvas/DrawingViewPort.h"
#include "picfile/Settings.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IGraphicPushButton.h"
#include "shell/OptionsDialog.h"

namespace {

// The command id that sendCommand uses here to open the settings dialog.
constexpr unsigned long kOptionsCommand = 6205;

QString text(unsigned long id) { return QString::fromStdString(loadString(id).str()); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

// `dialog` is kept so that the owner of each message can be compared with the dialog that was
// shown.
struct Outcome {
    bool stayedOpen = false;
    std::vector<QString> messages;
    std::vector<QWidget*> messageOwners;
    QWidget* dialog = nullptr;
};

class OptionsDialogTest : public MainWindowFixture {
protected:
    // Runs the settings command: `prepare` acts on the shown dialog, then OK is pressed; a dialog that
    // stays open is looked at by `afterOk` and cancelled.
    Outcome runWithOk(const std::function<void(QWidget*)>& prepare,
                      const std::function<void(QWidget*)>& afterOk = {}) {
        // The watch outlives the modal loop, so the messages it saw are copied out only after
        // sendCommand has returned.
        Outcome out;
        MessageBoxWatch watch;
        whenModalDialogShows([&](QWidget* d) {
            out.dialog = d;
            prepare(d);
            pressButton(d, DID_OK);
            // A refused OK leaves the dialog visible and shows a message, an accepted one hides
            // it. Waiting for either ends the wait early in both cases, and a dialog still visible
            // afterwards counts as refused.
            processEventsUntil([&] { return !d->isVisible() || !watch.texts.empty(); }, 10000);
            if (d->isVisible()) {
                out.stayedOpen = true;
                if (afterOk) afterOk(d);
                pressButton(d, DID_CANCEL);
            }
        });
        // sendCommand runs the modal dialog and returns once the callback's OK or Cancel has
        // closed it.
        EXPECT_TRUE(sendCommand(kOptionsCommand));
        out.messages = watch.texts;
        out.messageOwners = watch.owners;
        return out;
    }

    void runWithCancel(const std::function<void(QWidget*)>& prepare) {
        whenModalDialogShows([&](QWidget* d) {
            prepare(d);
            pressButton(d, DID_CANCEL);
        });
        EXPECT_TRUE(sendCommand(kOptionsCommand));
    }

    // The later tests show buttons 22 and 23 following ShowRaster and SnapToRaster.
    bool highlighted(int button) const {
        return window->toolPalette->buttons[static_cast<std::size_t>(button)]->isHighlighted();
    }
};

TEST_F(OptionsDialogTest, ThePagesShowTheSettings) {
    build();
    ShowRaster = 0;
    KeepWorkingDir = 0;
    // Set so the thread field has a known value to show: "7".
    ThreadMax = 7;
    // 2.5 mm, only possible from the settings file.
    RasterUnit = 25;
    const Outcome out = runWithOk([&](QWidget* d) {
        EXPECT_EQ(notebookTabs(d, 5401), (QStringList{text(4004), text(4002), text(4003)}));
        for (unsigned long id : {5751, 5752, 5753}) EXPECT_EQ(notebookPageOf(d, 5401, id), 0) << id;
        for (unsigned long id : {5501, 5502, 5503}) EXPECT_EQ(notebookPageOf(d, 5401, id), 1) << id;
        for (unsigned long id : {5604, 5601, 5602}) EXPECT_EQ(notebookPageOf(d, 5401, id), 2) << id;
        const QTabBar* tabs = d->findChild<QTabWidget*>("id_5401")->tabBar();
        // The first tab must be 11 average character widths wide and twice the font's pixel size
        // high.
        EXPECT_EQ(tabs->tabRect(0).size(), QSize(11 * QFontMetrics(d->font()).averageCharWidth(),
                                                 2 * QFontInfo(d->font()).pixelSize()));

        EXPECT_TRUE(isCheckBoxSelected(d, 5751));
        EXPECT_TRUE(isCheckBoxSelected(d, 5752));
        EXPECT_FALSE(isCheckBoxSelected(d, 5501));
        EXPECT_TRUE(isCheckBoxSelected(d, 5502));
        EXPECT_FALSE(isCheckBoxSelected(d, 5604));
        EXPECT_TRUE(isCheckBoxSelected(d, 5601));
        EXPECT_EQ(entryText(d, 5753), "7");
        // A raster unit of 25 tenths shows as the whole millimetres "2".
        EXPECT_EQ(entryText(d, 5503), "2");
        EXPECT_EQ(entryText(d, 5602), qs(SourcePath.str()));
    });
    EXPECT_FALSE(out.stayedOpen);
    EXPECT_TRUE(out.messages.empty());
    // Nothing changed, yet the raster comes back in whole millimetres.
    EXPECT_EQ(RasterUnit, 20);
    EXPECT_EQ(ThreadMax, 7);
    EXPECT_EQ(ShowStatus, 1);
    EXPECT_EQ(ShowInfo, 1);
    EXPECT_EQ(ShowRaster, 0);
    EXPECT_EQ(SnapToRaster, 1);
    EXPECT_EQ(KeepWorkingDir, 0);
    EXPECT_EQ(FilterTexAdaptObjects, 1);
    // Button 22 is off because ShowRaster was set to 0; button 23 stays on with snapping.
    EXPECT_FALSE(highlighted(22));
    EXPECT_TRUE(highlighted(23));
}

TEST_F(OptionsDialogTest, CentredOverItsOwnerAtTheSizeItIsShownWith) {
    build();
    OptionsDialog dialog(window);
    const IRectangle mine = dialog.windowRect(), owner = window->windowRect();
    EXPECT_NEAR((mine.minX() + mine.maxX()) / 2, (owner.minX() + owner.maxX()) / 2, 1);
    EXPECT_NEAR((mine.minY() + mine.maxY()) / 2, (owner.minY() + owner.maxY()) / 2, 1);
    // Its pages fit the template's notebook, so showing it does not move its centre.
    QSize shown;
    whenModalDialogShows([&](QWidget* d) {
        shown = d->size();
        pressButton(d, DID_CANCEL);
    });
    EXPECT_EQ(dialog.showModally(), DID_CANCEL);
    EXPECT_EQ(shown.width(), mine.width());
    EXPECT_EQ(shown.height(), mine.height());
}

// Checks run in turn: threads first (4207 below 1 or unreadable, 4208 above 20), then raster (4209
// for 0 or 51), then directory (4210). The mixed cases prove the order: "0", "51" with no
// directory gives only 4207, and "21", "0" only 4208.
TEST_F(OptionsDialogTest, OkChecksThreadsRasterAndDirectoryInTurn) {
    build();
    struct Case {
        const char* threads;
        const char* raster;
        bool missingDirectory;
        unsigned long message;  // 0: accepted
        int threadMax, rasterUnit;
    };
    const Case cases[] = {
        {"0", "2", false, 4207, 0, 0},  {"-", "2", false, 4207, 0, 0},  {"abc", "2", false, 4207, 0, 0},
        {"", "2", false, 4207, 0, 0},   {"21", "2", false, 4208, 0, 0}, {"4", "0", false, 4209, 0, 0},
        {"4", "51", false, 4209, 0, 0}, {"4", "2", true, 4210, 0, 0},   {"0", "51", true, 4207, 0, 0},
        {"21", "0", false, 4208, 0, 0}, {"20", "2", false, 0, 20, 20},  {"1", "2", false, 0, 1, 20},
        {"5abc", "2", false, 0, 5, 20}, {"4", "50", false, 0, 4, 500},  {"4", "2.5", false, 0, 4, 20},
    };
    // A path inside the settings directory that is never created, so the directory check fails.
    const std::string missing = settingsDir.file("missing");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("threads '") + c.threads + "', raster '" + c.raster + "'" +
                     (c.missingDirectory ? ", no directory" : ""));
        // Reset for each case, since an accepted case stores new values that would otherwise carry
        // into the next.
        ThreadMax = 4;
        RasterUnit = 20;
        SnapToRaster = 1;
        const IString sourceBefore = SourcePath;
        const Outcome out = runWithOk(
            [&](QWidget* d) {
                setEntryText(d, 5753, c.threads);
                setEntryText(d, 5503, c.raster);
                if (c.missingDirectory) setEntryText(d, 5602, qs(missing));
                // Snapping is switched off in every case, so SnapToRaster shows whether anything
                // was stored: still 1 after a refusal, 0 after acceptance.
                setCheckBox(d, 5502, false);
            },
            [&](QWidget* d) {
                // Every control as the user left it.
                EXPECT_EQ(entryText(d, 5753), c.threads);
                EXPECT_EQ(entryText(d, 5503), c.raster);
                if (c.missingDirectory) {
                    EXPECT_EQ(entryText(d, 5602), qs(missing));
                }
                EXPECT_FALSE(isCheckBoxSelected(d, 5502));
            });
        if (c.message != 0) {
            EXPECT_TRUE(out.stayedOpen);
            ASSERT_EQ(out.messages.size(), 1u);
            EXPECT_EQ(out.messages[0], text(c.message));
            EXPECT_EQ(out.messageOwners[0], out.dialog);
            // Cancelled after the refusal: nothing is stored.
            EXPECT_EQ(ThreadMax, 4);
            EXPECT_EQ(RasterUnit, 20);
            EXPECT_EQ(SnapToRaster, 1);
            EXPECT_EQ(SourcePath, sourceBefore);
        } else {
            EXPECT_FALSE(out.stayedOpen);
            EXPECT_TRUE(out.messages.empty());
            EXPECT_EQ(ThreadMax, c.threadMax);
            EXPECT_EQ(RasterUnit, c.rasterUnit);
            EXPECT_EQ(SnapToRaster, 0);
        }
    }
}

TEST_F(OptionsDialogTest, TheSourceDirectoryIsStoredInItsFullForm) {
    build();
    std::filesystem::create_directory(settingsDir.file("pics"));
    // canonical resolves the "..", the trailing slash and the relative form to one path, which all
    // three stored places must equal.
    const std::string full = std::filesystem::canonical(settingsDir.file("pics")).string();
    // Typed with a detour and a trailing slash, or relative to the current directory.
    for (const std::string& typed : {settingsDir.path() + "/pics/../pics/", std::string("pics")}) {
        SCOPED_TRACE(typed);
        // The previous OK changed the current directory to the full path, so without this reset
        // "pics" would resolve one level too deep.
        changeDirectory(settingsDir.path());
        const Outcome out = runWithOk([&](QWidget* d) { setEntryText(d, 5602, qs(typed)); });
        EXPECT_TRUE(out.messages.empty());
        EXPECT_EQ(SourcePath, full);
        EXPECT_EQ(window->workingDirectory, full);
        EXPECT_EQ(std::filesystem::current_path().string(), full);
    }
}

TEST_F(OptionsDialogTest, StatusAndInfoLinesComeBackAtTheFullWidthAndGoAgain) {
    // Starts with both lines off, so that turning them on shows they are added as extensions.
    writeSettings(0, 0, 0, 0, 0, /*showStatus=*/0, /*showInfo=*/0);
    build();
    ASSERT_FALSE(window->isAnExtension(window->statusLine));
    ASSERT_FALSE(window->isAnExtension(window->infoArea));
    // The palette at its own width: its buttons with their left margin repeated on the right.
    int right = 0, left = INT_MAX;
    // For example, if the leftmost button starts at 4 and the rightmost ends at 60, the palette
    // must be 64 wide.
    for (const IGraphicPushButton* b : window->toolPalette->buttons) {
        right = std::max(right, b->windowRect().maxX());
        left = std::min(left, b->windowRect().minX());
    }
    // Both lines span from the palette's left edge to the client's right edge. The status line
    // lies past the maxY edges of the palette and client, and the info area past their minY edges.
    const auto paletteBetweenTheLines = [&] {
        processEventsFor(50);
        EXPECT_EQ(window->extensionSize(window->toolPalette), static_cast<unsigned long>(right + left));
        const IRectangle palette = window->toolPalette->windowRect(), client = window->viewPort->windowRect();
        if (ShowStatus != 0) {
            const IRectangle status = window->statusLine->windowRect();
            EXPECT_EQ(status.minX(), palette.minX());
            EXPECT_EQ(status.maxX(), client.maxX());
            EXPECT_LE(palette.maxY(), status.minY());
            EXPECT_LE(client.maxY(), status.minY());
        }
        if (ShowInfo != 0) {
            const IRectangle info = window->infoArea->windowRect();
            EXPECT_EQ(info.minX(), palette.minX());
            EXPECT_EQ(info.maxX(), client.maxX());
            EXPECT_GE(palette.minY(), info.maxY());
            EXPECT_GE(client.minY(), info.maxY());
        }
    };

    // Turning on only the status line leaves the info area off.
    runWithOk([](QWidget* d) { setCheckBox(d, 5751, true); });
    EXPECT_EQ(ShowStatus, 1);
    EXPECT_EQ(window->extensionSize(window->statusLine), 34u);
    EXPECT_TRUE(window->statusLine->isShowing());
    EXPECT_FALSE(window->isAnExtension(window->infoArea));
    paletteBetweenTheLines();

    runWithOk([](QWidget* d) { setCheckBox(d, 5752, true); });
    EXPECT_EQ(ShowInfo, 1);
    // The info area is exactly one maximum character high in its own font.
    EXPECT_EQ(window->extensionSize(window->infoArea), window->infoArea->fontMaxCharHeight());
    EXPECT_TRUE(window->infoArea->isShowing());
    paletteBetweenTheLines();

    // Turning both off removes them as extensions and hides them.
    runWithOk([](QWidget* d) {
        setCheckBox(d, 5751, false);
        setCheckBox(d, 5752, false);
    });
    EXPECT_FALSE(window->isAnExtension(window->statusLine));
    EXPECT_FALSE(window->isAnExtension(window->infoArea));
    EXPECT_FALSE(window->statusLine->isShowing());
    EXPECT_FALSE(window->infoArea->isShowing());
}

TEST_F(OptionsDialogTest, OkSetsTheRasterButtonsAndRepaintsCancelChangesNothing) {
    build();
    struct Case {
        const char* name;
        bool raster, snap;
    };
    // The first case changes nothing, yet OK must still repaint.
    const Case cases[] = {
        {"unchanged", true, true}, {"raster off", false, true}, {"snapping off", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowRaster = 1;
        SnapToRaster = 1;
        // Both buttons are highlighted before each case, so Cancel can be seen to leave them
        // alone.
        window->toolPalette->highlightButton(22);
        window->toolPalette->highlightButton(23);
        const auto answer = [&](QWidget* d) {
            setCheckBox(d, 5501, c.raster);
            setCheckBox(d, 5502, c.snap);
        };
        // paintsAfter counts the paints that the call causes; Cancel must cause none and store
        // nothing.
        EXPECT_EQ(paintsAfter([&] { runWithCancel(answer); }), 0);
        EXPECT_EQ(ShowRaster, 1);
        EXPECT_EQ(SnapToRaster, 1);
        EXPECT_TRUE(highlighted(22));
        EXPECT_TRUE(highlighted(23));

        // OK must repaint at least once, store both settings and set buttons 22 and 23 to match
        // them.
        EXPECT_GT(paintsAfter([&] { runWithOk(answer); }), 0);
        EXPECT_EQ(ShowRaster, c.raster ? 1 : 0);
        EXPECT_EQ(SnapToRaster, c.snap ? 1 : 0);
        EXPECT_EQ(highlighted(22), c.raster);
        EXPECT_EQ(highlighted(23), c.snap);
    }
}

}  // namespace
