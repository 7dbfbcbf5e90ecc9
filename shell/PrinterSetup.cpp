/*
 * Holds the chosen queue, its driver data and an information context, and turns them into
 * PrintChoice snapshots that print threads use to open jobs of their own. selectPrinter enumerates
 * the spooler's queues and settles on the remembered, the profile's default or the first queue. It
 * then runs the printer dialog if asked, rebuilds the open data and information context, and
 * publishes the result in inForce_ under choiceMutex_. The dialog edits a PrinterDialogData copy
 * kept in the dialog window's QWL_USER pointer and copies it back only on OK. The print command
 * queues choices in started_, each print thread takes the oldest, and written_ with fileChoice_
 * tells whether a print file is the one last written.
 */
#include "shell/PrinterSetup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "platform/gui/IFrameWindow.h"
#include "shell/MainWindow.h"
#include "shell/PrintWait.h"
#include "shell/ReplaceQuestion.h"

namespace {

constexpr ULONG kPrinterDialog = 22000;
constexpr ULONG kQueueList = 22001;
constexpr ULONG kJobPropertiesButton = 22002;
constexpr ULONG kPrintFileField = 22003;
constexpr ULONG kPrintToFileBox = 22004;
constexpr ULONG kQueueInfoLevel = 3;
constexpr int kProfileBufferSize = 196;
constexpr const char* kDefaultPrintFile = "PRINTER.OUT";
constexpr const char* kQueuedDataType = "PM_Q_STD";

// Copies at most `length` bytes of the text, and never more than the buffer holds with its terminator.
template <std::size_t size>
void copyText(char (&to)[size], const char* from, std::size_t length = std::string::npos) {
    // strnlen stops at the smaller of `length` and size - 1. Example: size 8 and a 20-character
    // text give 7 bytes plus the terminator. A null text gives an empty string.
    const std::size_t n = from ? strnlen(from, std::min(length, size - 1)) : 0;
    std::memcpy(to, from ? from : "", n);
    to[n] = '\0';
}

// A null pointer counts as 0 bytes.
LONG driverDataSize(const DRIVDATA* data) { return data ? data->cb : 0; }

bool sameDevice(const DRIVDATA* a, const DRIVDATA* b) {
    // Bounded by the field's size, so a device name that fills the field without a terminator is
    // still compared only within it.
    return std::strncmp(a->szDeviceName, b->szDeviceName, sizeof a->szDeviceName) == 0;
}

DRIVDATA* copyOfDriverData(const DRIVDATA* data) {
    // cb is taken as the size of the whole block, header included. Null is returned when malloc
    // fails.
    auto* copy = static_cast<DRIVDATA*>(std::malloc(static_cast<std::size_t>(data->cb)));
    if (copy) std::memcpy(copy, data, static_cast<std::size_t>(data->cb));
    return copy;
}

// The text before the first occurrence of `stop`; all of it when there is none.
std::string textBefore(const char* text, char stop) {
    const std::string whole = text ? text : "";
    // find gives npos when `stop` is absent, and substr(0, npos) keeps the whole text.
    return whole.substr(0, whole.find(stop));
}

// What the printer dialog changes, copied from the PrinterSetup when it opens and back on OK only.
struct PrinterDialogData {
    // The setup that OK writes the edited copy back into.
    PrinterSetup* original;
    std::int32_t pageUnits;
    HAB anchorBlock;
    HWND ownerWindow;
    HMODULE resourceModule;
    char queueName[PrinterSetup::queueNameSize];
    DRIVDATA* driverData;
    HDC infoDC;
    HPS infoPS;
    std::int32_t jobDCType;
    DEVOPENSTRUC* openData;
    DEVOPENSTRUC devOpenData;
    std::int32_t queueCount;
    // The same array the setup owns, not a copy: job properties edited in the dialog change the
    // setup's queues even when the dialog is cancelled.
    PRQINFO3* queues;
    std::int32_t printToFile;
    char printFileName[PrinterSetup::printFileNameSize];
};

template <class From, class To>
void copyChoice(const From& from, To& to) {
    to.pageUnits = from.pageUnits;
    to.anchorBlock = from.anchorBlock;
    to.ownerWindow = from.ownerWindow;
    to.resourceModule = from.resourceModule;
    std::memcpy(to.queueName, from.queueName, sizeof to.queueName);
    to.driverData = from.driverData;
    to.infoDC = from.infoDC;
    to.infoPS = from.infoPS;
    to.jobDCType = from.jobDCType;
    to.openData = from.openData;
    to.devOpenData = from.devOpenData;
    to.queueCount = from.queueCount;
    to.queues = from.queues;
    to.printToFile = from.printToFile;
    std::memcpy(to.printFileName, from.printFileName, sizeof to.printFileName);
}

PrinterDialogData* workCopy(HWND window) {
    return static_cast<PrinterDialogData*>(WinQueryWindowPtr(window, QWL_USER));
}

void dropWorkCopy(HWND window) {
    // Deleting null does nothing, so the drop on WM_DESTROY after OK or Cancel has no effect. The
    // cleared pointer makes the control and command handlers return at once.
    delete workCopy(window);
    WinSetWindowPtr(window, QWL_USER, nullptr);
}

void initPrinterDialog(HWND window, PrinterSetup* setup) {
    // Without a setup, or when memory runs out, the dialog is cancelled at once and no work copy
    // is stored.
    auto* work = setup ? new (std::nothrow) PrinterDialogData : nullptr;
    if (!work) {
        WinDismissDlg(window, DID_CANCEL);
        return;
    }
    work->original = setup;
    copyChoice(*setup, *work);
    WinSetWindowPtr(window, QWL_USER, work);

    // Each queue is inserted at the end, under its comment if it has one and its name otherwise.
    // List index and queue index are therefore equal, which printerDialogCommand relies on.
    for (std::int32_t i = 0; i < work->queueCount; ++i) {
        const PRQINFO3& queue = work->queues[i];
        const bool commented = queue.pszComment && queue.pszComment[0] != '\0';
        const MRESULT at = WinSendDlgItemMsg(window, kQueueList, LM_INSERTITEM, IEventData(LIT_END),
                                             IEventData(commented ? queue.pszComment : queue.pszName));
        // Selects the remembered queue; when no name matches, nothing is selected.
        if (queue.pszName && std::strcmp(queue.pszName, work->queueName) == 0)
            WinSendDlgItemMsg(window, kQueueList, LM_SELECTITEM, at, IEventData(1));
    }

    WinSendDlgItemMsg(window, kPrintToFileBox, BM_SETCHECK, IEventData(work->printToFile), IEventData(0));
    // The file field is only shown while the print-to-file box is ticked.
    if (work->printToFile == 0) WinShowWindow(WinWindowFromID(window, kPrintFileField), false);
    // An empty name is replaced by kDefaultPrintFile, so the field never opens empty.
    if (work->printFileName[0] == '\0') copyText(work->printFileName, kDefaultPrintFile);
    WinSetDlgItemText(window, kPrintFileField, work->printFileName);
}

void printerDialogControl(HWND window, MPARAM mp1) {
    PrinterDialogData* work = workCopy(window);
    if (!work) return;
    // Enter in the queue list acts as OK by posting the command, which printerDialogCommand then
    // handles.
    if (mp1.number1() == kQueueList && mp1.number2() == LN_ENTER) {
        WinPostMsg(window, WM_COMMAND, IEventData(DID_OK), IEventData(0));
    } else if (mp1.number1() == kPrintToFileBox) {
        const bool ticked =
            WinSendDlgItemMsg(window, kPrintToFileBox, BM_QUERYCHECK, IEventData(0), IEventData(0))
                .asLong() != 0;
        work->printToFile = ticked ? 1 : 0;
        // The work copy follows the tick at once, so OK sees the box's current state.
        WinShowWindow(WinWindowFromID(window, kPrintFileField), ticked);
    }
}

// The printer's own dialog edits the job properties of the queue at that index in place.
void showJobProperties(HWND window, LONG index) {
    PrinterDialogData* work = workCopy(window);
    // The index comes from the list selection: -1 when nothing was selected, and anything out of
    // range does nothing.
    if (!work || index < 0 || index >= work->queueCount) return;
    PRQINFO3& queue = work->queues[index];
    if (!queue.pDriverData) return;
    const std::string driverName = queue.pszDriverName ? queue.pszDriverName : "";
    // Example: a driver name "A.B" gives driver "A" and device "B"; without a dot the device is
    // empty.
    const std::size_t stop = driverName.find('.');
    const std::string driver = driverName.substr(0, stop);
    const std::string device = stop == std::string::npos ? std::string() : driverName.substr(stop + 1);
    // Only the first printer of a comma-separated list is used.
    const std::string printer = textBefore(queue.pszPrinters, ',');
    DevPostDeviceModes(work->anchorBlock, queue.pDriverData, driver.c_str(), device.c_str(), printer.c_str(),
                       DPDM_POSTJOBPROP);
}

void printerDialogCommand(HWND window, MPARAM mp1) {
    PrinterDialogData* work = workCopy(window);
    if (!work) return;
    // LIT_FIRST asks for the first selected item. The result is negative when none is selected,
    // and then queue is null.
    const LONG selected =
        WinSendDlgItemMsg(window, kQueueList, LM_QUERYSELECTION, IEventData(LIT_FIRST), IEventData(0))
            .asLong();
    PRQINFO3* queue = selected >= 0 && selected < work->queueCount ? &work->queues[selected] : nullptr;
    switch (mp1.number1()) {
        case DID_OK: {
            char fileName[PrinterSetup::printFileNameSize];
            WinQueryDlgItemText(window, kPrintFileField, sizeof fileName, fileName);
            // Refused as Open and Save refuse it, the dialog staying open for another name.
            if (work->printToFile != 0 && fileName[0] != '\0' && !mayWriteFile(window, fileName)) break;
            // Without a selected queue, the remembered queue name stays.
            if (queue) copyText(work->queueName, queue->pszName);
            copyText(work->printFileName, fileName);
            // A blank file name turns print-to-file off.
            if (work->printFileName[0] == '\0') work->printToFile = 0;
            // Copied back, and the work copy freed before dismissing, so WM_DESTROY finds nothing
            // more to free.
            copyChoice(*work, *work->original);
            dropWorkCopy(window);
            WinDismissDlg(window, DID_OK);
            break;
        }
        // The dialog window and the selected index are captured by value. showJobProperties looks
        // the work copy up again when the answer comes and checks the index then.
        case kJobPropertiesButton:
            // The print system is asked for the printer's paper beside the window, which may wait long
            // for it: the job properties come up in the dialog once it has answered.
            if (queue && queue->pDriverData)
                askPrintSystemForDialog(
                    dynamic_cast<MainWindow*>(work->ownerWindow), window,
                    [printer = IString(textBefore(queue->pszPrinters, ','))] {
                        askSpoolerForJobProperties(printer);
                    },
                    [window, selected] { showJobProperties(window, selected); });
            break;
        case DID_CANCEL:
            // Cancel copies nothing back; job properties already edited in the queues stay in
            // them.
            dropWorkCopy(window);
            WinDismissDlg(window, DID_CANCEL);
            break;
        default:
            break;
    }
}

}  // namespace

PrinterSetup::PrinterSetup(std::int32_t pageUnits, HAB anchorBlock, HWND ownerWindow)
    : pageUnits(pageUnits),
      anchorBlock(anchorBlock),
      ownerWindow(ownerWindow),
      resourceModule(userResourceModule()),
      queueName{},
      driverData(nullptr),
      infoDC(0),
      infoPS(),
      jobDCType(0),
      openData(nullptr),
      devOpenData{},
      queueCount(0),
      queues(nullptr),
      printToFile(0),
      printFileName{},
      jobDC(0),
      jobPS() {
    // Runs the choice without the dialog, so inForce_ is published before any print command asks
    // for it.
    selectPrinter(false);
}

PrinterSetup::~PrinterSetup() {
    // The information context is released first; the queues, driver data and driver name are
    // blocks from malloc.
    releaseInformationContext();
    std::free(queues);
    std::free(driverData);
    std::free(const_cast<char*>(devOpenData.pszDriverName));
}

void PrinterSetup::releaseInformationContext() {
    // Each handle is reset after release, so a second call finds nothing to release.
    if (infoPS) {
        GpiAssociate(infoPS, 0);
        GpiDestroyPS(infoPS);
        infoPS = HPS();
    }
    if (infoDC) {
        DevCloseDC(infoDC);
        infoDC = 0;
    }
}

PRQINFO3* PrinterSetup::findQueue() {
    // A null array, or a queue without a name, never matches.
    for (std::int32_t i = 0; queues && i < queueCount; ++i)
        if (queues[i].pszName && std::strcmp(queues[i].pszName, queueName) == 0) return &queues[i];
    return nullptr;
}

std::int32_t PrinterSetup::selectPrinter(bool showDialog) {
    // The selection code is published with the state as it now stands, whatever choosePrinter
    // returned.
    const std::int32_t selection = choosePrinter(showDialog);
    publishChoice(selection);
    return selection;
}

// Returns 0 when an information context is open, 1 when there is no queue, 2 when the context or
// presentation space cannot be made, 3 when memory runs out. printFile refuses any code but 0.
// openData is set only on 0, so for other codes publishChoice copies no open data.
std::int32_t PrinterSetup::choosePrinter(bool showDialog) {
    openData = nullptr;
    releaseInformationContext();
    std::free(queues);
    queues = nullptr;

    ULONG returned = 0, total = 0, needed = 0;
    // With no buffer, the call only reports how many queues there are and how many bytes their
    // data needs.
    SplEnumQueue(nullptr, kQueueInfoLevel, nullptr, 0, &returned, &total, &needed, nullptr);
    if (total == 0) {
        queueCount = 0;
        return 1;
    }
    queues = static_cast<PRQINFO3*>(std::malloc(needed));
    if (!queues) return 3;
    // The second call fills a buffer of the size the first reported.
    SplEnumQueue(nullptr, kQueueInfoLevel, queues, needed, &returned, &total, &needed, nullptr);
    queueCount = static_cast<std::int32_t>(returned);
    // The queues may have changed between the two calls: none fitted into the buffer, or none is left.
    if (queueCount == 0) {
        std::free(queues);
        queues = nullptr;
        return 1;
    }

    char profileValue[kProfileBufferSize] = {};
    // The profile's default queue. A value shorter than 2 bytes is taken as none, and the first
    // queue becomes the default.
    const ULONG valueBytes = PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, profileValue,
                                                   sizeof profileValue);
    // Terminated in case the value filled the buffer.
    profileValue[sizeof profileValue - 1] = '\0';
    char defaultQueue[queueNameSize];
    if (valueBytes < 2)
        copyText(defaultQueue, queues[0].pszName);
    else
        copyText(defaultQueue, profileValue, std::strcspn(profileValue, ";"));

    // With no queue remembered yet, the default is taken.
    if (queueName[0] == '\0') copyText(queueName, defaultQueue);

    PRQINFO3* queue = findQueue();
    if (queue) {
        const DRIVDATA* own = queue->pDriverData;
        // Remembered driver data is kept only when its size and device name match the queue's own;
        // otherwise it is dropped and copied afresh below.
        const bool stillFits = driverData && own && driverData->cb == own->cb && sameDevice(driverData, own);
        if (!stillFits) {
            std::free(driverData);
            driverData = nullptr;
        }
    } else {
        // The remembered queue is gone: the default is taken and its driver data forgotten.
        copyText(queueName, defaultQueue);
        std::free(driverData);
        driverData = nullptr;
    }

    // The default queue may be gone as well; then the first queue is taken, so queue is never null
    // past this point.
    queue = findQueue();
    if (!queue) {
        copyText(queueName, queues[0].pszName);
        queue = &queues[0];
    }

    if (!driverData && queue->pDriverData) {
        driverData = copyOfDriverData(queue->pDriverData);
        if (!driverData) return 3;
    }

    // The job properties dialog starts from the remembered properties.
    if (driverData && queue->pDriverData)
        std::memcpy(queue->pDriverData, driverData, static_cast<std::size_t>(driverData->cb));
    // The state before the dialog, to tell afterwards whether the queue or the print file changed.
    char chosenBefore[queueNameSize];
    copyText(chosenBefore, queueName);
    const bool toFileBefore = printToFile != 0;
    const IString fileBefore = jobFileName();

    if (showDialog)
        WinDlgBox(HWND_DESKTOP, ownerWindow, printerDialogProc, resourceModule, kPrinterDialog, this);
    // A print file chosen anew is not the editor's, even under the name it had before.
    if (printToFile == 0 || !toFileBefore || jobFileName() != fileBefore) {
        // A new fileChoice_ makes jobFileIsOurs false for the file written before. Example: a file
        // written under 4, then a switch to a queue, makes fileChoice_ 5.
        const std::lock_guard lock(choiceMutex_);
        ++fileChoice_;
    }

    // The dialog may have changed queueName, so the queue is looked up again, with the first queue
    // as fallback.
    queue = findQueue();
    if (!queue) {
        copyText(queueName, queues[0].pszName);
        queue = &queues[0];
    }
    // A new queue, or driver data of another size, gets a fresh block of the queue's size. The
    // copy below then fills it.
    if (std::strcmp(queueName, chosenBefore) != 0 ||
        driverDataSize(driverData) != driverDataSize(queue->pDriverData)) {
        std::free(driverData);
        driverData = nullptr;
        if (queue->pDriverData) {
            driverData =
                static_cast<DRIVDATA*>(std::malloc(static_cast<std::size_t>(queue->pDriverData->cb)));
            if (!driverData) return 3;
        }
    }
    // Also after Cancel: what the job properties dialog set for this queue is taken over.
    if (driverData)
        std::memcpy(driverData, queue->pDriverData, static_cast<std::size_t>(queue->pDriverData->cb));

    // The address points into the setup's own arrays; publishChoice copies it into a string.
    if (printToFile != 0) {
        jobDCType = OD_DIRECT;
        devOpenData.pszLogAddress = printFileName;
    } else {
        jobDCType = OD_QUEUED;
        devOpenData.pszLogAddress = queueName;
    }

    // Only the part of the driver name before the first '.' is passed.
    const std::string driver = textBefore(queue->pszDriverName, '.');
    char* driverName = static_cast<char*>(std::malloc(driver.size() + 1));
    if (!driverName) return 3;
    std::memcpy(driverName, driver.c_str(), driver.size() + 1);
    // The old name is freed only after the new one is made, so a failed allocation leaves the old
    // one in place.
    std::free(const_cast<char*>(devOpenData.pszDriverName));
    devOpenData.pszDriverName = driverName;
    devOpenData.pdriv = driverData;
    devOpenData.pszDataType = kQueuedDataType;

    infoDC = DevOpenDC(anchorBlock, OD_INFO, "*", 4, &devOpenData, 0);
    if (!infoDC) return 2;
    SIZEL size;
    infoPS = GpiCreatePS(anchorBlock, infoDC, &size, static_cast<ULONG>(pageUnits) | GPIA_ASSOC);
    // The context is closed again when no presentation space can be made, so neither handle is
    // left behind.
    if (!infoPS) {
        DevCloseDC(infoDC);
        infoDC = 0;
        infoPS = HPS();
        return 2;
    }
    // Set last and only on success.
    openData = &devOpenData;
    return 0;
}

std::int32_t PrinterSetup::printerSetupDialog() { return selectPrinter(true); }

void PrinterSetup::publishChoice(std::int32_t selection) {
    // A new snapshot every time. A print that already holds the old one keeps it, since inForce_
    // only swaps which snapshot it shares.
    auto c = std::make_shared<PrintChoice>();
    c->selection = selection;
    c->pageUnits = pageUnits;
    c->anchorBlock = anchorBlock;
    c->type = jobDCType;
    if (openData) {
        const auto text = [](const char* t) { return t ? std::optional<std::string>(t) : std::nullopt; };
        c->logAddress = text(openData->pszLogAddress);
        c->driverName = text(openData->pszDriverName);
        c->dataType = text(openData->pszDataType);
        // The driver data is copied as cb raw bytes, so the snapshot does not point into the
        // setup's blocks.
        if (openData->pdriv && openData->pdriv->cb > 0) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(openData->pdriv);
            c->driverData.assign(bytes, bytes + openData->pdriv->cb);
        }
    }
    c->printToFile = printToFile != 0;
    c->fileName = jobFileName();
    const std::lock_guard lock(choiceMutex_);
    // Read under the same lock that guards fileChoice_, so the snapshot carries the counter as it
    // stood at publishing.
    c->fileChoice = fileChoice_;
    inForce_ = std::move(c);
}

std::shared_ptr<const PrintChoice> PrinterSetup::choiceInForce() const {
    const std::lock_guard lock(choiceMutex_);
    return inForce_;
}

void PrinterSetup::notePrintStarted(std::shared_ptr<const PrintChoice> choice) {
    const std::lock_guard lock(choiceMutex_);
    // started_ is taken from the front, so print threads get choices in the order the commands
    // noted them.
    started_.push_back(std::move(choice));
}

void PrinterSetup::dropLastPrintStarted() {
    const std::lock_guard lock(choiceMutex_);
    // Undoes the last notePrintStarted when its thread could not be started.
    if (!started_.empty()) started_.pop_back();
}

std::shared_ptr<const PrintChoice> PrinterSetup::takeStartedPrint() {
    const std::lock_guard lock(choiceMutex_);
    if (started_.empty()) return nullptr;
    std::shared_ptr<const PrintChoice> choice = std::move(started_.front());
    started_.pop_front();
    return choice;
}

void PrinterSetup::openPrintJob(const PrintChoice& choice) {
    // A job left open is given up, never sent as a side effect of this one.
    if (jobDC != 0) {
        DevEscape(jobDC, DEVESC_ABORTDOC, 0, nullptr, nullptr, nullptr);
        closePrintJob();
    }
    // The open data points into the choice's strings and bytes, which the caller keeps alive
    // during the call.
    const auto text = [](const std::optional<std::string>& t) { return t ? t->c_str() : nullptr; };
    DEVOPENSTRUC data{};
    data.pszLogAddress = text(choice.logAddress);
    data.pszDriverName = text(choice.driverName);
    data.pdriv = choice.driverData.empty()
                     ? nullptr
                     : reinterpret_cast<DRIVDATA*>(const_cast<unsigned char*>(choice.driverData.data()));
    data.pszDataType = text(choice.dataType);
    // A choice without a chosen printer passes no open data.
    const bool chosen = choice.selection == 0;
    jobDC = DevOpenDC(choice.anchorBlock, choice.type, "*", 9, chosen ? &data : nullptr, 0);
    SIZEL size;
    // Neither handle is checked here; printPicture tests jobDC and jobPS before starting the
    // document.
    jobPS = GpiCreatePS(choice.anchorBlock, jobDC, &size, static_cast<ULONG>(choice.pageUnits) | GPIA_ASSOC);
}

void PrinterSetup::closePrintJob() {
    // Releases in the reverse order of opening: the presentation space is dissociated and
    // destroyed, then the device context is closed.
    GpiAssociate(jobPS, 0);
    GpiDestroyPS(jobPS);
    DevCloseDC(jobDC);
    jobDC = 0;
    jobPS = HPS();
}

IString PrinterSetup::jobFileName() const {
    // An empty name stands for kDefaultPrintFile, matching what the dialog shows.
    return printFileName[0] == '\0' ? IString(kDefaultPrintFile) : IString(printFileName);
}

std::optional<PrinterSetup::WrittenFile> PrinterSetup::identify(const IString& name) {
    struct stat entry {};
    // lstat does not follow a symbolic link, so a link is identified as itself. An empty name or a
    // missing entry gives nothing.
    if (name.isEmpty() || ::lstat(name.c_str(), &entry) != 0) return std::nullopt;
    std::error_code failed;
    const std::filesystem::path path = std::filesystem::absolute(name.str(), failed);
    if (failed) return std::nullopt;
    WrittenFile file;
    file.path = IString(path.lexically_normal().string());
    file.device = static_cast<unsigned long long>(entry.st_dev);
    file.inode = static_cast<unsigned long long>(entry.st_ino);
    file.size = static_cast<unsigned long long>(entry.st_size);
    // Seconds and nanoseconds combined into one count. Example: 12 s and 500 ns give 12000000500.
    file.modifiedNs = static_cast<long long>(entry.st_mtim.tv_sec) * 1000000000LL + entry.st_mtim.tv_nsec;
    return file;
}

void PrinterSetup::noteJobFileWritten(const PrintChoice& choice) {
    // identify runs outside the lock; only the stored record changes under it.
    std::optional<WrittenFile> file = identify(choice.fileName);
    const std::lock_guard lock(choiceMutex_);
    written_ = std::move(file);
    writtenUnder_ = choice.fileChoice;
}

bool PrinterSetup::jobFileIsOurs(const PrintChoice& choice) {
    const std::optional<WrittenFile> now = identify(choice.fileName);
    const std::lock_guard lock(choiceMutex_);
    // Ours only when three things hold: the file now equals the record written, that record was
    // made under the current file choice, and so was the print's choice. Example: written under 5
    // with fileChoice_ 5 is ours, but not once a new choice makes it 6.
    return now && written_ && *now == *written_ && writtenUnder_ == fileChoice_ &&
           choice.fileChoice == fileChoice_;
}

MRESULT printerDialogProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            initPrinterDialog(window, static_cast<PrinterSetup*>(mp2.asPointer()));
            return 0;
        case WM_CONTROL:
            printerDialogControl(window, mp1);
            return 0;
        case WM_COMMAND:
            printerDialogCommand(window, mp1);
            return 0;
        case WM_DESTROY:
            // A run that ended without OK or Cancel (its owner went) still lets go of the work copy.
            dropWorkCopy(window);
            // Cancels a pending job-properties wait, so none of its callbacks runs after the
            // dialog is destroyed.
            forgetDialogPrintWaits(window);
            return 0;
        default:
            // Every other message gets the default dialog handling.
            return WinDefDlgProc(window, message, mp1, mp2);
    }
}
