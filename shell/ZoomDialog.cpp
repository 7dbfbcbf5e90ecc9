#include "shell/ZoomDialog.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <system_error>

#include "platform/gui/ICommandEvent.h"
#include "shell/ObjectDialog.h"

namespace {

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
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    zoomField.windowSetText(r.ec == std::errc() ? IString(text, static_cast<std::size_t>(r.ptr - text))
                                                : IString());
}

double ZoomDialog::zoomValue() const { return strtod_l(zoomField.windowText().c_str(), nullptr, cLocale()); }

bool ZoomDialog::command(ICommandEvent& event) { return dismissOnOkOrCancel(*this, event.commandId()); }
