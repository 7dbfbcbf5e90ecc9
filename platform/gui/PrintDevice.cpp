/*
 * Writes a print job as a PDF into a job output between startDocument and endDocument, and records
 * why the job failed. The page size swaps the paper's width and height for landscape.
 * startDocument opens the output, sets up the writer at 1200 dots per inch and scales the painter
 * to 0.1 mm; endDocument ends the painter, drops it and the writer, then asks the output to keep
 * or send the file. abandon may come from another thread, so the abandoned flag and the failure
 * are only touched under stateMutex_.
 */
#include "platform/gui/PrintDevice.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

#include "platform/gui/PrinterSettings.h"

namespace {

// The resolution Qt's printers write PDFs in.
constexpr int kDotsPerInch = 1200;

}  // namespace

PrintDevice::PrintDevice(const JobProperties& page)
    : page_(page),
      pageWidth_(page.landscape ? page.paperHeight : page.paperWidth),
      pageHeight_(page.landscape ? page.paperWidth : page.paperHeight) {}

PrintDevice::PrintDevice(const JobProperties& page, std::unique_ptr<JobOutput> output) : PrintDevice(page) {
    output_ = std::move(output);
}

PrintDevice::~PrintDevice() { endDocument(); }

bool PrintDevice::startDocument(const IString& name) {
    // An information context, or a second start while a document is open, fails without changing
    // the recorded failure.
    if (!output_ || painter_ || writer_) return false;
    QIODevice* device = abandoned() ? nullptr : output_->open();
    if (!device) {
        const std::lock_guard lock(stateMutex_);
        failure_ = output_->failure();
        failure_.abandoned = abandoned_;
        if (abandoned_) failure_.reason = "the print was abandoned";
        return false;
    }
    documentName_ = name;
    auto writer = std::make_unique<QPdfWriter>(device);
    writer->setResolution(kDotsPerInch);
    writer->setPageLayout(pageLayoutOf(page_));
    writer->setTitle(QString::fromUtf8(name.c_str(), static_cast<qsizetype>(name.length())));
    writer->setCreator(QStringLiteral("Pictavo"));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get())) {
        const std::lock_guard lock(stateMutex_);
        failure_ = output_->failure();
        failure_.reason = "the PDF could not be started";
        return false;
    }
    // 0.1 mm units: the resolution is in dots per inch, 254 tenths of a millimetre.
    const double scale = writer->resolution() / 254.0;
    // For example, 1200 / 254 gives about 4.72 dots per unit, so a 2100-unit A4 width spans about
    // 9921 dots.
    painter->scale(scale, scale);
    painter->setRenderHint(QPainter::Antialiasing, true);
    writer_ = std::move(writer);
    painter_ = std::move(painter);
    return true;
}

bool PrintDevice::endDocument() {
    if (!painter_) return false;
    const bool written = painter_->end();
    // Both are released before finish, so nothing more is written into the device once the output
    // takes it.
    painter_.reset();
    writer_.reset();
    bool printed = written && !abandoned() && output_->finish(documentName_);
    const std::lock_guard lock(stateMutex_);
    if (!printed) {
        failure_ = output_->failure();
        failure_.abandoned = abandoned_;
        if (abandoned_)
            failure_.reason = "the print was abandoned";
        else if (failure_.reason.isEmpty())
            failure_.reason = "the PDF could not be written";
    }
    return printed;
}

void PrintDevice::abandon() {
    {
        const std::lock_guard lock(stateMutex_);
        if (abandoned_ || !output_) return;
        abandoned_ = true;
    }
    // Called outside the lock, so failure() and abandoned() never wait on the output.
    output_->abandon();
}

bool PrintDevice::abandoned() const {
    const std::lock_guard lock(stateMutex_);
    return abandoned_;
}

JobFailure PrintDevice::failure() const {
    const std::lock_guard lock(stateMutex_);
    return failure_;
}
