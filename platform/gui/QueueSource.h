#pragma once
// Where the print queues come from: the system's CUPS destinations, or a list that tests set.
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/PrintDevices.h"

class QIODevice;

// Hands one job's finished PDF to a queue. send runs in the job's thread and may wait for the print
// system; cancel comes from any thread and never waits.
class JobSender {
public:
    virtual ~JobSender() = default;
    // Sends the whole of `pdf` (open for reading, read from its start). False, with the reason (in the
    // print system's words where it gave any), when the queue did not take the job or `pdf` could not be
    // read to its end.
    virtual bool send(QIODevice& pdf, const IString& title, IString* reason) = 0;
    // The job prints nothing more: what the print system has of it is cancelled.
    virtual void cancel() {}
};

// True in the thread that startSpoolerQuery runs: Qt's print support is its alone while it runs.
bool inSpoolerQuery();

struct QueueDescription {
    IString name, comment, printer;
    IString driver;  // "DRIVER.DEVICE"
    JobProperties defaults;
    // The device part of the driver name: what the queue's driver data carries as its device name.
    IString device() const {
        const std::size_t dot = driver.indexOf('.');
        return dot == 0 ? IString() : driver.subString(dot + 1);
    }
};

class QueueSource {
public:
    virtual ~QueueSource() = default;
    // In the order the queues are shown.
    virtual std::vector<QueueDescription> queues() = 0;
    // The profile's default-queue value, "" when there is none.
    virtual IString profileDefault() = 0;
    // Asks the queues and the default queue anew, for a source that keeps what it was told. In a spooler
    // query only.
    virtual void askAgain() {}
    // What sends a job on the queue with these settings. Asks the print system nothing: that is left to
    // the sending, in the job's thread.
    virtual std::unique_ptr<JobSender> jobSender(const QueueDescription& queue,
                                                 const JobProperties& properties) = 0;
    // The page sizes the queue's printer takes, for its job properties dialog. In a spooler query it asks
    // the print system; elsewhere it never does and gives what the last query was told for the queue (the
    // standard sizes when none was).
    virtual std::vector<JobProperties> pageSizes(const QueueDescription& queue) = 0;

    std::optional<QueueDescription> find(const IString& name) {
        for (QueueDescription& q : queues())
            if (q.name == name) return q;
        return std::nullopt;
    }
};

// Every size QPageSize knows but the custom one: what a printer that names none of its own is offered.
std::vector<JobProperties> standardPageSizes();

// From now on the printing calls see `source` (tests only).
void useQueueSourceForTesting(std::shared_ptr<QueueSource> source);
