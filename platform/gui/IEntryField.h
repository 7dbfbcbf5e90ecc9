#pragma once
// A one-line entry field of a dialog template, wrapped by its id inside its parent window (the dialog).
// The wrapper neither creates nor destroys the control. User-interface thread only.
#include "platform/core/IString.h"

class IWindow;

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
    // A read-only field still shows its text, which the user may select and copy but not change; the
    // program may still set it.
    IEntryField& setReadOnly(bool readOnly = true);
    bool isReadOnly() const;

private:
    unsigned long id_;
    IWindow* parent_;
};
