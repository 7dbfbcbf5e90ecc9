#include "platform/gui/SelectHandler.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>
#include <cstdint>

#include "platform/gui/IControlEvent.h"
#include "platform/gui/IWindow.h"

namespace {

// Set on a window's widget whose buttons report already, so that a second handler adds no second report.
constexpr const char* kReportsSelections = "pvoReportsSelections";

// The id in a template control's object name "id_<id>"; 0 for a control without one.
unsigned long templateId(const QWidget* control) {
    const QString name = control->objectName();
    if (!name.startsWith(QLatin1String("id_"))) return 0;
    bool numbered = false;
    const unsigned long id = name.mid(3).toULong(&numbered);
    return numbered ? id : 0;
}

void reportClicks(IWindow* window) {
    QWidget* widget = window ? window->widget() : nullptr;
    if (!widget || widget->property(kReportsSelections).toBool()) return;
    widget->setProperty(kReportsSelections, true);
    for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QRadioButton*>(button) && !qobject_cast<QCheckBox*>(button)) continue;
        const unsigned long id = templateId(button);
        if (!id) continue;
        // Sent at once, as the click happens: the handler sees the button already selected. The
        // connection ends with the window's widget, which the window outlives.
        QObject::connect(button, &QAbstractButton::clicked, widget, [window, id] {
            window->sendEvent(WM_CONTROL, IEventData(static_cast<std::uint16_t>(id),
                                                     static_cast<std::uint16_t>(BN_CLICKED)));
        });
    }
}

}  // namespace

SelectHandler& SelectHandler::handleEventsFor(IWindow* window) {
    IHandler::handleEventsFor(window);
    reportClicks(window);
    return *this;
}

bool SelectHandler::dispatchHandlerEvent(IEvent& event) {
    if (event.eventId() != WM_CONTROL) return false;
    IControlEvent controlEvent(event);
    if (controlEvent.notifyCode() != BN_CLICKED) return false;
    const bool handled = handleSelect(controlEvent);
    event.setResult(controlEvent.result());
    return handled;
}

bool SelectHandler::handleSelect(IControlEvent&) { return false; }
