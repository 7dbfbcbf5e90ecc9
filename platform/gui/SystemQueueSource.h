#pragma once
// The system's print queues, as the print system lists them (CUPS-Get-Printers, CUPS-Get-Default, and a
// queue's paper sizes with Get-Printer-Attributes) over a connection of their own that reads a bounded
// answer, for as long as a window waits for it.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/gui/QueueSource.h"

// CUPS is asked in spooler queries only, where it may take its time or never answer; outside them the
// queues and the default queue are what the last query was told. A source that no query has asked yet
// asks where it is called.
class SystemQueueSource : public QueueSource {
public:
    std::vector<QueueDescription> queues() override;
    IString profileDefault() override;
    void askAgain() override;
    std::unique_ptr<JobSender> jobSender(const QueueDescription& queue, const JobProperties& properties) override;
    std::vector<JobProperties> pageSizes(const QueueDescription& queue) override;

private:
    std::vector<QueueDescription> askQueues();
    IString askProfileDefault();

    std::mutex mutex_;
    std::optional<std::vector<QueueDescription>> queues_;
    std::optional<IString> profileDefault_;
    std::map<std::string, std::vector<JobProperties>> pageSizes_;
};
