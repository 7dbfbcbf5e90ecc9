#pragma once
// What the user is told when a name gave no file to read or write: what the name stands for, or why it
// could not be opened in the system's words. Open, Save and print files say it alike.
#include "platform/core/IString.h"
#include "platform/core/RegularFile.h"

// `problem` is not none.
IString fileProblemMessage(const IString& name, RegularFileIn::Problem problem, const IString& reason);
