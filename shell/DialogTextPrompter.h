#pragma once
// The text prompter the user interface installs for the tools: texts and framed texts ask in the text
// dialog, text boxes in the text-position dialog, each owned by the given window.
#include "tools/TextPrompter.h"

class DialogTextPrompter : public TextPrompter {
public:
    std::optional<IString> askText(IWindow* owner) override;
    std::optional<PositionedText> askTextAndPosition(IWindow* owner) override;
};
