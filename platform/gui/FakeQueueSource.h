#pragma once
// Queues that tests describe; their jobs become PDF files that the tests can read.
#include <map>
#include <mutex>
#include <string>

#include "platform/gui/QueueSource.h"

class FakeQueueSource : public QueueSource {
public:
    // Print files go to `directory`/<queue>-<n>.pdf, n counting from 1 per queue.
    FakeQueueSource(std::vector<FakeQueue> queues, IString profileDefault, IString directory);

    std::vector<QueueDescription> queues() override;
    IString profileDefault() override { return profileDefault_; }
    std::unique_ptr<JobSender> jobSender(const QueueDescription& queue, const JobProperties& properties) override;
    // The standard sizes.
    std::vector<JobProperties> pageSizes(const QueueDescription& queue) override;

    // The file of the queue's last job, "" when it has had none.
    IString lastFile(const IString& queue);

protected:
    // Called as a job is sent, where a real print system would be asked to take it.
    virtual void askedToTakeJob() {}
    // Called where a real print system would be asked for a printer's page sizes (in a spooler query).
    virtual void askedForPageSizes() {}

private:
    class Sender;
    std::vector<FakeQueue> queues_;
    IString profileDefault_;
    IString directory_;
    std::mutex mutex_;
    std::map<std::string, int> jobs_;
};
