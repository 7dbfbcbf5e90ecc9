#pragma once
// Saving a file so that a failed save never costs the old file: the new text goes into a temporary
// file in the same directory, which replaces the old file only when it was written completely.
#include <functional>
#include <ostream>

#include "platform/core/IString.h"

// Calls `write` with a stream into the temporary file, then renames it over `fileName`. False when the
// file could not be created or written, or the rename failed; the old file is then unchanged and no
// temporary file is left. The new file keeps the old one's permissions.
bool saveFileSafely(const IString& fileName, const std::function<void(std::ostream&)>& write);
