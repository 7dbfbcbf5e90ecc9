#include "platform/gui/ICurrentApplication.h"

#include <QCoreApplication>
#include <utility>

#include "platform/core/ApplicationArguments.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/core/UiThread.h"
#include "platform/gui/CatchingApplication.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/QuickStart.h"
#include "platform/gui/UserInterface.h"

ICurrentApplication& ICurrentApplication::current() {
    static ICurrentApplication application;
    return application;
}

ICurrentApplication& ICurrentApplication::setArgs(int argc, char** argv) {
    if (!QCoreApplication::instance()) {
        qtArgc_ = argc;
        startFontConfigurationLoad();
        // Never deleted: the main window outlives main(), and a Qt application destroyed among the
        // static objects at exit would outlive Qt's own.
        auto* app = new CatchingApplication(qtArgc_, argv);
        finishFontConfigurationLoad();
        app->setStyle(makeApplicationStyle());
        // The loop ends when a main frame closes, not when some window happens to be the last shown.
        app->setQuitOnLastWindowClosed(false);
        ApplicationArguments::set(qtArgc_, argv);
    } else {
        ApplicationArguments::set(argc, argv);
    }
    if (!isUserInterfaceThread()) startUserInterface();
    return *this;
}

int ICurrentApplication::argc() const { return ApplicationArguments::argumentCount(); }

IString ICurrentApplication::argv(int n) const { return ApplicationArguments::argument(n); }

ICurrentApplication& ICurrentApplication::setName(const IString& name) {
    name_ = name;
    return *this;
}

ICurrentApplication& ICurrentApplication::setUserResourceLibrary(const IString& name) {
    ::setUserResourceLibrary(name);
    return *this;
}

void ICurrentApplication::run() {
    if (!isUserInterfaceThread()) startUserInterface();
    if (!pending_ && IFrameWindow::anyMainFrameOpen()) {
        // Reset however exec() ends: a Qt application that is not ours lets exceptions through.
        struct Running {
            bool& flag;
            explicit Running(bool& f) : flag(f) { flag = true; }
            ~Running() { flag = false; }
        } running(running_);
        QCoreApplication::exec();
    }
    // An application ended by a failure saves nothing: its state may be what failed.
    if (const std::exception_ptr error = std::exchange(pending_, nullptr)) std::rethrow_exception(error);
    IFrameWindow::saveApplicationStates();
}

void ICurrentApplication::passOnException(std::exception_ptr error) {
    // The first one ends the loop; what the unwinding loops raise after it adds nothing.
    if (!pending_) pending_ = error;
    if (running_) QCoreApplication::exit(1);
}

void ICurrentApplication::endMessageLoop() {
    if (running_) QCoreApplication::exit(0);
}
