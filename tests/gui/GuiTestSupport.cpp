/*
 * Shows a top-level widget and waits until it is exposed, and grabs from the screen the pixels a
 * widget shows inside its top-level window. Every GuiTest suite starts the user interface once
 * before its tests.
 */
#include "GuiTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/gui/UserInterface.h"

void showOnScreen(QWidget* window) {
    window->show();
    ASSERT_TRUE(
        processEventsUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    processEventsFor(20);
}

QImage screenImage(const QWidget* widget) {
    const QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    const QPixmap shown =
        top->screen()->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height());
    // RGB32 drops alpha, so the grabbed images compare by colour alone.
    return shown.toImage().convertToFormat(QImage::Format_RGB32);
}

void GuiTest::SetUpTestSuite() { startUserInterface(); }
