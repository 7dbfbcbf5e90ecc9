#pragma once
// The user resource library: a bundle of texts, the menu, dialog templates and bitmaps, opened by name.
// The bundle "<name>.rcc" is looked for beside the running program.
#include "platform/core/IString.h"

// Names the library that every later load by id reads from. Raises IException when it cannot be opened.
void setUserResourceLibrary(const IString& name);
// Gives the open library back (nothing when none is open); later loads raise IException until a library
// is opened again. For programs that must end with nothing of theirs left allocated.
void closeUserResourceLibrary();
// The directory the library was opened from (empty until one is open).
IString userResourceLibraryDirectory();
// The text with this id. Raises IException when no library is open or the id is missing.
IString loadString(unsigned long id);
// The raw bytes of a file of the library (path relative to its root, e.g. "menus/5000.ui");
// raises IException when it is missing.
std::string loadResourceFile(const IString& path);
