// The guide lines and the position fields follow the pointer when the page scrolls under a pointer that
// rests: after the mouse wheel or a scroll bar the tool hears where the pointer now is on the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <functional>

#include "ShellTestSupport.h"
#include "canvas/DrawingViewPort.h"
#include "picfile/Settings.h"

namespace {

class GuideLinesScrollTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        build();
        SnapToRaster = 0;
        // A view much smaller than the page, so that it scrolls both ways.
        window->frameMoveSizeTo(IRectangle(100, 100, 600, 500));
        processEventsFor(100);
        // The line tool shows guide lines through the pointer.
        EXPECT_TRUE(sendCommand(7006));
        waitForPaintThreads();
    }

    QWidget* canvasWidget() const { return window->canvas->widget(); }
    QScrollArea* view() const { return static_cast<QScrollArea*>(window->viewPort->widget()); }

    // The picture point under the pointer, as the canvas reckons it.
    IPoint pointUnderPointer() const {
        const QPoint at = canvasWidget()->mapFromGlobal(QCursor::pos());
        const double zoom = window->canvas->zoom;
        return IPoint(static_cast<std::int32_t>(at.x() / zoom),
                      static_cast<std::int32_t>((canvasWidget()->height() - 1 - at.y()) / zoom));
    }

    // Rests the pointer over the middle of the view and moves it there once, as the mouse does.
    void restPointerOverTheView() {
        QWidget* viewport = view()->viewport();
        const QPoint global = viewport->mapToGlobal(viewport->rect().center());
        QCursor::setPos(global);
        // The window system's own report of the move comes as an event of its own; it must not arrive
        // after a scroll below and pass for the mend.
        processEventsFor(100);
        const QPoint local = canvasWidget()->mapFromGlobal(global);
        QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvasWidget(), &move);
        ASSERT_EQ(window->canvas->lastPoint, pointUnderPointer());
    }
};

TEST_F(GuideLinesScrollTest, AfterAScrollTheGuideLinesAndThePositionStandWhereThePointerRests) {
    restPointerOverTheView();
    const struct {
        const char* name;
        std::function<void()> scroll;
    } scrolls[] = {
        {"wheel down",
         [&] {
             QWidget* viewport = view()->viewport();
             const QPointF local = viewport->rect().center();
             QWheelEvent wheel(local, viewport->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(viewport, &wheel);
         }},
        {"wheel up", [&] {
             QWidget* viewport = view()->viewport();
             const QPointF local = viewport->rect().center();
             QWheelEvent wheel(local, viewport->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(viewport, &wheel);
         }},
        {"horizontal scroll bar",
         [&] { view()->horizontalScrollBar()->setValue(view()->horizontalScrollBar()->value() + 57); }},
    };
    for (const auto& s : scrolls) {
        SCOPED_TRACE(s.name);
        const IPoint before = window->canvas->lastPoint;
        const QPoint canvasBefore = canvasWidget()->pos();
        s.scroll();
        ASSERT_NE(canvasWidget()->pos(), canvasBefore) << "the page did not scroll";
        ASSERT_NE(pointUnderPointer(), before);
        EXPECT_TRUE(processEventsUntil([&] { return window->canvas->lastPoint == pointUnderPointer(); }, 2000))
            << "the guide lines stayed at " << before.x() << ", " << before.y() << " while the pointer is over "
            << pointUnderPointer().x() << ", " << pointUnderPointer().y();
        waitForPaintThreads();
    }
}

TEST_F(GuideLinesScrollTest, APageScrolledWhileThePointerIsElsewhereHearsNothing) {
    restPointerOverTheView();
    const IPoint before = window->canvas->lastPoint;
    // Over the tool palette.
    QCursor::setPos(window->toolPalette->widget()->mapToGlobal(QPoint(5, 5)));
    processEventsFor(100);
    view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->value() + 80);
    processEventsFor(200);
    EXPECT_EQ(window->canvas->lastPoint, before);
}

}  // namespace
