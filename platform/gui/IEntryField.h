#pragma once
// A one-line entry field of a dialog template, wrapped by its id inside its parent window (the dialog).
// The wrapper neither creates nor destroys the control. User-interface thread only.
#include "platform/core/IString.h"

class IWindow;

// Notification code (WM_CONTROL) of entry fields: a key or paste that would have made the text longer
// than the field's limit was refused.
inline constexpr unsigned long EN_OVERFLOW = 0x20;

class IEntryField {
public:
    // Raises IException when the parent has no entry field with the id.
    IEntryField(unsigned long id, IWindow* parent);
    IEntryField(const IEntryField&) = delete;
    IEntryField& operator=(const IEntryField&) = delete;

    unsigned long id() const { return id_; }
    // The field holds a text of any length. A text set here shows bytes that are not UTF-8 as Latin-1
    // characters, and windowText gives back its bytes where the user left it unchanged (IStringQt.h):
    // all of them when the user changed nothing.
    IString windowText() const;
    IEntryField& windowSetText(const IString& text);
    // The most characters the user can make the text: a key or paste that would make it longer is
    // refused whole, never cut, and the field's window gets WM_CONTROL with the id and EN_OVERFLOW (once
    // for a burst of such keys). A text the program sets is held whole, beyond the limit too.
    IEntryField& setLimit(unsigned long characters);
    // Whether the text is no longer than the limit, counted as the field counts characters.
    bool fitsLimit(const IString& text) const;
    // A read-only field still shows its text, which the user may select and copy but not change; the
    // program may still set it.
    IEntryField& setReadOnly(bool readOnly = true);
    bool isReadOnly() const;

private:
    unsigned long id_;
    IWindow* parent_;
};
