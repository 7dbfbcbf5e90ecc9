#pragma once
// The question before a command writes over a file: Save As and printing into a file ask it alike.
#include "platform/core/IString.h"

class IWindow;

// True when the directory holds an entry of that name, whatever kind it is and whether or not it can
// be read: writing under the name would replace it.
bool fileExists(const IString& name);

// False, after the message Open gives for such a name (in a message box of the owner), when the name stands
// for something that is no regular file (a pipe, a device, a socket, a directory, or a link to one):
// nothing is ever written there. True when a file may be written under it.
bool mayWriteFile(IWindow* owner, const IString& name);

// Asks, in a message box of the owner, whether the existing file of that name shall be replaced. True
// when no such file exists or the answer is Yes.
bool mayReplaceFile(IWindow* owner, const IString& name);
