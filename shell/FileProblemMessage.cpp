/*
 * Builds the text shown for a name that gave no readable file: a resource string chosen by the
 * problem, then the name, with the system's reason in brackets only when the file was missing or
 * could not be opened.
 */
#include "shell/FileProblemMessage.h"

#include "platform/core/ResourceLibrary.h"

namespace {

constexpr unsigned long kNoSuchFile = 4120;
constexpr unsigned long kNotOpened = 4121;
constexpr unsigned long kIsDirectory = 4122;
constexpr unsigned long kIsFifo = 4123;
constexpr unsigned long kIsSocket = 4124;
constexpr unsigned long kIsDevice = 4125;
constexpr unsigned long kNotRegular = 4126;

}  // namespace

IString fileProblemMessage(const IString& name, RegularFileIn::Problem problem, const IString& reason) {
    switch (problem) {
        case RegularFileIn::missing:
            return loadString(kNoSuchFile) + name + " (" + reason + ")";
        case RegularFileIn::unopenable:
            return loadString(kNotOpened) + name + " (" + reason + ")";
        case RegularFileIn::directory:
            return loadString(kIsDirectory) + name;
        case RegularFileIn::fifo:
            return loadString(kIsFifo) + name;
        case RegularFileIn::socket:
            return loadString(kIsSocket) + name;
        case RegularFileIn::device:
            return loadString(kIsDevice) + name;
        // Neither case has a text of its own; both leave the switch and get the general
        // not-a-regular-file message below.
        case RegularFileIn::none:
        case RegularFileIn::otherKind:
            break;
    }
    return loadString(kNotRegular) + name;
}
