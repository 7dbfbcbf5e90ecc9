#include "platform/gui/SystemQueueSource.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/core/UiThread.h"
#include "platform/gui/CupsJob.h"
#include "platform/gui/PrinterSettings.h"

namespace {

IString fromQString(const QString& s) { return IString(s.toStdString()); }

QueueDescription describe(const QPrinterInfo& info) {
    QueueDescription q;
    q.name = fromQString(info.printerName());
    q.comment = fromQString(info.description());
    q.printer = q.name;
    const QString model = info.makeAndModel().trimmed();
    q.driver = IString("CUPS.") + fromQString(model.isEmpty() ? QStringLiteral("Printer") : model);
    q.defaults = pagePropertiesOf(info.defaultPageSize().isValid() ? info.defaultPageSize()
                                                                   : QPageSize(QPageSize::A4));
    q.defaults.duplex = info.defaultDuplexMode() != QPrinter::DuplexNone;
    return q;
}

// Qt's print support keeps its printer list and plugin state without locks of its own, so one thread at a
// time asks it: a spooler query's own thread while the query runs (Print, Printer setup and Job properties
// wait for its end, and jobs go to the print system through libcups, not through Qt), and otherwise the
// user-interface thread, which asks only while no query has told this source anything yet.
void runQuery(const std::function<void()>& query) {
    if (inSpoolerQuery())
        query();
    else
        runOnUserInterfaceThread(query);
}

}  // namespace

std::vector<QueueDescription> SystemQueueSource::askQueues() {
    std::vector<QueueDescription> list;
    runQuery([&] {
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) list.push_back(describe(info));
    });
    const std::lock_guard lock(mutex_);
    queues_ = list;
    return list;
}

IString SystemQueueSource::askProfileDefault() {
    IString value;
    runQuery([&] {
        const QString name = QPrinterInfo::defaultPrinterName();
        if (!name.isEmpty()) value = fromQString(name) + ";";
    });
    const std::lock_guard lock(mutex_);
    profileDefault_ = value;
    return value;
}

std::vector<QueueDescription> SystemQueueSource::queues() {
    if (!inSpoolerQuery()) {
        const std::lock_guard lock(mutex_);
        if (queues_) return *queues_;
    }
    return askQueues();
}

IString SystemQueueSource::profileDefault() {
    if (!inSpoolerQuery()) {
        const std::lock_guard lock(mutex_);
        if (profileDefault_) return *profileDefault_;
    }
    return askProfileDefault();
}

void SystemQueueSource::askAgain() {
    if (!inSpoolerQuery()) return;
    askQueues();
    askProfileDefault();
}

std::unique_ptr<JobSender> SystemQueueSource::jobSender(const QueueDescription& queue,
                                                        const JobProperties& properties) {
    return std::make_unique<CupsJob>(queue.name.str(), CupsJob::optionsFor(properties));
}

std::vector<JobProperties> SystemQueueSource::pageSizes(const QueueDescription& queue) {
    if (!inSpoolerQuery()) {
        const std::lock_guard lock(mutex_);
        const auto known = pageSizes_.find(queue.name.str());
        return known == pageSizes_.end() ? standardPageSizes() : known->second;
    }
    std::vector<JobProperties> sizes;
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(queue.name.str()));
    if (!info.isNull())
        for (const QPageSize& size : info.supportedPageSizes())
            if (size.isValid()) sizes.push_back(pagePropertiesOf(size));
    if (sizes.empty()) sizes = standardPageSizes();
    const std::lock_guard lock(mutex_);
    pageSizes_[queue.name.str()] = sizes;
    return sizes;
}
