/*
 * Builds the settings notebook from three page templates and checks its values on OK before the
 * dialog ends. The setters and getters convert between the settings and the field text through the
 * field helpers. command() refuses a bad value with a message and leaves the dialog open, and only
 * when every check passes does it fall through to the shared OK and Cancel dismissal.
 */
#include "shell/OptionsDialog.h"

#include "picfile/Settings.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IMessageBox.h"
#include "platform/gui/IResourceId.h"
#include "shell/FieldHelpers.h"
#include "shell/ObjectDialog.h"

namespace {

constexpr unsigned long kDialogTemplate = 5400;
constexpr unsigned long kNotebook = 5401;
constexpr unsigned long kDisplayPage = 5750;
constexpr unsigned long kRasterPage = 5500;
constexpr unsigned long kFilesPage = 5600;
constexpr unsigned long kRasterTab = 4002;
constexpr unsigned long kFilesTab = 4003;
constexpr unsigned long kDisplayTab = 4004;
constexpr unsigned long kNoThreadsMessage = 4207;
constexpr unsigned long kTooManyThreadsMessage = 4208;
constexpr unsigned long kRasterMessage = 4209;
constexpr unsigned long kSourcePathMessage = 4210;
constexpr std::int32_t kMostThreads = 20;
constexpr std::int32_t kLargestRasterMm = 50;

}  // namespace

OptionsDialog::OptionsDialog(IWindow* owner)
    : IFrameWindow(IResourceId(kDialogTemplate), owner),
      notebook(kNotebook, this),
      displayPage(IResourceId(kDisplayPage), &notebook),
      rasterPage(IResourceId(kRasterPage), &notebook),
      filesPage(IResourceId(kFilesPage), &notebook),
      showStatusBox(5751, &displayPage),
      showInfoBox(5752, &displayPage),
      showRasterBox(5501, &rasterPage),
      snapToRasterBox(5502, &rasterPage),
      keepWorkingDirBox(5604, &filesPage),
      filterTexAdaptObjectsBox(5601, &filesPage),
      threadMaxEntry(5753, &displayPage),
      rasterUnitEntry(5503, &rasterPage),
      sourcePathEntry(5602, &filesPage) {
    centreOverOwner(*this);
    const FONTMETRICS metrics = queryFontMetrics(*this);
    // Tab sizes come from the dialog's font: 11 average character widths wide and 2 em heights
    // tall, so an average width of 7 and an em of 16 give tabs of 77 by 32.
    notebook.setMajorTabSize(ISize(11 * metrics.lAveCharWidth, 2 * metrics.lEmHeight));
    // Major tabs; the notebook takes the size of its largest page.
    INotebook::PageSettings settings(BKA_MAJOR | BKA_AUTOPAGESIZE);
    // One settings object is reused: each setTabText sets the text for the page added with it, and
    // the pages take the order display, raster, files.
    notebook.addLastPage(&displayPage, settings.setTabText(loadString(kDisplayTab)));
    notebook.addLastPage(&rasterPage, settings.setTabText(loadString(kRasterTab)));
    notebook.addLastPage(&filesPage, settings.setTabText(loadString(kFilesTab)));
    // Without this the dialog's own command() never sees OK, and none of the checks would run.
    handleEventsFor(this);
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::setShowStatusBox(std::int32_t value) { showStatusBox.settingButtonSelect(value != 0); }
void OptionsDialog::setShowInfoBox(std::int32_t value) { showInfoBox.settingButtonSelect(value != 0); }
void OptionsDialog::setShowRasterBox(std::int32_t value) { showRasterBox.settingButtonSelect(value != 0); }
void OptionsDialog::setSnapToRasterBox(std::int32_t value) {
    snapToRasterBox.settingButtonSelect(value != 0);
}
void OptionsDialog::setKeepWorkingDirBox(std::int32_t value) {
    keepWorkingDirBox.settingButtonSelect(value != 0);
}
void OptionsDialog::setFilterTexAdaptObjectsBox(std::int32_t value) {
    filterTexAdaptObjectsBox.settingButtonSelect(value != 0);
}
void OptionsDialog::setThreadMaxField(std::int32_t value) { setFieldInt(threadMaxEntry, value); }
void OptionsDialog::setRasterUnitField(std::int32_t value) { setFieldTenths(rasterUnitEntry, value); }
void OptionsDialog::setSourcePathField(const IString& path) { setFieldText(sourcePathEntry, path); }

std::int32_t OptionsDialog::threadMaxField() const { return fieldInt(threadMaxEntry); }
std::int32_t OptionsDialog::rasterUnitField() const { return fieldTenths(rasterUnitEntry); }

bool OptionsDialog::refuse(unsigned long messageId) {
    // Answering true marks the command as handled, so the dialog is not dismissed and the user can
    // correct the value.
    IMessageBox(this).messageBoxShowId(messageId, MB_OK | MB_INFORMATION);
    return true;
}

bool OptionsDialog::command(ICommandEvent& event) {
    if (event.commandId() == DID_OK) {
        const std::int32_t threads = threadMaxField();
        if (threads <= 0) return refuse(kNoThreadsMessage);
        if (threads > kMostThreads) return refuse(kTooManyThreadsMessage);
        // The step is checked in whole millimetres as typed, before conversion; the largest, 50
        // mm, becomes 500 picture units through rasterUnitField.
        const std::int32_t rasterMm = fieldInt(rasterUnitEntry);
        if (rasterMm <= 0 || rasterMm > kLargestRasterMm) return refuse(kRasterMessage);
        // Changing the directory is itself the test, so it comes last: when an earlier check
        // refuses, the current directory is left untouched.
        if (!changeDirectory(sourcePathEntry.windowText())) return refuse(kSourcePathMessage);
        // The directory as the program names it from now on, however it was typed.
        setFieldText(sourcePathEntry, currentDirectory());
    }
    // Cancel skips all the checks, and any other command id returns false from here.
    return dismissOnOkOrCancel(*this, event.commandId());
}
