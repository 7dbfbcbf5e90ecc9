#pragma once
// A job sent to a CUPS queue through libcups, which is loaded when the first job is sent (Qt's print
// support loads it anyway to list the queues). Every step is checked: a job that the print system does
// not take, or takes and then fails, says why in the print system's words.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gui/QueueSource.h"

class CupsJob : public JobSender {
public:
    // CUPS options of the job (name, value), as lp -o takes them.
    CupsJob(std::string queue, std::vector<std::pair<std::string, std::string>> options);
    bool send(const QString& pdfFile, const IString& title, IString* reason) override;
    void cancel() override;

    // The CUPS job options for the settings: paper, copies, sides.
    static std::vector<std::pair<std::string, std::string>> optionsFor(const JobProperties& properties);

private:
    void cancelJob(int job);

    std::string queue_;
    std::vector<std::pair<std::string, std::string>> options_;
    std::mutex mutex_;
    int job_ = 0;
    bool cancelled_ = false;
};

// Cancellations started by CupsJob::cancel that have not ended yet.
int cupsCancellationsPending();
