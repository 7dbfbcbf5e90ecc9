/*
 * Shows pointer handles as Qt cursors on the widget of the window whose mouse message was handled
 * last, as recorded by setPointerWindow; only the arrow and wait system pointers have handles.
 */
#include "platform/gui/IPointerHandle.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include "platform/gui/IWindow.h"

namespace {

// User-interface thread only, like the mouse messages that set it.
QPointer<QWidget>& pointerWidget() {
    // A QPointer becomes null when its widget is destroyed, and WinSetPointer then returns false.
    static QPointer<QWidget> widget;
    return widget;
}

}  // namespace

void setPointerWindow(IWindow* window) { pointerWidget() = window ? window->widget() : nullptr; }

bool WinSetPointer(HWND, const IPointerHandle& pointer) {
    QWidget* widget = pointerWidget();
    if (!widget) return false;
    switch (pointer.systemPointer()) {
        case SPTR_ARROW:
            widget->setCursor(Qt::ArrowCursor);
            break;
        case SPTR_WAIT:
            widget->setCursor(Qt::WaitCursor);
            break;
        default:
            // The null handle, whose system pointer is 0, lands here and hides the cursor.
            widget->setCursor(Qt::BlankCursor);
            break;
    }
    return true;
}

IPointerHandle WinQuerySysPointer(HWND, std::int32_t id, bool) {
    if (id == SPTR_ARROW || id == SPTR_WAIT) return IPointerHandle(id);
    return {};
}

IPointerHandle WinLoadPointer(HWND, HMODULE, unsigned long) { return {}; }
