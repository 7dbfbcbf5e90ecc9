/*
 * Destruction removes the frame's menu bar on the user-interface thread unless auto-destroy is off
 * or there is no frame.
 */
#include "platform/gui/IMenuBar.h"

#include "platform/core/UiThread.h"
#include "platform/gui/IFrameWindow.h"

IMenuBar::IMenuBar(IFrameWindow* frame) : IMenu(frame) {}

IMenuBar::~IMenuBar() {
    if (!autoDestroy_ || !frame()) return;
    runOnUserInterfaceThread([this] { frame()->destroyMenuBar(); });
}
