/*
 * Gives a canvas its own widget, starting with the widget's usual window colour as its background.
 */
#include "platform/gui/ICanvas.h"

#include <QPalette>
#include <QWidget>

#include "platform/gui/WindowWidget.h"

ICanvas::ICanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial) {
    auto* widget = new WindowWidget<QWidget>(this);
    attachWidget(widget, id, parent, owner, initial);
    createSurface(widget->palette().color(QPalette::Window).rgb());
}

// The only area is the background, so the area argument is not looked at.
ICanvas& ICanvas::setColor(ColorArea, const IColor& color) {
    setBackgroundRgb(color.asRgb());
    return *this;
}
