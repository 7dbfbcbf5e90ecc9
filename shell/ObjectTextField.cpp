#include "shell/ObjectTextField.h"

#include "picfile/TextBraces.h"

namespace {
constexpr unsigned long kTextField = 5302;
constexpr unsigned long kTextLimit = 255;
}  // namespace

ObjectTextField::ObjectTextField(IWindow* parent) : field(kTextField, parent) { field.setLimit(kTextLimit); }

bool textAcceptable(const ObjectTextField& text) { return bracesBalanced(text.field.windowText().view()); }
