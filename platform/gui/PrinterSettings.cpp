/*
 * Converts between the program's job properties (paper size in 0.1 mm, orientation, copies,
 * duplex) and Qt's printer, page size and page layout objects. Paper is always kept portrait,
 * width the shorter side, with orientation held separately, so reading a printer back and writing
 * it again gives the same page.
 */
#include "platform/gui/PrinterSettings.h"

#include "platform/gui/QueueSource.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest tenth: 210.04 mm gives 2100.
LONG tenths(double millimetres) { return static_cast<LONG>(std::lround(millimetres * 10.0)); }

}  // namespace

JobProperties pagePropertiesOf(const QPageSize& size) {
    JobProperties p;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    p.paperName = IString(size.key().toStdString());
    // A page size given as 297 x 210 mm is stored as width 2100 and height 2970.
    p.paperWidth = tenths(std::min(mm.width(), mm.height()));
    p.paperHeight = tenths(std::max(mm.width(), mm.height()));
    return p;
}

namespace {

// Standard sizes come back as themselves (with their name), anything else as a custom size.
QPageSize paperOf(const JobProperties& properties) {
    return QPageSize(QSizeF(properties.paperWidth / 10.0, properties.paperHeight / 10.0), QPageSize::Millimeter,
                     QString(), QPageSize::FuzzyMatch);
}

}  // namespace

QPageLayout pageLayoutOf(const JobProperties& properties) {
    return QPageLayout(paperOf(properties), properties.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void applyJobProperties(QPrinter& printer, const JobProperties& properties) {
    printer.setFullPage(true);
    printer.setPageSize(paperOf(properties));
    printer.setPageOrientation(properties.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(properties.copies);
    printer.setDuplex(properties.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
}

JobProperties jobPropertiesOf(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    JobProperties p = pagePropertiesOf(layout.pageSize());
    // The size from pagePropertiesOf is portrait whichever way the layout is turned, so landscape
    // comes from the orientation alone.
    p.landscape = layout.orientation() == QPageLayout::Landscape;
    p.copies = printer.copyCount();
    p.duplex = printer.duplex() != QPrinter::DuplexNone;
    return p;
}

std::vector<JobProperties> standardPageSizes() {
    std::vector<JobProperties> sizes;
    // The bound is one past LastPageSize, so every id from 0 through it is tried.
    for (int id = 0; id < QPageSize::LastPageSize + 1; ++id)
        if (id != QPageSize::Custom)
            sizes.push_back(pagePropertiesOf(QPageSize(static_cast<QPageSize::PageSizeId>(id))));
    return sizes;
}
