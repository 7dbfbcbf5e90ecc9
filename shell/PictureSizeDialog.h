#pragma once
// The paper of the picture (template 5100): A3, A4, A5 or a custom width and height in whole
// millimetres, portrait or landscape. OK with the custom size selected takes only sides of 1 mm up to
// the longest LaTeX can set (5758 mm), and otherwise says which side is wrong and stays open; the width
// is checked first.
//
// The width and height fields and their labels belong to the custom size: a click on a standard format
// makes the fields read-only (their texts stay) and greys the labels, a click on the custom size turns
// them on again. The template starts them off.
#include <memory>

#include "picfile/Settings.h"
#include "platform/gui/CommandHandler.h"
#include "platform/gui/IEntryField.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IRadioButton.h"
#include "platform/gui/IStaticText.h"
#include "platform/gui/SelectHandler.h"

class ICommandEvent;
class IControlEvent;

class PictureSizeDialog : public IFrameWindow, public CommandHandler, public SelectHandler {
public:
    // The sides a custom paper may have, in millimetres.
    static constexpr int smallestSide = 1;
    static constexpr int largestSide = largestPaperSide / 10;

    // Centred over its owner; not shown. The controls keep the template's state.
    explicit PictureSizeDialog(IWindow* owner);
    ~PictureSizeDialog() override;

    // The custom size's fields editable and their labels enabled, or the fields read-only and the labels
    // disabled; the fields keep their texts either way.
    void setCustomSizeEditable(bool editable);

    std::unique_ptr<IRadioButton> a3Button;
    std::unique_ptr<IRadioButton> a4Button;
    std::unique_ptr<IRadioButton> a5Button;
    std::unique_ptr<IRadioButton> customButton;
    std::unique_ptr<IEntryField> widthField;
    std::unique_ptr<IEntryField> heightField;
    std::unique_ptr<IStaticText> widthLabel;
    std::unique_ptr<IStaticText> heightLabel;
    std::unique_ptr<IRadioButton> portraitButton;
    std::unique_ptr<IRadioButton> landscapeButton;

protected:
    bool command(ICommandEvent& event) override;
    bool handleSelect(IControlEvent& event) override { return paperFormatSelected(event); }
    // A click on a format button switches the custom size's fields; other buttons are left to the next
    // handler.
    bool paperFormatSelected(IControlEvent& event);
};
