/*
 * Each call looks the check box up by id again rather than keeping a pointer to the control.
 */
#include "platform/gui/ICheckBox.h"

#include <QCheckBox>

#include "platform/gui/DialogTemplate.h"

// The lookup here raises at once when the id is missing.
ICheckBox::ICheckBox(unsigned long id, IWindow* parent) : id_(id), parent_(parent) {
    requireControl<QCheckBox>(parent_, id_);
}

bool ICheckBox::isSelected() const { return requireControl<QCheckBox>(parent_, id_)->isChecked(); }

ICheckBox& ICheckBox::select(bool selected) {
    requireControl<QCheckBox>(parent_, id_)->setChecked(selected);
    return *this;
}

ICheckBox& ICheckBox::show(bool visible) {
    requireControl<QCheckBox>(parent_, id_)->setVisible(visible);
    return *this;
}
