#pragma once
// The dialogs that ask for a new object's text belong to the user interface above the tools. The user
// interface installs a prompter at start-up; without one nothing can be asked, and the text tools place
// nothing, as after Cancel.
#include <optional>

#include "model/PositionedText.h"
#include "platform/core/IString.h"

class IWindow;

class TextPrompter {
public:
    virtual ~TextPrompter() = default;

    // Each runs its dialog modally, owned by `owner`, with an empty text field; empty after Cancel.
    virtual std::optional<IString> askText(IWindow* owner) = 0;
    // For a text box: the text and the position letters, offered centred ("").
    virtual std::optional<PositionedText> askTextAndPosition(IWindow* owner) = 0;
};

// The prompter is not owned; it must outlive its installation. Null removes it.
void installTextPrompter(TextPrompter* prompter);
TextPrompter* textPrompter();
