/*
 * Reads and sets the check marks and enabled states of a frame's menu items, looking each up by
 * command id through the frame on the user-interface thread. A missing frame or item makes the
 * setters do nothing and the getters answer false.
 */
#include "platform/gui/IMenu.h"

#include <QAction>

#include "platform/core/UiThread.h"
#include "platform/gui/IFrameWindow.h"

IMenu& IMenu::checkItem(unsigned long itemId, bool check) {
    runOnUserInterfaceThread([&] {
        QAction* item = frame_ ? frame_->menuItem(itemId) : nullptr;
        if (!item) return;
        // Unchecked items are not checkable, so that the menu shows no empty boxes beside them.
        item->setCheckable(check);
        item->setChecked(check);
    });
    return *this;
}

bool IMenu::isItemChecked(unsigned long itemId) const {
    bool checked = false;
    // The result is captured by reference and read after runOnUserInterfaceThread returns, so the
    // lambda must have run by then.
    runOnUserInterfaceThread([&] {
        const QAction* item = frame_ ? frame_->menuItem(itemId) : nullptr;
        checked = item && item->isChecked();
    });
    return checked;
}

IMenu& IMenu::enableItem(unsigned long itemId, bool enable) {
    runOnUserInterfaceThread([&] {
        if (QAction* item = frame_ ? frame_->menuItem(itemId) : nullptr) item->setEnabled(enable);
    });
    return *this;
}

bool IMenu::isItemEnabled(unsigned long itemId) const {
    bool enabled = false;
    runOnUserInterfaceThread([&] {
        const QAction* item = frame_ ? frame_->menuItem(itemId) : nullptr;
        enabled = item && item->isEnabled();
    });
    return enabled;
}
