#pragma once
// The printer the picture is printed on: a print queue with its job properties, or a print file instead,
// an information device context and presentation space for it, and the device context of a running
// print job. The main window makes one at start-up; nothing of the choice outlives the run.
//
// selectPrinter, the dialog and the destructor run in the user-interface thread, and only they touch the
// fields below. What a print needs of them is made into a PrintChoice at the end of every selection: a
// record that never changes once made, which the print command takes when it starts and its print thread
// prints with, whatever the printer dialog does meanwhile. The job itself is the print threads' alone;
// they take turns, in the order their commands started.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/IString.h"
#include "platform/gui/DialogBox.h"
#include "platform/gui/PrintDevices.h"

// What a print takes of the printer setup when it starts. Made whole, then only read: it is shared by the
// prints that started with it, from any thread, without a lock.
struct PrintChoice {
    // selectPrinter's result: 0 a printer was chosen and reached, 1 no print queue, 2 the printer could not
    // be reached, 3 out of memory.
    std::int32_t selection = 1;
    std::int32_t pageUnits = 0;
    HAB anchorBlock{};
    // OD_QUEUED or OD_DIRECT.
    std::int32_t type = 0;
    // What the job's device context is opened with (openData); unset texts were null there.
    std::optional<std::string> logAddress, driverName, dataType;
    std::vector<unsigned char> driverData;  // a DRIVDATA of its own size; empty when none
    bool printToFile = false;
    // The file a job writes when printToFile.
    IString fileName;
    // Counts the choosings of the print file: a file written under an earlier one is not the editor's.
    std::uint64_t fileChoice = 0;
};

class PrinterSetup {
public:
    static constexpr int queueNameSize = 64;
    static constexpr int printFileNameSize = 260;

    // Chooses the system's default queue at once (selectPrinter without the dialog).
    PrinterSetup(std::int32_t pageUnits, HAB anchorBlock, HWND ownerWindow);
    ~PrinterSetup();
    PrinterSetup(const PrinterSetup&) = delete;
    PrinterSetup& operator=(const PrinterSetup&) = delete;

    // 0 success, 1 no print queue exists, 2 the information device context or presentation space could
    // not be made, 3 out of memory.
    std::int32_t selectPrinter(bool showDialog);
    // selectPrinter with the printer dialog.
    std::int32_t printerSetupDialog();
    // The enumerated queue named queueName (exact, case-sensitive), or null.
    PRQINFO3* findQueue();
    // The choice in force, as the last selection left it; never null once constructed. Any thread.
    std::shared_ptr<const PrintChoice> choiceInForce() const;
    // The print command has started a print with `choice`; its thread takes it at its turn. A print whose
    // thread could not be started takes its choice back (the last one noted).
    void notePrintStarted(std::shared_ptr<const PrintChoice> choice);
    void dropLastPrintStarted();
    // A print thread at its turn: the choice of the earliest print started that has not taken its own; null
    // when none waits.
    std::shared_ptr<const PrintChoice> takeStartedPrint();
    // Results are the print thread's to test: a failed device context leaves jobDC 0 and jobPS null.
    void openPrintJob(const PrintChoice& choice);
    void closePrintJob();
    // The file that a job writes while print to file is chosen: the print file's name, or the default
    // name when none is given.
    IString jobFileName() const;
    // Print thread: a job of that choice has just written its print file.
    void noteJobFileWritten(const PrintChoice& choice);
    // True when the file that a job of the choice would write is the one a job wrote last, unchanged since,
    // and the print file has not been chosen anew since: replacing it needs no question.
    bool jobFileIsOurs(const PrintChoice& choice);

    // --- from here through printFileName: what the printer dialog works on a copy of ---
    std::int32_t pageUnits;
    HAB anchorBlock;
    HWND ownerWindow;
    HMODULE resourceModule;
    char queueName[queueNameSize];
    // Own heap copy of the chosen queue's job properties; null when none.
    DRIVDATA* driverData;
    HDC infoDC;
    // Null: no printer could be reached.
    HPS infoPS;
    std::int32_t jobDCType;
    // &devOpenData after a successful selection, null otherwise.
    DEVOPENSTRUC* openData;
    // The log address points at queueName or printFileName; the driver name is an own heap copy.
    DEVOPENSTRUC devOpenData;
    std::int32_t queueCount;
    // Heap buffer of the last enumeration, queueCount entries.
    PRQINFO3* queues;
    std::int32_t printToFile;
    char printFileName[printFileNameSize];
    // --- the running print job ---
    HDC jobDC;
    HPS jobPS;

private:
    std::int32_t choosePrinter(bool showDialog);
    void releaseInformationContext();
    // A new PrintChoice of the fields as they are now.
    void publishChoice(std::int32_t selection);

    // What identifies the print file a job wrote: where it is and which file it is, as it was left.
    struct WrittenFile {
        IString path;  // absolute
        unsigned long long device = 0, inode = 0, size = 0;
        long long modifiedNs = 0;
        friend bool operator==(const WrittenFile&, const WrittenFile&) = default;
    };
    static std::optional<WrittenFile> identify(const IString& name);

    // Guards the choice in force, the prints started and the print file's history, and nothing longer
    // than a copy of a pointer or a record is done under it.
    mutable std::mutex choiceMutex_;
    std::shared_ptr<const PrintChoice> inForce_;
    std::deque<std::shared_ptr<const PrintChoice>> started_;
    std::uint64_t fileChoice_ = 0;
    std::optional<WrittenFile> written_;
    std::uint64_t writtenUnder_ = 0;
};

// The printer choice that the main window makes beside itself in a spooler query. Shared with the
// query's thread: when the print system does not answer, that thread may outlive the window.
struct PrinterChoice {
    // Written by the query, read once it has ended; null when the choice failed.
    std::unique_ptr<PrinterSetup> setup;
    // The print system was given up on while the setup chose its printer.
    bool unanswered = false;
};

// The procedure of the printer dialog 22000; its creation data is the PrinterSetup.
MRESULT printerDialogProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);
