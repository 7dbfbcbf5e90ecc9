#include "shell/ReplaceQuestion.h"

#include <sys/stat.h>

#include "platform/core/RegularFile.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IMessageBox.h"
#include "shell/FileProblemMessage.h"

namespace {
constexpr unsigned long kReplaceQuestionStart = 4008;
constexpr unsigned long kReplaceQuestionEnd = 4009;
}  // namespace

bool mayWriteFile(IWindow* owner, const IString& name) {
    const WritableName target = checkWritableName(name);
    // A name that cannot even be looked at is left to the writing, which fails and says why.
    if (target.mayBeWritten() || target.problem == RegularFileIn::unopenable) return true;
    IMessageBox(owner).show(fileProblemMessage(name, target.problem, target.reason), MB_OK | MB_ERROR);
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
