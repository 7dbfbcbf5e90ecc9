#include "platform/gui/JobOutputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace {

// A file in the temporary folder that has no name, readable by its owner only: whatever becomes of the
// job, and of the program, nothing of it stays behind. Where the file system cannot make a nameless file,
// a named one is made and its name removed at once. -1 with errno set when neither can be made.
int unnamedFile(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
    std::string name = folder + "/pictavo-job-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

// Writes straight into a descriptor, unbuffered. The first write that fails keeps its errno, the cause a
// failed print file names: a file device forgets it when a write went through in part before the disk
// filled (and says "Unknown error"), and a later write clears its error.
class DescriptorOut : public QIODevice {
public:
    void writeTo(int fd) {
        fd_ = fd;
        failure_ = 0;
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // The errno of the first write that failed; 0 while all went.
    int failure() const { return failure_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (failure_ != 0) return -1;
        qint64 written = 0;
        while (written < length) {
            const ssize_t n = ::write(fd_, data + written, static_cast<std::size_t>(length - written));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failure_ = n < 0 ? errno : EIO;
                setErrorString(QString::fromUtf8(std::strerror(failure_)));
                return -1;
            }
            written += n;
        }
        return written;
    }

private:
    int fd_ = -1;
    int failure_ = 0;
};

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
        out_.writeTo(file_->fd());
        return &out_;
    }

    // The writing goes on without the lock: abandon must never wait for a disk.
    bool finish(const IString&) override {
        if (!file_ || !file_->isOpen()) return false;
        IString why;
        const bool flushed = out_.failure() == 0;
        if (!flushed) why = std::strerror(out_.failure());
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
    DescriptorOut out_;
    bool abandoned_ = false;
    JobFailure failure_;
};

class QueueOutput : public JobOutput {
public:
    QueueOutput(std::shared_ptr<QueueSource> source, std::unique_ptr<JobSender> sender)
        : source_(std::move(source)), sender_(std::move(sender)) {}

    QIODevice* open() override {
        const int fd = unnamedFile(QDir::tempPath().toStdString());
        if (fd < 0) return fail(IString("the job could not be written: ") + std::strerror(errno));
        if (!spool_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return fail(IString("the job could not be written: ") + IString(spool_.errorString().toStdString()));
        }
        return &spool_;
    }

    // The descriptor closes with the output, which is all there is of the spool to remove.
    bool finish(const IString& title) override {
        // A write that failed earlier leaves its error; the size says whether all that was written is there.
        const qint64 written = spool_.pos();
        if (spool_.error() != QFileDevice::NoError || !spool_.flush() || spool_.size() != written || written == 0) {
            const QString why = spool_.error() != QFileDevice::NoError ? spool_.errorString()
                                                                        : QStringLiteral("it is not all there");
            fail(IString("the job could not be written: ") + IString(why.toStdString()));
            return false;
        }
        IString reason;
        const bool sent = sender_->send(spool_, title, &reason);
        spool_.close();
        if (!sent) fail(reason);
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
    std::nullptr_t fail(IString reason) {
        const std::lock_guard lock(mutex_);
        failure_.reason = std::move(reason);
        return nullptr;
    }

    std::shared_ptr<QueueSource> source_;
    std::unique_ptr<JobSender> sender_;
    QFile spool_;
    mutable std::mutex mutex_;
    JobFailure failure_;
};

}  // namespace

std::unique_ptr<JobOutput> printFileOutput(const IString& name) { return std::make_unique<PrintFileOutput>(name); }

std::unique_ptr<JobOutput> queueOutput(std::shared_ptr<QueueSource> source, std::unique_ptr<JobSender> sender) {
    return std::make_unique<QueueOutput>(std::move(source), std::move(sender));
}
