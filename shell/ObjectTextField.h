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

// The messages for a text LaTeX cannot set: its braces, % or #; its end joining the brace after it; a
// character TeX refuses in every document.
inline constexpr unsigned long kTextLatexCannotSetMessage = 4211;
inline constexpr unsigned long kTextEndJoinsBraceMessage = 4233;
inline constexpr unsigned long kTextInvalidCharacterMessage = 4234;
// The check every dialog with a text makes on OK: a text LaTeX cannot set or the picture file would not
// read back (textRefusal) is refused with the message that says why, owned by the dialog, which stays
// open with the text as typed. True when the text was refused.
bool refuseTextLatexCannotSet(const ObjectTextField& text, IWindow* dialog);

// The message for a text the reader would take for another object.
inline constexpr unsigned long kTextReadAsObjectMessage = 4235;
// The further check of the dialog of a text that stands alone in its line (a text, or a framed text,
// which shares its dialog): one the reader would take for a circle, a line, a box or the like is
// refused with its message. True when the text was refused.
bool refuseTextReadAsObject(const ObjectTextField& text, IWindow* dialog);
