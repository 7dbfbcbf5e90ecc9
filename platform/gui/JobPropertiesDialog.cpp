/*
 * Shows a modal dialog with a paper list and portrait or landscape choice, filled from the
 * printer's sizes and the current properties, and writes the choice back only when it is accepted.
 * Papers are matched by their dimensions, not their names; when none of the offered sizes matches,
 * the current paper is put first, so the list always has an entry and each combo index names the
 * entry of `offered` at the same place.
 */
#include "platform/gui/JobPropertiesDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPageSize>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

// Dimensions are in tenths of a millimetre, so 2100 and 2101 count as the same width.
bool sameSize(const JobProperties& a, const JobProperties& b) {
    // Names differ between print systems for the same paper; a tenth of a millimetre is rounding.
    return std::abs(a.paperWidth - b.paperWidth) <= 1 && std::abs(a.paperHeight - b.paperHeight) <= 1;
}

QString sizeText(const JobProperties& size) {
    // A fuzzy match lets a size close to a standard one show that size's name.
    const QPageSize page(QSizeF(size.paperWidth / 10.0, size.paperHeight / 10.0), QPageSize::Millimeter,
                         QString(), QPageSize::FuzzyMatch);
    if (page.isValid() && page.id() != QPageSize::Custom) return page.name();
    // Custom or unmatched sizes show as "W x H mm", for example 123.4 x 200 mm for 1234 by 2000.
    return QStringLiteral("%1 x %2 mm").arg(size.paperWidth / 10.0).arg(size.paperHeight / 10.0);
}

}  // namespace

bool editJobProperties(QWidget* owner, const IString& printer, const std::vector<JobProperties>& sizes,
                       JobProperties& properties) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QString::fromStdString(printer.str()));
    auto* paper = new QComboBox(&dialog);
    paper->setObjectName(QStringLiteral("pageSizeCombo"));
    std::vector<JobProperties> offered = sizes;
    int current = -1;
    // The first matching size is the one selected; the loop stops once current is set.
    for (std::size_t i = 0; i < offered.size() && current < 0; ++i)
        if (sameSize(offered[i], properties)) current = static_cast<int>(i);
    if (current < 0) {
        // Kept in front so the paper in force is offered even when the printer lists no such size.
        offered.insert(offered.begin(), properties);
        current = 0;
    }
    for (const JobProperties& size : offered) paper->addItem(sizeText(size));
    paper->setCurrentIndex(current);

    auto* portrait = new QRadioButton(QDialog::tr("Portrait"), &dialog);
    portrait->setObjectName(QStringLiteral("portrait"));
    auto* landscape = new QRadioButton(QDialog::tr("Landscape"), &dialog);
    landscape->setObjectName(QStringLiteral("landscape"));
    (properties.landscape ? landscape : portrait)->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);

    auto* form = new QFormLayout;
    form->addRow(QDialog::tr("Paper:"), paper);
    form->addRow(QDialog::tr("Orientation:"), orientation);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted) return false;
    // Valid because the combo items were added from offered in its order.
    const JobProperties& chosen = offered[static_cast<std::size_t>(paper->currentIndex())];
    // Only paper name, dimensions and orientation are written back; the other fields of properties
    // stay as they were.
    properties.paperName = chosen.paperName;
    properties.paperWidth = chosen.paperWidth;
    properties.paperHeight = chosen.paperHeight;
    properties.landscape = landscape->isChecked();
    return true;
}
