/*
 * Stands in for a print system: it lists the queues it was given and turns each job sent to one
 * into a PDF file in the given directory. Each jobSender makes a Sender for one queue, and Senders
 * number and copy their jobs under the shared mutex, keeping per-queue counts in jobs_ that
 * lastFile reads back. The protected hooks mark where a real print system would be asked.
 */
#include "platform/gui/FakeQueueSource.h"

#include <atomic>

#include <QFile>
#include <QPageSize>
#include <QPrinter>

#include "platform/gui/PrinterSettings.h"

FakeQueueSource::FakeQueueSource(std::vector<FakeQueue> queues, IString profileDefault, IString directory)
    : queues_(std::move(queues)),
      profileDefault_(std::move(profileDefault)),
      directory_(std::move(directory)) {}

std::vector<QueueDescription> FakeQueueSource::queues() {
    std::vector<QueueDescription> list;
    for (const FakeQueue& f : queues_) {
        QueueDescription q;
        q.name = f.name;
        q.comment = f.comment;
        q.printer = f.printer;
        q.driver = f.driver;
        // Every queue gets A4 as its default page, whatever printer or driver it names.
        q.defaults = pagePropertiesOf(QPageSize(QPageSize::A4));
        list.push_back(q);
    }
    return list;
}

// A job lands as a copy of its PDF, numbered in the order the jobs are sent.
class FakeQueueSource::Sender : public JobSender {
public:
    Sender(FakeQueueSource* source, IString queue) : source_(source), queue_(std::move(queue)) {}
    bool send(QIODevice& pdf, const IString&, IString* reason) override {
        // The hook runs before the cancel check, so it is called for cancelled jobs too.
        source_->askedToTakeJob();
        // A job cancelled while the print system was taking it never comes out of the printer.
        if (cancelled_) {
            if (reason) *reason = "the job was cancelled";
            return false;
        }
        IString file;
        {
            std::lock_guard lock(source_->mutex_);
            // The number is taken under the lock before the copy, so a failed copy still uses it
            // up: queue Q's first job goes to directory/Q-1.pdf, its second to Q-2.pdf.
            const int n = ++source_->jobs_[queue_.str()];
            file = source_->directory_ + "/" + queue_ + "-" + IString::fromInt(n) + ".pdf";
        }
        QFile target(QString::fromStdString(file.str()));
        // Rewinds first; a device that cannot seek gives no content, and empty content counts as a
        // failed copy.
        const QByteArray content = pdf.seek(0) ? pdf.readAll() : QByteArray();
        if (target.open(QIODevice::WriteOnly | QIODevice::Truncate) && !content.isEmpty() &&
            target.write(content) == content.size() && target.flush())
            return true;
        if (reason) *reason = IString("the job could not be copied to ") + file;
        return false;
    }
    void cancel() override { cancelled_ = true; }

private:
    // Sources live as long as the registry refers to them, and a sender's job holds one.
    FakeQueueSource* source_;
    IString queue_;
    // send checks the flag once, before copying, so a cancel that comes after that check does not
    // stop the copy.
    std::atomic<bool> cancelled_ = false;
};

std::unique_ptr<JobSender> FakeQueueSource::jobSender(const QueueDescription& queue, const JobProperties&) {
    return std::make_unique<Sender>(this, queue.name);
}

std::vector<JobProperties> FakeQueueSource::pageSizes(const QueueDescription&) {
    if (inSpoolerQuery()) askedForPageSizes();
    return standardPageSizes();
}

IString FakeQueueSource::lastFile(const IString& queue) {
    std::lock_guard lock(mutex_);
    const auto found = jobs_.find(queue.str());
    if (found == jobs_.end()) return {};
    return directory_ + "/" + queue + "-" + IString::fromInt(found->second) + ".pdf";
}
