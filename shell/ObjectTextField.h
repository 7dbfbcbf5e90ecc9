#pragma once
// The text field 5302 of a dialog. It takes texts up to kLongestEditedText characters; a key or paste
// that would make the text longer is refused whole, with message kTextTooLongMessage over the dialog.
#include "platform/gui/IEntryField.h"
#include "platform/gui/IHandler.h"

class IWindow;

// Long enough for any text LaTeX reads (its input lines end at 200000 bytes by default), short enough
// that the field still answers each key at once.
inline constexpr unsigned long kLongestEditedText = 100000;
inline constexpr unsigned long kTextTooLongMessage = 4232;

class ObjectTextField {
public:
    explicit ObjectTextField(IWindow* parent);

    IEntryField field;

private:
    class OverflowMessage : public IHandler {
    public:
        explicit OverflowMessage(IWindow* dialog);
        bool dispatchHandlerEvent(IEvent& event) override;

    private:
        IWindow* dialog_;
    };
    OverflowMessage overflowMessage_;
};

// The message for a text LaTeX cannot set.
inline constexpr unsigned long kTextLatexCannotSetMessage = 4211;
// The check every dialog with a text makes on OK: a text LaTeX cannot set or the picture file would not
// read back (textLatexCanSet) is refused with one message owned by the dialog, which stays open with the
// text as typed. True when the text was refused.
bool refuseTextLatexCannotSet(const ObjectTextField& text, IWindow* dialog);
