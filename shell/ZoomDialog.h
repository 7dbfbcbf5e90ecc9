#pragma once
// The zoom factor of the canvas, typed as a decimal number (template 5650). OK ends it with 1 and Cancel
// with 2 without any check: the caller decides what a typed value means.
#include "platform/gui/CommandHandler.h"
#include "platform/gui/IEntryField.h"
#include "platform/gui/IFrameWindow.h"

class ICommandEvent;

class ZoomDialog : public IFrameWindow, public CommandHandler {
public:
    // Centred over its owner; not shown.
    explicit ZoomDialog(IWindow* owner);
    ~ZoomDialog() override;

    // Rounded to 6 significant digits, which the field shows whole, without trailing zeros: 0.6 shows as
    // 0.6, 1.0 as 1, a fitted 0.206734006734007 as 0.206734.
    void setZoomValue(double value);
    // The value set, unrounded, while the field still shows it as set; once the user has changed the
    // text, the text read as strtod reads it in the C locale (a point, never a comma, is the decimal
    // separator); text that does not start with a number gives 0. INF, INFINITY and NAN are read too.
    double zoomValue() const;

    IEntryField zoomField;

protected:
    bool command(ICommandEvent& event) override;

private:
    double value_ = 0;
    IString shown_;
    bool valueSet_ = false;
};
