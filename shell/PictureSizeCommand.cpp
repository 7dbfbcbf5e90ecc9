// Asking for the picture's paper (command 6007, and before a new picture).
#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingViewPort.h"
#include "picfile/Settings.h"
#include "platform/core/DosSemaphores.h"
#include "shell/FieldHelpers.h"
#include "shell/MainWindow.h"
#include "shell/PictureSizeDialog.h"

int MainWindow::askPictureSize() {
    PictureSizeDialog dialog(this);
    IRadioButton* const formatButtons[] = {dialog.a3Button.get(), dialog.a4Button.get(),
                                           dialog.a5Button.get(), dialog.customButton.get()};
    const std::uint8_t format = paperFormat;
    if (format < std::size(formatButtons)) formatButtons[format]->settingButtonSelect();
    if (format == 3) {
        // The sides of a standard paper are not shown: its fields keep the template's text and state.
        dialog.setCustomSizeEditable(true);
        setFieldTenths(*dialog.widthField, paperWidth);
        setFieldTenths(*dialog.heightField, paperHeight);
    }
    (landscape == 0 ? dialog.portraitButton : dialog.landscapeButton)->settingButtonSelect();

    if (dialog.showModally() != DID_OK) return 0;

    std::uint8_t chosen = format;
    for (std::uint8_t i = 0; i < std::size(formatButtons); ++i)
        if (formatButtons[i]->settingButtonIsSelected()) chosen = i;
    paperFormat = chosen;
    if (dialog.customButton->settingButtonIsSelected()) {
        // The sides were checked by OK, so they lie within the dialog's range.
        paperWidth = fieldTenths(*dialog.widthField);
        paperHeight = fieldTenths(*dialog.heightField);
    } else if (chosen < std::size(paperSizeTable)) {
        paperWidth = paperSizeTable[chosen].width;
        paperHeight = paperSizeTable[chosen].height;
    }
    landscape = dialog.portraitButton->settingButtonIsSelected() ? 0 : 1;
    const bool fit = zoomMode == 0;
    DosRequestMutexSem(canvas->drawingMutex, SEM_INDEFINITE_WAIT);
    // A new paper counts as a change to the picture, even the same paper chosen again.
    canvas->markChanged();
    if (!fit) canvas->updateCanvasSize();
    canvas->releaseDrawingMutex();
    // Refitting takes drawingMutex itself.
    if (fit) canvas->zoomToFit(viewPort->windowSize());
    viewPort->relayout();
    return 1;
}
