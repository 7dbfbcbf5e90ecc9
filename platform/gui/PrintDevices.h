#pragma once
// Print queues, job properties, device contexts and printer presentation spaces.
//
// Queues are the CUPS destinations seen through Qt's print support; a job device context writes a PDF
// (OD_QUEUED: handed to the queue through libcups once it is finished; OD_DIRECT: into the print file)
// and its presentation space paints on the page in 0.1 mm units with the origin at the page's lower left.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/DosTypes.h"  // NO_ERROR, ERROR_INVALID_PARAMETER
#include "platform/core/IString.h"
#include "platform/core/PresSpace.h"  // HPS (IPresSpaceHandle), LONG, ULONG, BOOL
#include "platform/core/RegularFile.h"
#include "platform/gui/WindowHandle.h"

using HAB = std::uintptr_t;      // anchor block of a thread; WinQueryAnchorBlock(frame) gives it
using HDC = std::uintptr_t;      // device context, 0 = none
using HMODULE = std::uintptr_t;  // module of a resource library
using HINI = std::intptr_t;
inline constexpr HINI HINI_PROFILE = -1;

// The anchor block of the window's thread. There is one per process here; never 0.
HAB WinQueryAnchorBlock(HWND window);

// Job properties of one queue, variable length: cb counts the whole record, header included.
struct DRIVDATA {
    LONG cb;
    LONG lVersion;
    char szDeviceName[32];
    char abGeneralData[1];  // the rest: the platform's own encoding of page and job settings
};
// One print queue (level 3). Every pointer points into the same enumeration buffer.
struct PRQINFO3 {
    char* pszName;        // queue name (CUPS destination name)
    char* pszComment;     // description, may be empty
    char* pszPrinters;    // comma-separated printer names; the first is used
    char* pszDriverName;  // "DRIVER.DEVICE"
    DRIVDATA* pDriverData;
};
// Level 3 only. Without a buffer (or too small): *pcReturned 0, *pcTotal = queues, *pcbNeeded = bytes;
// returns ERROR_MORE_DATA (234) when there are queues, NO_ERROR (0) when none. With a buffer big
// enough: the PRQINFO3 array followed by its driver data and strings; *pcReturned = entries.
// Another level returns ERROR_INVALID_LEVEL; missing count pointers ERROR_INVALID_PARAMETER; a print
// system that has not answered (waitForSpoolerQuery) ERROR_TIMEOUT with no queues.
ULONG SplEnumQueue(const char* computerName, ULONG level, void* buffer, ULONG cbBuffer, ULONG* pcReturned,
                   ULONG* pcTotal, ULONG* pcbNeeded, void* reserved);
inline constexpr ULONG ERROR_MORE_DATA = 234;
inline constexpr ULONG ERROR_INVALID_LEVEL = 124;

// ("PM_SPOOLER", "QUEUE") of HINI_PROFILE: the default queue as "NAME;" (the system's default CUPS
// destination). Returns the bytes copied including the terminator, 0 when there is no value (then the
// default text, if any, is copied instead and its length counted). Text that does not fit is cut.
ULONG PrfQueryProfileString(HINI ini, const char* app, const char* key, const char* defaultText, void* buffer,
                            ULONG cbBuffer);

struct DEVOPENSTRUC {
    const char* pszLogAddress;  // queue name, or the print file's name for OD_DIRECT
    const char* pszDriverName;
    DRIVDATA* pdriv;
    const char* pszDataType;  // "PM_Q_STD"
    const char* pszComment;
    const char* pszQueueProcName;
    const char* pszQueueProcParams;
    const char* pszSpoolerParams;
    const char* pszNetworkParams;
};
inline constexpr LONG OD_QUEUED = 2;  // a job for the queue
inline constexpr LONG OD_DIRECT = 5;  // written into the file named by the log address (a PDF)
inline constexpr LONG OD_INFO = 6;    // information only: measures, prints nothing
// `count`: how many leading fields of `data` are valid (4 or 9). 0 on failure (unknown queue, other
// type ...). OD_INFO with a log address that is no queue (a print file) is measured by the driver data
// and fails only without it. The driver data, when given and ours (decodeDriverData), sets the page and job
// settings, else the queue's own are used. OD_DIRECT with no log address writes "PRINTER.OUT" in the working
// directory; it needs no print system at all: its queue is not looked up, and the file is checked and
// opened at DEVESC_STARTDOC without ever waiting (a name that is no regular file fails there). A job
// context writes its document as a PDF; a queue's job is handed to the print system at DEVESC_ENDDOC.
HDC DevOpenDC(HAB hab, LONG type, const char* token, LONG count, const DEVOPENSTRUC* data, HDC compatible);
// Closes the context; a document still open is ended (sent or written) first.
BOOL DevCloseDC(HDC hdc);
inline constexpr LONG DEVESC_STARTDOC = 8150;  // in data: the document name (count bytes, no terminator)
inline constexpr LONG DEVESC_ENDDOC = 8151;    // ends and sends (or writes) the document
inline constexpr LONG DEVESC_ABORTDOC = 8152;  // gives up the context's job, as abandonPrintJobs does
inline constexpr LONG DEV_OK = 1;
inline constexpr LONG DEVESC_ERROR = -1;
inline constexpr LONG DEVESC_NOTIMPLEMENTED = 0;
// DEV_OK on success (DEVESC_ABORTDOC always, without waiting); DEVESC_ERROR for a bad handle, a document started twice, an end without a start, a
// print file that could not be opened or written, or a job the print system did not take
// (DevQueryJobFailure says why); DEVESC_NOTIMPLEMENTED for other codes and for information DCs.
LONG DevEscape(HDC hdc, LONG code, LONG inCount, const char* inData, LONG* outCount, char* outData);

// Why a job context printed nothing.
struct JobFailure {
    enum Where { nowhere, printFile, printSystem };
    Where where = nowhere;
    // A print file: what its name stands for when it is no regular file (missing or unopenable when it
    // could not be made or written); none for the print system.
    RegularFileIn::Problem fileProblem = RegularFileIn::none;
    // In the system's or the print system's own words.
    IString reason;
    // Given up by abandonPrintJobs.
    bool abandoned = false;
};
// The failure of the context's job so far; where == nowhere when none (or no such job context).
JobFailure DevQueryJobFailure(HDC hdc);

// Gives up every job context's job, and every one opened after it, from any thread, without waiting for
// anything: what is still drawn
// is thrown away, a job that the print system has taken is cancelled (in a thread of its own, where the
// print system answers), and a print file that a job was writing is removed (only the file the job
// made: a file put under its name meanwhile is left alone). The jobs' own threads then end their
// documents with DEVESC_ERROR, their failures marked abandoned. For a program that quits with prints
// running; its quitting may wait for cancellationsPending() to reach 0, as long as it chooses to.
void abandonPrintJobs();
// Cancellations of abandoned jobs that have not got their answer from the print system yet.
int cancellationsPending();
// Jobs opened from now on print again: the program that abandoned its jobs did not quit after all. The
// jobs abandoned stay so.
void resumePrintJobs();
// Runs the printer's job-properties dialog (the paper, from the sizes the printer takes, and the
// orientation), editing the driver data in place. Modal; user-interface thread. It asks the print system
// nothing: the sizes are those askSpoolerForJobProperties was told last (the standard sizes when it was
// never asked for the printer). The queue is the one whose first printer (or whose name) is `printer`;
// `driver` is not used, `device` names the device when the record has none.
// With data 0: returns the size the driver data needs (DRIVDATA_SIZE), nothing shown. Otherwise
// DEV_OK after OK (data written), DEV_PROP_CANCELLED after Cancel (data unchanged), DEV_ERROR when the
// printer is unknown or the data is too short.
inline constexpr ULONG DPDM_POSTJOBPROP = 0;
inline constexpr LONG DEV_ERROR = 0;
inline constexpr LONG DEV_PROP_CANCELLED = 2;
LONG DevPostDeviceModes(HAB hab, DRIVDATA* data, const char* driver, const char* device, const char* printer,
                        ULONG options);

struct SIZEL {
    LONG cx = 0, cy = 0;
};
inline constexpr ULONG PU_LOMETRIC = 0x000C;  // one unit = 0.1 mm, origin at the page's lower left
inline constexpr ULONG GPIA_ASSOC = 0x4000;
// A presentation space on a device context (information or job). Null handle on failure: an unknown
// context, or units other than PU_LOMETRIC. `size` is not used: the page is the paper's. Without
// GPIA_ASSOC the space starts unassociated. It draws only while its job context has a document started
// (between DEVESC_STARTDOC and DEVESC_ENDDOC), from any one thread at a time; it measures texts always.
// Texts are drawn and measured in the space's font (PresSpace::setFont), faces resolved by fontconfig.
HPS GpiCreatePS(HAB hab, HDC hdc, SIZEL* size, ULONG options);
// hdc 0: dissociate. Associating a space that is associated already, or with an unknown context, fails.
BOOL GpiAssociate(HPS hps, HDC hdc);
BOOL GpiDestroyPS(HPS hps);  // only spaces made by GpiCreatePS

// --- asking the spooler beside the window ---

// CUPS answers slowly (its library is loaded, each queue's description fetched), and a print system that
// accepts a connection may never answer at all. So the print system is asked only in spooler queries,
// threads of their own that may hang without holding anything else up: startSpoolerQuery runs `query` in
// one, which has the printing calls to itself until it ends. Outside a query the system's queues and
// default queue are those the last query saw (before any query has asked, they are asked where the call
// is made). One query at a time: one started while another runs starts when that one has ended. An
// exception that a query lets out ends it and is dropped: a query that must report a failure keeps it
// itself. Returns at once in every case; nothing ever joins a query's thread.
void startSpoolerQuery(std::function<void()> query);
// True while a spooler query runs or waits to start.
bool spoolerQueryRunning();
// For the printing calls above made outside a query: true once no spooler query runs. The user-interface
// thread does not wait at all; another thread waits up to spoolerPatience(). False: the print system
// has not answered, and the call fails (no queue, no context, DEV_ERROR).
bool waitForSpoolerQuery();
// In a spooler query: whether a window still waits for it, that is for spoolerPatience() after it began
// and as long as a wait begun since has not given up. A query's waits for the print system end when it is
// no longer awaited: nothing goes on reading from a print system that the windows have given up on.
bool spoolerQueryAwaited();
// In a spooler query: the print system did not answer it before it was given up on. The waits that end
// with it then give up (gaveUp, below) instead of going on with what no answer left, and the query asks
// the print system nothing more. Elsewhere it does nothing.
void noteSpoolerSilent();
// Whether the spooler query that ran last was given up on: what the printing calls outside queries see
// is then what an earlier one was told, or nothing, and a command asks again.
bool printSystemSilent();
// Asks the print system for its queues and its default queue anew, for the calls outside queries. Run
// it in a spooler query; elsewhere it does nothing.
void askSpoolerAgain();

// Asks the print system what the job-properties dialog of the printer (named as DevPostDeviceModes names
// it) offers. Run it in a spooler query; elsewhere it does nothing.
void askSpoolerForJobProperties(const IString& printer);

// How long a window lets the print system take to answer before it gives up (10 s; tests set less).
std::chrono::milliseconds spoolerPatience();
void setSpoolerPatienceForTesting(std::chrono::milliseconds patience);
// What the user-interface thread does instead of waiting for a spooler query: `then` runs at once when
// none runs, else in the user-interface thread's event loop once none does; when one still runs after
// spoolerPatience(), `gaveUp` runs instead. Either runs only while the modal dialog on top is the one
// that was on top when the wait began (none, for a window's command): never inside the loop of a dialog
// or message that came up meanwhile. A wait begun inside a dialog that has gone ends without either.
// Meanwhile the pointer is the busy pointer over every window of the program. User-interface thread
// only; returns at once.
void whenSpoolerQueryEnds(const void* owner, std::function<void()> then, std::function<void()> gaveUp);
// Drops the owner's waits that have not ended yet: neither of their functions runs.
void cancelSpoolerWaits(const void* owner);
// True while the owner has a wait that has not ended.
bool waitsForSpooler(const void* owner);

// --- the page and job settings that DRIVDATA carries (this platform's own) ---

// The size of the driver data records this platform makes (cb), and its version (lVersion).
inline constexpr LONG DRIVDATA_VERSION = 0x50560001;
inline constexpr LONG DRIVDATA_SIZE = 128;
struct JobProperties {
    IString paperName;                           // Qt page size key, e.g. "A4", "Letter"
    LONG paperWidth = 2100, paperHeight = 2970;  // 0.1 mm, portrait
    bool landscape = false;
    LONG copies = 1;
    bool duplex = false;
    friend bool operator==(const JobProperties&, const JobProperties&) = default;
};
// Writes the properties into `data` (at least DRIVDATA_SIZE bytes) for the device; false when too small.
bool encodeDriverData(const JobProperties& properties, const char* deviceName, DRIVDATA* data, LONG cbData);
// Reads them back; false (and `properties` untouched) when the record is not ours or is damaged.
bool decodeDriverData(const DRIVDATA* data, JobProperties* properties);

// --- test seam: a queue list instead of the system's ---

// A queue as tests describe it. `driver` is "DRIVER.DEVICE"; its job DCs (OD_QUEUED) print into
// "<PVO_TEST_PRINT_DIR or /tmp>/<name>-<n>.pdf", n counting from 1 per queue in the
// order the jobs are sent, since useFakeQueuesForTesting. DevPostDeviceModes works for these queues as
// for real ones (A4 default).
struct FakeQueue {
    IString name, comment, printer, driver;
};
// From now on SplEnumQueue and DevOpenDC see only these queues and PrfQueryProfileString returns
// `profileDefault` for the default queue ("" = no value).
void useFakeQueuesForTesting(std::vector<FakeQueue> queues, IString profileDefault);
// Back to the system's CUPS destinations.
void useSystemQueues();
// The path of the file the fake queue's last job went to ("" when none yet).
IString lastFakePrintFile(const IString& queue);
