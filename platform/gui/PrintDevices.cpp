// The spooler, device and presentation-space calls of printing, over Qt's print support.
#include "platform/gui/PrintDevices.h"

#include <QApplication>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/DosTypes.h"
#include "platform/core/TestSwitch.h"
#include "platform/core/UiThread.h"
#include "platform/gui/CupsJob.h"
#include "platform/gui/FakeQueueSource.h"
#include "platform/gui/JobOutputs.h"
#include "platform/gui/JobPropertiesDialog.h"
#include "platform/gui/PrintDevice.h"
#include "platform/gui/PrinterPresSpace.h"
#include "platform/gui/PrinterSettings.h"
#include "platform/gui/SystemQueueSource.h"

namespace {

constexpr ULONG kUnitsMask = 0x00FC;

// The contexts and spaces handed out, and where queues come from. Never destroyed: a print thread may
// still close its job while the process ends.
struct Registry {
    std::mutex mutex;
    HDC next = 1;
    std::map<HDC, std::unique_ptr<PrintDevice>> devices;
    std::map<const PresSpace*, std::unique_ptr<PrinterPresSpace>> spaces;
    std::shared_ptr<QueueSource> source = std::make_shared<SystemQueueSource>();
    std::shared_ptr<FakeQueueSource> fake;
    // Set by abandonPrintJobs: jobs opened from then on are given up at once.
    bool abandoning = false;
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

std::shared_ptr<QueueSource> queueSource() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.source;
}

PrintDevice* deviceOf(HDC hdc) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.devices.find(hdc);
    return found == r.devices.end() ? nullptr : found->second.get();
}

HDC keep(std::unique_ptr<PrintDevice> device) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const HDC hdc = r.next++;
    if (r.abandoning) device->abandon();
    r.devices.emplace(hdc, std::move(device));
    return hdc;
}

// The first name of a comma-separated printer list.
IString firstPrinter(const IString& list) {
    const std::size_t comma = list.indexOf(',');
    return comma == 0 ? list : list.subString(1, comma - 1);
}

JobProperties a4() { return pagePropertiesOf(QPageSize(QPageSize::A4)); }

std::size_t alignUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// The spooler queries: the one running, and those started meanwhile. Never destroyed: a query's thread
// may still end while the process does.
struct SpoolerQuery {
    std::mutex mutex;
    std::condition_variable ended;
    // Read without the lock by the user-interface thread, whose test must not block.
    std::atomic<bool> running{false};
    std::deque<std::function<void()>> next;
    // Until when a window waits for the queries (steady clock, in its ticks): their waits for the print
    // system go on that long and no longer.
    std::atomic<std::chrono::steady_clock::rep> awaitedUntil{0};
    // The query that ran last was given up on before the print system answered it.
    std::atomic<bool> silent{false};
};

SpoolerQuery& spoolerQuery() {
    static SpoolerQuery* q = new SpoolerQuery;
    return *q;
}

thread_local bool insideSpoolerQuery = false;

std::atomic<std::int64_t> patienceMs{10000};

// The user-interface thread's waits for the queries to end, checked by a timer of its event loop.
// User-interface thread only.
struct SpoolerWait {
    const void* owner;
    std::chrono::steady_clock::time_point deadline;
    std::function<void()> then, gaveUp;
    // The modal dialog on top when the wait began, if any.
    bool inDialog = false;
    QPointer<QWidget> dialog;
};

struct SpoolerWaits {
    std::vector<SpoolerWait> waits;
    bool checking = false;
    bool busyPointer = false;
};

SpoolerWaits& spoolerWaits() {
    static SpoolerWaits* w = new SpoolerWaits;
    return *w;
}

constexpr std::chrono::milliseconds kWaitCheckInterval{20};

void showBusyPointer(bool busy) {
    SpoolerWaits& w = spoolerWaits();
    if (busy == w.busyPointer || !qApp) return;
    w.busyPointer = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void checkSpoolerWaits() {
    SpoolerWaits& w = spoolerWaits();
    w.checking = false;
    const bool ended = !spoolerQuery().running.load();
    // A query that ended because every window had given up on it counts as given up for the waits that
    // end with it, not as an answer of no printers.
    const bool answered = ended && !printSystemSilent();
    const auto now = std::chrono::steady_clock::now();
    // A command taken up again here must not run inside the loop of a dialog or message that came up
    // meanwhile: it waits until that has ended, as a command typed ahead does.
    QWidget* const modal = QApplication::activeModalWidget();
    // Taken out before any of them runs: a function may show a message, whose loop checks again, or
    // wait anew.
    std::vector<std::function<void()>> due;
    for (auto it = w.waits.begin(); it != w.waits.end();) {
        if (it->inDialog && !it->dialog) {
            it = w.waits.erase(it);
        } else if (modal == it->dialog.data() && (ended || now >= it->deadline)) {
            due.push_back(std::move(answered ? it->then : it->gaveUp));
            it = w.waits.erase(it);
        } else {
            ++it;
        }
    }
    if (w.waits.empty()) {
        showBusyPointer(false);
    } else {
        w.checking = true;
        QTimer::singleShot(kWaitCheckInterval, qApp, &checkSpoolerWaits);
    }
    for (const std::function<void()>& fn : due)
        if (fn) fn();
}

// The queries are awaited until at least `until`.
void awaitSpoolerUntil(std::chrono::steady_clock::time_point until) {
    std::atomic<std::chrono::steady_clock::rep>& awaited = spoolerQuery().awaitedUntil;
    const std::chrono::steady_clock::rep ticks = until.time_since_epoch().count();
    std::chrono::steady_clock::rep known = awaited.load();
    while (known < ticks && !awaited.compare_exchange_weak(known, ticks)) {
    }
}

void runSpoolerQueries(std::function<void()> query) {
    SpoolerQuery& q = spoolerQuery();
    insideSpoolerQuery = true;
    while (query) {
        // A query nobody has waited for yet is still given as long as a window would wait for it.
        awaitSpoolerUntil(std::chrono::steady_clock::now() + spoolerPatience());
        q.silent = false;
        try {
            query();
        } catch (...) {
            // The query's own to report.
        }
        // What it holds goes here, outside the lock: it may be the last owner of what it made.
        query = nullptr;
        std::lock_guard lock(q.mutex);
        if (!q.next.empty()) {
            query = std::move(q.next.front());
            q.next.pop_front();
        } else {
            q.running = false;
        }
    }
    insideSpoolerQuery = false;
    q.ended.notify_all();
}

}  // namespace

bool inSpoolerQuery() { return insideSpoolerQuery; }

bool spoolerQueryAwaited() {
    return std::chrono::steady_clock::now().time_since_epoch().count() < spoolerQuery().awaitedUntil.load();
}

void noteSpoolerSilent() {
    if (insideSpoolerQuery) spoolerQuery().silent = true;
}

bool printSystemSilent() { return spoolerQuery().silent.load(); }

bool spoolerQueryRunning() { return spoolerQuery().running.load(); }

bool waitForSpoolerQuery() {
    if (insideSpoolerQuery) return true;
    SpoolerQuery& q = spoolerQuery();
    if (isUserInterfaceThread()) return !q.running.load();
    std::unique_lock lock(q.mutex);
    return q.ended.wait_for(lock, spoolerPatience(), [&q] { return !q.running.load(); });
}

void startSpoolerQuery(std::function<void()> query) {
    SpoolerQuery& q = spoolerQuery();
    {
        std::lock_guard lock(q.mutex);
        if (q.running) {
            q.next.push_back(std::move(query));
            return;
        }
        q.running = true;
    }
    try {
        std::thread(&runSpoolerQueries, std::move(query)).detach();
    } catch (...) {
        std::lock_guard lock(q.mutex);
        q.running = false;
        throw;
    }
}

std::chrono::milliseconds spoolerPatience() { return std::chrono::milliseconds(patienceMs.load()); }

void setSpoolerPatienceForTesting(std::chrono::milliseconds patience) { patienceMs = patience.count(); }

void whenSpoolerQueryEnds(const void* owner, std::function<void()> then, std::function<void()> gaveUp) {
    if (!spoolerQueryRunning()) {
        if (then) then();
        return;
    }
    SpoolerWaits& w = spoolerWaits();
    QWidget* const modal = QApplication::activeModalWidget();
    const auto deadline = std::chrono::steady_clock::now() + spoolerPatience();
    awaitSpoolerUntil(deadline);
    w.waits.push_back({owner, deadline, std::move(then), std::move(gaveUp), modal != nullptr, modal});
    showBusyPointer(true);
    if (!w.checking) {
        w.checking = true;
        QTimer::singleShot(kWaitCheckInterval, qApp, &checkSpoolerWaits);
    }
}

void cancelSpoolerWaits(const void* owner) {
    SpoolerWaits& w = spoolerWaits();
    std::erase_if(w.waits, [owner](const SpoolerWait& wait) { return wait.owner == owner; });
    if (w.waits.empty()) showBusyPointer(false);
}

bool waitsForSpooler(const void* owner) {
    return std::ranges::any_of(spoolerWaits().waits,
                               [owner](const SpoolerWait& wait) { return wait.owner == owner; });
}

void askSpoolerAgain() {
    if (insideSpoolerQuery) queueSource()->askAgain();
}

namespace {

// The queue whose first printer, or whose name, is `printer`.
std::optional<QueueDescription> queueOfPrinter(QueueSource& source, const IString& printer) {
    for (QueueDescription& q : source.queues())
        if (firstPrinter(q.printer) == printer || q.name == printer) return q;
    return std::nullopt;
}

}  // namespace

void askSpoolerForJobProperties(const IString& printer) {
    if (!insideSpoolerQuery) return;
    const std::shared_ptr<QueueSource> source = queueSource();
    if (const std::optional<QueueDescription> queue = queueOfPrinter(*source, printer))
        source->pageSizes(*queue);
}

HAB WinQueryAnchorBlock(HWND) { return 1; }

ULONG SplEnumQueue(const char*, ULONG level, void* buffer, ULONG cbBuffer, ULONG* pcReturned, ULONG* pcTotal,
                   ULONG* pcbNeeded, void*) {
    if (!pcReturned || !pcTotal || !pcbNeeded) return ERROR_INVALID_PARAMETER;
    *pcReturned = *pcTotal = *pcbNeeded = 0;
    if (level != 3) return ERROR_INVALID_LEVEL;
    if (!waitForSpoolerQuery()) return ERROR_TIMEOUT;
    const std::vector<QueueDescription> queues = queueSource()->queues();
    // The entries, then each queue's driver data, then the strings.
    const std::size_t entries = alignUp(queues.size() * sizeof(PRQINFO3), alignof(std::max_align_t));
    const std::size_t records = alignUp(static_cast<std::size_t>(DRIVDATA_SIZE), alignof(DRIVDATA));
    std::size_t needed = entries + queues.size() * records;
    for (const QueueDescription& q : queues)
        needed += q.name.length() + q.comment.length() + q.printer.length() + q.driver.length() + 4;
    *pcTotal = static_cast<ULONG>(queues.size());
    *pcbNeeded = static_cast<ULONG>(needed);
    if (queues.empty()) return NO_ERROR;
    if (!buffer || cbBuffer < needed) return ERROR_MORE_DATA;
    if (reinterpret_cast<std::uintptr_t>(buffer) % alignof(PRQINFO3) != 0) return ERROR_INVALID_PARAMETER;

    auto* bytes = static_cast<char*>(buffer);
    auto* info = static_cast<PRQINFO3*>(buffer);
    char* data = bytes + entries;
    char* text = data + queues.size() * records;
    auto copy = [&text](const IString& s) {
        char* at = text;
        std::memcpy(at, s.c_str(), s.length() + 1);
        text += s.length() + 1;
        return at;
    };
    for (std::size_t i = 0; i < queues.size(); ++i) {
        const QueueDescription& q = queues[i];
        auto* driv = reinterpret_cast<DRIVDATA*>(data + i * records);
        encodeDriverData(q.defaults, q.device().c_str(), driv, DRIVDATA_SIZE);
        info[i].pszName = copy(q.name);
        info[i].pszComment = copy(q.comment);
        info[i].pszPrinters = copy(q.printer);
        info[i].pszDriverName = copy(q.driver);
        info[i].pDriverData = driv;
    }
    *pcReturned = static_cast<ULONG>(queues.size());
    return NO_ERROR;
}

ULONG PrfQueryProfileString(HINI ini, const char* app, const char* key, const char* defaultText, void* buffer,
                            ULONG cbBuffer) {
    if (!buffer || cbBuffer == 0) return 0;
    IString value;
    if (waitForSpoolerQuery() && ini == HINI_PROFILE && app && key && std::strcmp(app, "PM_SPOOLER") == 0 &&
        std::strcmp(key, "QUEUE") == 0)
        value = queueSource()->profileDefault();
    if (value.isEmpty()) {
        if (!defaultText) return 0;
        value = defaultText;
    }
    const std::size_t n = std::min<std::size_t>(value.length(), cbBuffer - 1);
    auto* out = static_cast<char*>(buffer);
    std::memcpy(out, value.c_str(), n);
    out[n] = '\0';
    return static_cast<ULONG>(n + 1);
}

HDC DevOpenDC(HAB, LONG type, const char*, LONG count, const DEVOPENSTRUC* data, HDC) {
    if (!data || count < 1) return 0;
    const IString address = data->pszLogAddress ? data->pszLogAddress : "";
    JobProperties given;
    const bool haveGiven = count >= 3 && decodeDriverData(data->pdriv, &given);

    // A print file is this program's own business: the print system is not asked.
    if (type == OD_DIRECT) {
        const IString file = address.isEmpty() ? IString("PRINTER.OUT") : address;
        return keep(std::make_unique<PrintDevice>(haveGiven ? given : a4(), printFileOutput(file)));
    }
    if (type != OD_QUEUED && type != OD_INFO) return 0;
    if (!waitForSpoolerQuery()) return 0;

    const std::shared_ptr<QueueSource> source = queueSource();
    std::optional<QueueDescription> queue = source->find(address);
    // A print file is no queue: what it holds is measured by the job properties it will be written with.
    if (!queue && type == OD_INFO && haveGiven) return keep(std::make_unique<PrintDevice>(given));
    if (!queue) return 0;
    if (haveGiven) queue->defaults = given;
    if (type == OD_INFO) return keep(std::make_unique<PrintDevice>(queue->defaults));
    std::unique_ptr<JobSender> sender = source->jobSender(*queue, queue->defaults);
    if (!sender) return 0;
    return keep(std::make_unique<PrintDevice>(queue->defaults, queueOutput(source, std::move(sender))));
}

BOOL DevCloseDC(HDC hdc) {
    std::unique_ptr<PrintDevice> device;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const auto found = r.devices.find(hdc);
        if (found == r.devices.end()) return false;
        device = std::move(found->second);
        r.devices.erase(found);
        for (auto& [key, space] : r.spaces)
            if (space->device() == device.get()) space->associate(nullptr);
    }
    // Ends an open document, which may send it to the print system: outside the lock, which
    // abandonPrintJobs takes and which must never wait for the print system.
    device.reset();
    return true;
}

LONG DevEscape(HDC hdc, LONG code, LONG inCount, const char* inData, LONG*, char*) {
    PrintDevice* device = deviceOf(hdc);
    if (!device) return DEVESC_ERROR;
    if (code != DEVESC_STARTDOC && code != DEVESC_ENDDOC && code != DEVESC_ABORTDOC) return DEVESC_NOTIMPLEMENTED;
    if (!device->isJob()) return DEVESC_NOTIMPLEMENTED;
    if (code == DEVESC_ABORTDOC) {
        device->abandon();
        return DEV_OK;
    }
    if (code == DEVESC_STARTDOC) {
        const IString name =
            inData && inCount > 0 ? IString(inData, static_cast<std::size_t>(inCount)) : IString();
        return device->startDocument(name) ? DEV_OK : DEVESC_ERROR;
    }
    return device->endDocument() ? DEV_OK : DEVESC_ERROR;
}

JobFailure DevQueryJobFailure(HDC hdc) {
    PrintDevice* device = deviceOf(hdc);
    return device ? device->failure() : JobFailure();
}

void abandonPrintJobs() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.abandoning = true;
    for (auto& [hdc, device] : r.devices) device->abandon();
}

void resumePrintJobs() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.abandoning = false;
}

int cancellationsPending() { return cupsCancellationsPending(); }

LONG DevPostDeviceModes(HAB, DRIVDATA* data, const char*, const char* device, const char* printer,
                        ULONG options) {
    if (!data) return DRIVDATA_SIZE;
    if (data->cb < DRIVDATA_SIZE || options != DPDM_POSTJOBPROP || !waitForSpoolerQuery()) return DEV_ERROR;
    const std::shared_ptr<QueueSource> source = queueSource();
    const std::optional<QueueDescription> queue = queueOfPrinter(*source, printer ? printer : "");
    if (!queue) return DEV_ERROR;

    JobProperties properties = queue->defaults;
    decodeDriverData(data, &properties);
    const std::vector<JobProperties> sizes = source->pageSizes(*queue);
    LONG result = DEV_ERROR;
    runOnUserInterfaceThread([&] {
        QWidget* owner = QApplication::activeModalWidget();
        const IString title = queue->comment.isEmpty() ? queue->name : queue->comment;
        result = editJobProperties(owner ? owner : QApplication::activeWindow(), title, sizes, properties)
                     ? DEV_OK
                     : DEV_PROP_CANCELLED;
    });
    if (result != DEV_OK) return result;
    char deviceName[sizeof data->szDeviceName + 1] = {};
    std::memcpy(deviceName, data->szDeviceName, sizeof data->szDeviceName);
    if (deviceName[0] == '\0' && device) std::strncpy(deviceName, device, sizeof data->szDeviceName - 1);
    encodeDriverData(properties, deviceName, data, data->cb);
    return DEV_OK;
}

HPS GpiCreatePS(HAB, HDC hdc, SIZEL*, ULONG options) {
    if ((options & kUnitsMask) != PU_LOMETRIC) return {};
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.devices.find(hdc);
    if (found == r.devices.end()) return {};
    auto space = std::make_unique<PrinterPresSpace>((options & GPIA_ASSOC) ? found->second.get() : nullptr);
    PrinterPresSpace* handle = space.get();
    r.spaces.emplace(handle, std::move(space));
    return HPS(handle);
}

BOOL GpiAssociate(HPS hps, HDC hdc) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto space = r.spaces.find(hps.get());
    if (space == r.spaces.end()) return false;
    if (hdc == 0) {
        space->second->associate(nullptr);
        return true;
    }
    const auto device = r.devices.find(hdc);
    if (device == r.devices.end() || space->second->device()) return false;
    space->second->associate(device->second.get());
    return true;
}

BOOL GpiDestroyPS(HPS hps) {
    std::unique_ptr<PrinterPresSpace> space;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const auto found = r.spaces.find(hps.get());
        if (found == r.spaces.end()) return false;
        space = std::move(found->second);
        r.spaces.erase(found);
    }
    return true;
}

void useFakeQueuesForTesting(std::vector<FakeQueue> queues, IString profileDefault) {
    const char* dir = testSwitch("PVO_TEST_PRINT_DIR");
    auto fake = std::make_shared<FakeQueueSource>(std::move(queues), std::move(profileDefault),
                                                  IString(dir && *dir ? dir : "/tmp"));
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.fake = fake;
    r.source = fake;
}

void useQueueSourceForTesting(std::shared_ptr<QueueSource> source) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.fake.reset();
    r.source = std::move(source);
}

void useSystemQueues() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.fake.reset();
    r.source = std::make_shared<SystemQueueSource>();
}

IString lastFakePrintFile(const IString& queue) {
    std::shared_ptr<FakeQueueSource> fake;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        fake = r.fake;
    }
    return fake ? fake->lastFile(queue) : IString();
}
