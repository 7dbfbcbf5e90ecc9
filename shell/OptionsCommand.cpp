// The settings dialog: the display, raster and file settings, and the main window brought in line with
// them after OK.
#include <memory>

#include "canvas/DrawingCanvas.h"
#include "picfile/Settings.h"
#include "platform/core/DosSemaphores.h"
#include "platform/gui/IInfoArea.h"
#include "shell/MainWindow.h"
#include "shell/OptionsDialog.h"
#include "tools/StatusLine.h"
#include "tools/ToolPalette.h"

namespace {

constexpr unsigned long kStatusLineHeight = 34;

int selected(const ICheckBox& box) { return box.settingButtonIsSelected() ? 1 : 0; }

}  // namespace

void MainWindow::editOptions() {
    auto dialog = std::make_unique<OptionsDialog>(this);
    dialog->setShowStatusBox(ShowStatus);
    dialog->setShowInfoBox(ShowInfo);
    dialog->setThreadMaxField(ThreadMax);
    dialog->setShowRasterBox(ShowRaster);
    dialog->setSnapToRasterBox(SnapToRaster);
    dialog->setRasterUnitField(RasterUnit);
    dialog->setSourcePathField(SourcePath);
    dialog->setKeepWorkingDirBox(KeepWorkingDir);
    dialog->setFilterTexAdaptObjectsBox(FilterTexAdaptObjects);
    const int showedStatus = ShowStatus;
    const int showedInfo = ShowInfo;

    dialog->showModally();
    if (dialog->frameModalResult() != DID_OK) return;

    // Paint threads read the raster settings while they hold drawingMutex.
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    ShowStatus = selected(dialog->showStatusBox);
    ShowInfo = selected(dialog->showInfoBox);
    ThreadMax = dialog->threadMaxField();
    ShowRaster = selected(dialog->showRasterBox);
    SnapToRaster = selected(dialog->snapToRasterBox);
    RasterUnit = dialog->rasterUnitField();
    workingDirectory = dialog->sourcePathEntry.windowText();
    SourcePath = workingDirectory;
    KeepWorkingDir = selected(dialog->keepWorkingDirBox);
    FilterTexAdaptObjects = selected(dialog->filterTexAdaptObjectsBox);
    canvas->releaseDrawingMutex();

    // Extensions are laid out in the order they were added; the palette goes last so that the status
    // and info lines take the frame's full width.
    if (ShowStatus != showedStatus) {
        if (ShowStatus != 0) {
            removeExtension(toolPalette);
            addExtension(statusLine, IFrameWindow::aboveClient, kStatusLineHeight, IFrameWindow::none);
            frameAddExtensionDefaultSize(toolPalette, IFrameWindow::leftOfClient, IFrameWindow::thinLine);
        } else {
            removeExtension(statusLine);
        }
    }
    if (ShowInfo != showedInfo) {
        if (ShowInfo != 0) {
            removeExtension(toolPalette);
            addExtension(infoArea, IFrameWindow::belowClient, infoArea->fontMaxCharHeight(),
                         IFrameWindow::thinLine);
            frameAddExtensionDefaultSize(toolPalette, IFrameWindow::leftOfClient, IFrameWindow::thinLine);
        } else {
            removeExtension(infoArea);
        }
    }
    toolPalette->showSwitch(ToolPalette::rasterButton, ShowRaster != 0);
    toolPalette->showSwitch(ToolPalette::snapButton, SnapToRaster != 0);
    canvas->windowRefresh();
}
