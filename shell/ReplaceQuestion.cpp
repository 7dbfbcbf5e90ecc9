#include "shell/ReplaceQuestion.h"

#include <sys/stat.h>

#include "platform/core/RegularFile.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IMessageBox.h"

namespace {
constexpr unsigned long kReplaceQuestionStart = 4008;
constexpr unsigned long kReplaceQuestionEnd = 4009;
constexpr unsigned long kIsDirectory = 4122;
constexpr unsigned long kIsFifo = 4123;
constexpr unsigned long kIsSocket = 4124;
constexpr unsigned long kIsDevice = 4125;
constexpr unsigned long kNotRegular = 4126;
}  // namespace

bool mayWriteFile(IWindow* owner, const IString& name) {
    unsigned long message = kNotRegular;
    switch (checkWritableName(name).problem) {
        case RegularFileIn::none:
        case RegularFileIn::missing:
        case RegularFileIn::unopenable:
            return true;
        case RegularFileIn::directory:
            message = kIsDirectory;
            break;
        case RegularFileIn::fifo:
            message = kIsFifo;
            break;
        case RegularFileIn::socket:
            message = kIsSocket;
            break;
        case RegularFileIn::device:
            message = kIsDevice;
            break;
        case RegularFileIn::otherKind:
            break;
    }
    IMessageBox(owner).show(loadString(message) + name, MB_OK | MB_ERROR);
    return false;
}

bool fileExists(const IString& name) {
    // Not opened: a file without read permission exists all the same, and opening a pipe could block.
    // A link counts by itself, even when what it points to is gone.
    struct stat entry {};
    return !name.isEmpty() && ::lstat(name.c_str(), &entry) == 0;
}

bool mayReplaceFile(IWindow* owner, const IString& name) {
    if (!fileExists(name)) return true;
    const IString question = loadString(kReplaceQuestionStart) + name + loadString(kReplaceQuestionEnd);
    return IMessageBox(owner).show(question, MB_YESNO | MB_WARNING) != IMessageBox::no;
}
