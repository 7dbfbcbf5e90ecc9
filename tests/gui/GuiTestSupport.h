#pragma once
// Helpers of the window tests: run the event loop until something has happened (with a time limit, so a
// fault fails instead of hanging), and read what the screen shows of a widget.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <vector>

#include "common/EventLoop.h"
#include "platform/core/IRectangle.h"
#include "platform/gui/IHandler.h"

class QWidget;

// Shows a top-level widget and waits until it is on the (offscreen) screen.
void showOnScreen(QWidget* window);
// The pixels the screen shows of the widget (its window's flushed backing store), widget coordinates.
QImage screenImage(const QWidget* widget);

// A top-level window's rectangle clear of the desktop's edges, with room for a window frame.
inline IRectangle onDesktop(int width, int height) { return IRectangle(40, 40, 40 + width, 40 + height); }

// The thread running the tests is the user-interface thread.
class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
};

// A handler made of a function.
class FunctionHandler : public IHandler {
public:
    explicit FunctionHandler(std::function<bool(IEvent&)> fn) : fn_(std::move(fn)) {}
    bool dispatchHandlerEvent(IEvent& event) override { return fn_(event); }

private:
    std::function<bool(IEvent&)> fn_;
};
