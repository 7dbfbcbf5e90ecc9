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
    IString windowText() const;
    // A text longer than the limit is cut to the limit.
    IEntryField& windowSetText(const IString& text);
    // The most characters the field holds, whether typed or set.
    IEntryField& setLimit(unsigned long characters);
    // A read-only field still shows its text, which the user may select and copy but not change; the
    // program may still set it.
    IEntryField& setReadOnly(bool readOnly = true);
    bool isReadOnly() const;

private:
    unsigned long id_;
    IWindow* parent_;
};
