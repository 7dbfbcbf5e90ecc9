/*
 * Makes this thread the user-interface thread and has other threads' wake-ups post
 * serveUserInterfaceRequests through the task queue.
 */
#include "platform/gui/UserInterface.h"

#include "platform/core/UiThread.h"
#include "platform/gui/UiWakeup.h"

void startUserInterface() {
    markUserInterfaceThread();
    startUiWakeup();
    setUserInterfaceWaker([] { postToUserInterface(nullptr, &serveUserInterfaceRequests); });
}

void stopUserInterface() {
    setUserInterfaceWaker({});
    unmarkUserInterfaceThread();
    stopUiWakeup();
}
