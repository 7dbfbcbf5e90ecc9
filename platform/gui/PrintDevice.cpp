#include "platform/gui/PrintDevice.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <cmath>


PrintDevice::PrintDevice(const JobProperties& page)
    : pageWidth_(page.landscape ? page.paperHeight : page.paperWidth),
      pageHeight_(page.landscape ? page.paperWidth : page.paperHeight) {}

PrintDevice::PrintDevice(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
    const QRectF paper = printer_->pageLayout().fullRect(QPageLayout::Millimeter);
    pageWidth_ = static_cast<LONG>(std::lround(paper.width() * 10.0));
    pageHeight_ = static_cast<LONG>(std::lround(paper.height() * 10.0));
}

PrintDevice::~PrintDevice() {
    endDocument();
}

bool PrintDevice::startDocument(const IString& name) {
    if (!printer_ || painter_) return false;
    printer_->setDocName(QString::fromUtf8(name.c_str(), static_cast<qsizetype>(name.length())));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) return false;
    // 0.1 mm units: the printer's resolution is in dots per inch, 254 tenths of a millimetre.
    const double scale = printer_->resolution() / 254.0;
    painter->scale(scale, scale);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter_ = std::move(painter);
    return true;
}

bool PrintDevice::endDocument() {
    if (!painter_) return false;
    const bool ended = painter_->end();
    painter_.reset();
    return ended;
}
