#pragma once
// Saving a file so that a failed save never costs the old file (a picture, the settings): the new text goes into a temporary
// file in the same directory, which replaces the old file only when it was written completely, and
// a crash of the machine afterwards finds the new file whole under the name, never an empty one.
// The temporary file is never readable by more users than the old file: it is made private, and gets
// the old file's permissions, owner and group (a new file: the usual permissions) just before it takes
// the old file's place.
#include <functional>
#include <ostream>
#include <string>

#include "platform/core/IString.h"
#include "platform/core/RegularFile.h"

// Why a save did not happen. The old file is unchanged in every case and no temporary file is left.
struct SaveFailure {
    enum Cause {
        none,
        // The name stands for no regular file (kind says what it is): it is never replaced.
        notRegular,
        // The file's folder does not let a new file be made in it, which a safe save needs.
        folderRefusesNewFile,
        // The file may not be written: the user has no write permission for it, or (root included) its
        // permissions allow nobody to write it.
        fileNotWritable,
        // The file would grow past the size the process may write (ulimit -f).
        tooLarge,
        // Anything else: a full disk, a quota, an input/output error ... (reason says what).
        systemError,
    };
    Cause cause = none;
    RegularFileIn::Problem kind = RegularFileIn::none;
    // The system's words for the failure.
    IString reason;
};

// Calls `write` with a stream into the temporary file, then renames it over `fileName`. False when the
// file was not saved; then `failure`, when given, says why. The new file keeps the old one's
// permissions, and its owner and group where the process may. The temporary file's contents reach the
// disk before the rename, and the directory's new entry after it, so that the name never points at a
// file whose data a power loss could lose. Temporary files that editors of this machine left in the
// folder, which no save holds any more, are removed on the way.
bool saveFileSafely(const IString& fileName, const std::function<void(std::ostream&)>& write,
                    SaveFailure* failure = nullptr);
// The same with a text made beforehand: no lock the text was made under needs to be held while the
// disk takes its time.
bool saveFileSafely(const IString& fileName, const std::string& text, SaveFailure* failure = nullptr);

// The calls that make a save durable (fsync, rename) are SafeFileCalls (platform/core/RegularFile.h),
// shared with every other file written this way.
