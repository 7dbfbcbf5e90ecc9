#include "platform/gui/FakeQueueSource.h"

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
        q.defaults = pagePropertiesOf(QPageSize(QPageSize::A4));
        list.push_back(q);
    }
    return list;
}

std::unique_ptr<QPrinter> FakeQueueSource::jobPrinter(const QueueDescription& queue) {
    askedForJobPrinter();
    int n;
    IString file;
    {
        std::lock_guard lock(mutex_);
        n = ++jobs_[queue.name.str()];
        file = directory_ + "/" + queue.name + "-" + IString::fromInt(n) + ".pdf";
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file.str()));
    applyJobProperties(*printer, queue.defaults);
    return printer;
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
