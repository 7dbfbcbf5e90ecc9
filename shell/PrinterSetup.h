#pragma once
// The printer the picture is printed on: a print queue with its job properties, or a print file instead,
// an information device context and presentation space for it, and the device context of a running
// print job. The main window makes one at start-up; nothing of the choice outlives the run.
//
// selectPrinter, the dialog and the destructor run in the user-interface thread. A print thread copies
// the choice (jobChoice) while it holds the canvas's drawingMutex and no printer dialog is under way, then
// opens its job from the copy without holding anything (opening may wait for the print system), and
// closes it in the same thread once the page is drawn; the job is that thread's alone, the print threads
// take turns.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/IString.h"
#include "platform/gui/DialogBox.h"
#include "platform/gui/PrintDevices.h"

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
    // What opening a job reads of the choice, copied: the job opens from it while the choice may change.
    struct JobChoice {
        std::int32_t pageUnits = 0;
        HAB anchorBlock{};
        std::int32_t type = 0;
        bool chosen = false;  // openData was set
        std::optional<std::string> logAddress, driverName, dataType;
        std::vector<unsigned char> driverData;  // a DRIVDATA of its own size; empty when none
    };
    JobChoice jobChoice() const;
    // Results are the print thread's to test: a failed device context leaves jobDC 0 and jobPS null.
    void openPrintJob(const JobChoice& choice);
    void closePrintJob();
    // The file that a job writes while print to file is chosen: the print file's name, or the default
    // name when none is given.
    IString jobFileName() const;
    // Print thread: a job has just written the print file of that name.
    void noteJobFileWritten(const IString& name);
    // True when the file that a job would now write is the one a job of this setup wrote last, unchanged
    // since and under the name still chosen: replacing it needs no question.
    bool jobFileIsOurs();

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
    void releaseInformationContext();

    // What identifies the print file a job wrote: where it is and which file it is, as it was left.
    struct WrittenFile {
        IString path;  // absolute
        unsigned long long device = 0, inode = 0, size = 0;
        long long modifiedNs = 0;
        friend bool operator==(const WrittenFile&, const WrittenFile&) = default;
    };
    static std::optional<WrittenFile> identify(const IString& name);
    // Set by a print thread, read by the user-interface thread.
    std::mutex writtenMutex;
    std::optional<WrittenFile> written;
};

// The printer choice that the main window makes beside itself in a spooler query. Shared with the
// query's thread: when the print system does not answer, that thread may outlive the window.
struct PrinterChoice {
    // Written by the query, read once it has ended; null when the choice failed.
    std::unique_ptr<PrinterSetup> setup;
};

// The procedure of the printer dialog 22000; its creation data is the PrinterSetup.
MRESULT printerDialogProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);
