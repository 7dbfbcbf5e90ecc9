#pragma once
// The settings dialog (template 5400): a notebook with a display page (status line, info line, paint
// threads), a raster page (showing, snapping, raster step) and a files page (working directory, picture
// size, source directory). It holds the values only while it runs: the opener fills it from the
// settings and, after OK, stores them back.
//
// OK takes 1 to 20 paint threads, a raster step of 1 to 50 whole millimetres and a source directory
// that can be made current; it makes that directory current and writes its full form back into the
// field. A refused value is named in a message and the dialog stays open as it was.
#include <cstdint>

#include "platform/core/IString.h"
#include "platform/gui/CommandHandler.h"
#include "platform/gui/ICheckBox.h"
#include "platform/gui/IEntryField.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/INotebook.h"

class ICommandEvent;

class OptionsDialog : public IFrameWindow, public CommandHandler {
public:
    // Centred over its owner; not shown.
    explicit OptionsDialog(IWindow* owner);
    ~OptionsDialog() override;

    // A check box is selected for any value but 0.
    void setShowStatusBox(std::int32_t value);
    void setShowInfoBox(std::int32_t value);
    void setShowRasterBox(std::int32_t value);
    void setSnapToRasterBox(std::int32_t value);
    void setKeepWorkingDirBox(std::int32_t value);
    void setFilterTexAdaptObjectsBox(std::int32_t value);
    void setThreadMaxField(std::int32_t value);
    // Picture units (0.1 mm), shown as whole millimetres truncated toward zero.
    void setRasterUnitField(std::int32_t value);
    void setSourcePathField(const IString& path);

    std::int32_t threadMaxField() const;
    // The millimetres of the field in picture units.
    std::int32_t rasterUnitField() const;

    INotebook notebook;
    IFrameWindow displayPage;
    IFrameWindow rasterPage;
    IFrameWindow filesPage;
    ICheckBox showStatusBox;
    ICheckBox showInfoBox;
    ICheckBox showRasterBox;
    ICheckBox snapToRasterBox;
    ICheckBox keepWorkingDirBox;
    ICheckBox filterTexAdaptObjectsBox;
    IEntryField threadMaxEntry;
    IEntryField rasterUnitEntry;
    IEntryField sourcePathEntry;

protected:
    // OK runs the checks and ends the dialog with 1 when they pass; Cancel ends it with 2; any other
    // command is left to the next handler.
    bool command(ICommandEvent& event) override;

private:
    bool refuse(unsigned long messageId);
};
