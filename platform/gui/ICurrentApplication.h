#pragma once
// The application object: the command line, the user resource library and the message loop of the
// user-interface thread.
#include <exception>

#include "platform/core/IString.h"

class ICurrentApplication {
public:
    static ICurrentApplication& current();

    // Creates the Qt application unless one exists; the thread that calls it becomes the user-interface
    // thread. Qt takes its own options (-platform, -display, ...) off the command line; the rest is
    // what argc and argv give.
    ICurrentApplication& setArgs(int argc, char** argv);
    int argc() const;
    // Argument n (0 is the program's path); the empty text when there is none.
    IString argv(int n) const;

    // The program's name as its windows show it; a message box without a title of its own is titled
    // with it. Empty until set (the window system then titles such a box).
    ICurrentApplication& setName(const IString& name);
    const IString& name() const { return name_; }

    // Every later text, menu, template and bitmap loaded by id comes from this library. Raises
    // IException when it cannot be opened.
    ICurrentApplication& setUserResourceLibrary(const IString& name);

    // Runs the message loop until a main frame closes; returns at once when none is open. Every main
    // frame that has not had WM_SAVEAPPLICATION gets it when the loop ends. An IException that a handler
    // raised while the loop ran ends the loop and is raised again here, without WM_SAVEAPPLICATION.
    void run();

    // --- the platform side ---
    // A handler raised an IException inside Qt's event delivery: it is kept and the loop (with every
    // loop running inside it) ends. Outside run() it is kept until run() is called.
    void passOnException(std::exception_ptr error);
    // A main frame has closed: the loop of run() ends.
    void endMessageLoop();
    bool isRunning() const { return running_; }

private:
    ICurrentApplication() = default;

    int qtArgc_ = 0;
    bool running_ = false;
    std::exception_ptr pending_;
    IString name_;
};
