#include "platform/gui/JobOutputs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <mutex>
#include <optional>

namespace {

class PrintFileOutput : public JobOutput {
public:
    explicit PrintFileOutput(IString name) : name_(std::move(name)) {}

    QIODevice* open() override {
        const std::lock_guard lock(mutex_);
        if (abandoned_) return nullptr;
        file_.emplace(name_);
        if (!file_->isOpen()) {
            failure_.fileProblem = file_->problem();
            failure_.reason = file_->reason();
            return nullptr;
        }
        // Written through the descriptor that was checked, never by opening the name again.
        if (!out_.open(file_->fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            failure_.fileProblem = RegularFileIn::unopenable;
            failure_.reason = IString(out_.errorString().toStdString());
            file_->remove();
            return nullptr;
        }
        return &out_;
    }

    // The writing goes on without the lock: abandon must never wait for a disk.
    bool finish(const IString&) override {
        if (!file_ || !file_->isOpen()) return false;
        IString why;
        const bool flushed = out_.flush() && out_.error() == QFileDevice::NoError;
        if (!flushed) why = IString(out_.errorString().toStdString());
        out_.close();
        const bool closed = file_->close();
        if (flushed && !closed) why = file_->reason();
        if (flushed && closed) return true;
        // A half-written PDF is no print: it goes.
        file_->remove();
        const std::lock_guard lock(mutex_);
        failure_.fileProblem = RegularFileIn::unopenable;
        failure_.reason = why;
        return false;
    }

    void abandon() override {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
        if (file_) file_->remove();
    }

    JobFailure failure() const override {
        const std::lock_guard lock(mutex_);
        JobFailure f = failure_;
        f.where = JobFailure::printFile;
        return f;
    }

private:
    IString name_;
    mutable std::mutex mutex_;
    // Made under the lock; then its descriptor is the job thread's, and its name and identity are
    // fixed, which is all that abandon uses.
    std::optional<RegularFileOut> file_;
    QFile out_;
    bool abandoned_ = false;
    JobFailure failure_;
};

class QueueOutput : public JobOutput {
public:
    QueueOutput(std::shared_ptr<QueueSource> source, std::unique_ptr<JobSender> sender)
        : source_(std::move(source)),
          sender_(std::move(sender)),
          spool_(QDir::tempPath() + QStringLiteral("/pictavo-job-XXXXXX.pdf")) {}

    QIODevice* open() override {
        // QTemporaryFile makes the file readable by its owner only.
        if (spool_.open()) return &spool_;
        const std::lock_guard lock(mutex_);
        failure_.reason = IString("the job could not be written: ") + IString(spool_.errorString().toStdString());
        return nullptr;
    }

    bool finish(const IString& title) override {
        if (!spool_.flush()) {
            const std::lock_guard lock(mutex_);
            failure_.reason = IString("the job could not be written: ") + IString(spool_.errorString().toStdString());
            return false;
        }
        spool_.close();
        IString reason;
        const bool sent = sender_->send(spool_.fileName(), title, &reason);
        spool_.remove();
        if (!sent) {
            const std::lock_guard lock(mutex_);
            failure_.reason = reason;
        }
        return sent;
    }

    void abandon() override { sender_->cancel(); }

    JobFailure failure() const override {
        const std::lock_guard lock(mutex_);
        JobFailure f = failure_;
        f.where = JobFailure::printSystem;
        return f;
    }

private:
    std::shared_ptr<QueueSource> source_;
    std::unique_ptr<JobSender> sender_;
    QTemporaryFile spool_;
    mutable std::mutex mutex_;
    JobFailure failure_;
};

}  // namespace

std::unique_ptr<JobOutput> printFileOutput(const IString& name) { return std::make_unique<PrintFileOutput>(name); }

std::unique_ptr<JobOutput> queueOutput(std::shared_ptr<QueueSource> source, std::unique_ptr<JobSender> sender) {
    return std::make_unique<QueueOutput>(std::move(source), std::move(sender));
}
