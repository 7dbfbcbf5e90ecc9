#include "platform/gui/IViewPort.h"

#include <QEvent>
#include <QScrollArea>

#include "platform/gui/WindowSurface.h"
#include "platform/gui/WindowWidget.h"

IViewPort::IViewPort(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial) {
    auto* area = new WindowWidget<QScrollArea>(this);
    area->setWidgetResizable(false);
    attachWidget(area, id, parent, owner, initial);
}

QWidget* IViewPort::childContainer() const { return static_cast<QScrollArea*>(widget())->viewport(); }

void IViewPort::childAttached(IWindow* child) {
    if (view_) return;
    view_ = child;
    QWidget* w = child->widget();
    static_cast<QScrollArea*>(widget())->setWidget(w);
    // The scroll area asks the child to fill its background; a retained surface paints every pixel.
    if (child->surface()) w->setAutoFillBackground(false);
}

bool IViewPort::widgetEvent(QEvent* event) {
    const bool handled = IWindow::widgetEvent(event);
    // A new view size shows another part of the child; the child follows once the layout has settled.
    if (event->type() == QEvent::Resize && view_ && view_->surface()) view_->surface()->scheduleSync();
    return handled;
}
