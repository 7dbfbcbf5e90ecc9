#pragma once
// Saving a file so that a failed save never costs the old file: the new text goes into a temporary
// file in the same directory, which replaces the old file only when it was written completely, and
// a crash of the machine afterwards finds the new file whole under the name, never an empty one.
#include <functional>
#include <ostream>

#include "platform/core/IString.h"

// Calls `write` with a stream into the temporary file, then renames it over `fileName`. False when the
// file could not be created or written, or the rename failed; the old file is then unchanged and no
// temporary file is left. The new file keeps the old one's permissions. The temporary file's contents
// reach the disk before the rename, and the directory's new entry after it, so that the name never
// points at a file whose data a power loss could lose.
bool saveFileSafely(const IString& fileName, const std::function<void(std::ostream&)>& write);

// The two calls that decide what a crash of the machine leaves behind: making an open file's or
// directory's contents durable (fsync) and replacing a name (rename). Tests put in their own to watch
// the order in which a save makes things durable.
struct SafeFileCalls {
    int (*sync)(int fd);
    int (*rename)(const char* from, const char* to);
};
// The system's fsync and rename.
SafeFileCalls systemSafeFileCalls();
// The calls saves use from now on (not while a save runs).
void setSafeFileCalls(const SafeFileCalls& calls);
