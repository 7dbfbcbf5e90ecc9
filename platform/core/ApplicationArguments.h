#pragma once
// The program's command line as the application object keeps it: argument 0 is the path of the
// running program, made absolute when it is handed over (so that it still names the program after
// the current directory has changed), and the rest are the arguments as given.
#include "platform/core/IString.h"

class ApplicationArguments {
public:
    // Keeps a copy of the command line. Until it is called the only argument is the program's path.
    static void set(int argc, const char* const* argv);
    static int argumentCount();
    // Argument n (0 is the program's path); the empty text when there is no such argument.
    static IString argument(int n);
};
