#include "shell/TextPositionDialog.h"

TextPositionDialog::TextPositionDialog(IWindow* owner)
    : ObjectDialog(IResourceId(5300), owner), textField(this), positionGroup(this) {}

TextPositionDialog::~TextPositionDialog() = default;
