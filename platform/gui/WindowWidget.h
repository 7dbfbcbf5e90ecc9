#pragma once
// Platform side only: a Qt widget class whose events reach its IWindow before its own processing, and
// which tells the IWindow when it is destroyed.
#include <utility>

#include "platform/gui/IWindow.h"

class QEvent;

template <class Base>
class WindowWidget : public Base {
public:
    template <class... Args>
    explicit WindowWidget(IWindow* window, Args&&... args)
        : Base(std::forward<Args>(args)...), window_(window) {}
    ~WindowWidget() override {
        if (IWindow* w = std::exchange(window_, nullptr)) w->widgetDestroyed();
    }

protected:
    bool event(QEvent* e) override {
        if (window_ && window_->widgetEvent(e)) return true;
        return Base::event(e);
    }

private:
    IWindow* window_;
};
