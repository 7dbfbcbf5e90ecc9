#include "shell/ZoomDialog.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <system_error>

#include "platform/gui/ICommandEvent.h"
#include "shell/ObjectDialog.h"

namespace {

// Enough to tell zooms apart, and the longest such number (-1.23457e-05) fits the field.
constexpr int kShownDigits = 6;

// The application runs in the user's locale, where strtod may take a comma for the decimal point.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

}  // namespace

ZoomDialog::ZoomDialog(IWindow* owner) : IFrameWindow(IResourceId(5650), owner), zoomField(5651, this) {
    centreOverOwner(*this);
    handleEventsFor(this);
}

ZoomDialog::~ZoomDialog() = default;

void ZoomDialog::setZoomValue(double value) {
    char text[64];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, kShownDigits);
    value_ = value;
    shown_ = r.ec == std::errc() ? IString(text, static_cast<std::size_t>(r.ptr - text)) : IString();
    valueSet_ = true;
    zoomField.windowSetText(shown_);
}

double ZoomDialog::zoomValue() const {
    const IString text = zoomField.windowText();
    // OK on the shown value keeps the zoom as it was, not as rounded for showing.
    if (valueSet_ && text == shown_) return value_;
    return strtod_l(text.c_str(), nullptr, cLocale());
}

bool ZoomDialog::command(ICommandEvent& event) { return dismissOnOkOrCancel(*this, event.commandId()); }
