#pragma once
// A job sent to a CUPS queue through libcups, on a connection of the job's own. Every step is checked and
// every answer read within bounds: a job that the print system does not take, or takes and then fails,
// says why, in the print system's words where it gave any; an answer that never ends is cut off; a job
// given up stops waiting for the print system.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gui/QueueSource.h"

class CupsJob : public JobSender {
public:
    // CUPS options of the job (name, value), as lp -o takes them.
    CupsJob(std::string queue, std::vector<std::pair<std::string, std::string>> options);
    bool send(QIODevice& pdf, const IString& title, IString* reason) override;
    void cancel() override;

    // The CUPS job options for the settings: paper, copies, sides.
    static std::vector<std::pair<std::string, std::string>> optionsFor(const JobProperties& properties);

    // The most of an answer to a job's request that is read before it counts as broken.
    static constexpr std::size_t kAnswerLimit = 1 << 20;

private:
    // Whether a wait for the print system goes on: not once the job is given up, except that the
    // answer to Create-Job is waited for a while longer, for the job it names is then cancelled.
    bool keepWaiting() const;
    void cancelJob(int job);

    std::string queue_;
    std::vector<std::pair<std::string, std::string>> options_;
    std::mutex mutex_;
    int job_ = 0;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> creating_{false};
    std::atomic<std::chrono::steady_clock::rep> cancelledAt_{0};
};

// Cancellations started by CupsJob::cancel that have not ended yet.
int cupsCancellationsPending();
