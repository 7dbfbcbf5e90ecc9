/*
 * Passes each delivered event on to Qt's own notify and catches only IException there; any other
 * exception type leaves notify unchanged.
 */
#include "platform/gui/CatchingApplication.h"

#include "platform/core/IException.h"
#include "platform/gui/ICurrentApplication.h"

CatchingApplication::CatchingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CatchingApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const IException&) {
        ICurrentApplication::current().passOnException(std::current_exception());
        // The event counts as handled once its exception has been passed on.
        return true;
    }
}
