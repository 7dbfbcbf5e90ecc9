#include "shell/TextDialog.h"

TextDialog::TextDialog(IWindow* owner) : ObjectDialog(IResourceId(5350), owner), textField(this) {}

TextDialog::~TextDialog() = default;
