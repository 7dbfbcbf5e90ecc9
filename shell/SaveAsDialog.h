#pragma once
// The Save As dialog: the file dialog with check box 5901, which chooses whether the picture is written
// with the page size or with the size adapted to its objects. It runs while it is constructed.
#include <cstdint>

#include "platform/gui/IFileDialog.h"

class SaveAsDialogHandler;

class SaveAsDialog : public IFileDialog {
public:
    // The handler must be given; it shows and reads the check box.
    SaveAsDialog(IWindow* parent, IWindow* owner, SaveAsDialogHandler* handler, const Settings& settings,
                 unsigned long style);

    // The check box when the dialog validated the chosen name: 1 selected, 0 not. Meaningful only
    // after OK, which always passes through validation.
    std::int32_t adaptToObjects;
};
