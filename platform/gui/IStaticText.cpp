/*
 * Paints a line of text over a window's retained surface after the base background fill, or stands
 * for a dialog-template label found by id. setText and setColor change the text and colour on the
 * user-interface thread and refresh, so the paint path reads them there.
 */
#include "platform/gui/IStaticText.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

#include "platform/core/UiThread.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/IPaintEvent.h"
#include "platform/gui/WindowSurface.h"
#include "platform/gui/WindowWidget.h"

IStaticText::IStaticText(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial) {
    attachWidget(new WindowWidget<QWidget>(this), id, parent, owner, initial);
    createSurface(IColor(IColor::white).asRgb());
}

IStaticText::IStaticText(unsigned long id, IWindow* parent) : templateId_(id), templateParent_(parent) {
    requireControl<QLabel>(templateParent_, templateId_);
}

QWidget* IStaticText::enableTarget() const {
    // A label gone with its dialog is left alone, as a window without a widget is.
    return templateParent_ ? qobject_cast<QLabel*>(findControl(templateParent_, templateId_))
                           : IWindow::enableTarget();
}

IStaticText& IStaticText::setText(const IString& text) {
    runOnUserInterfaceThread([&] {
        text_ = text;
        windowRefresh();
    });
    return *this;
}

IString IStaticText::text() const {
    IString text;
    runOnUserInterfaceThread([&] { text = text_; });
    return text;
}

IStaticText& IStaticText::setColor(ColorArea area, const IColor& color) {
    if (area == background) {
        // The background lives in the surface, so setBackgroundRgb does nothing for a template
        // label, which has no surface.
        setBackgroundRgb(color.asRgb());
    } else {
        runOnUserInterfaceThread([&] {
            foreground_ = color;
            windowRefresh();
        });
    }
    return *this;
}

bool IStaticText::defaultProcedure(IEvent& event) {
    const bool painted = IWindow::defaultProcedure(event);
    // The base fill returns false for other events or without a surface, and the text is then
    // skipped as well.
    if (!painted || event.eventId() != WM_PAINT || text_.isEmpty()) return painted;
    WindowSurface* s = surface();
    std::lock_guard lock(s->mutex());
    QImage& image = s->image();
    // With no image there is nothing to draw into, but the background step has already counted as
    // painted.
    if (image.isNull()) return true;
    // The whole text, clipped to the update area, in widget coordinates.
    const IRectangle& r = static_cast<IPaintEvent&>(event).rect();
    const int h = widget()->height();
    // Turns the lower-left update rectangle into Qt's top-down rows: for height 100 and y from 10
    // to 30, the top row is 100 - 30 = 70, and the rectangle is 20 rows tall.
    const QRect update(r.minX(), h - r.maxY(), int(r.width()), int(r.height()));
    const QRect area = s->area();
    QPainter p(&image);
    p.setTransform(s->imageTransform());
    p.setClipRect(update & area);
    p.setFont(widget()->font());
    p.setPen(QColor::fromRgb(foreground_.asRgb()));
    p.drawText(widget()->rect(), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(text_.c_str()));
    // Reports only the repainted part, in image pixels, as changed.
    s->touched(s->imageRectOf(update & area));
    return true;
}
