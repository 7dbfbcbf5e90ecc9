#include "platform/gui/IRadioButton.h"

#include <QRadioButton>

#include "platform/gui/DialogTemplate.h"

IRadioButton::IRadioButton(unsigned long id, IWindow* parent) : id_(id), parent_(parent) {
    requireControl<QRadioButton>(parent_, id_);
}

bool IRadioButton::settingButtonIsSelected() const {
    return requireControl<QRadioButton>(parent_, id_)->isChecked();
}

IRadioButton& IRadioButton::settingButtonSelect(bool select) {
    QRadioButton* button = requireControl<QRadioButton>(parent_, id_);
    if (select || !button->autoExclusive()) {
        button->setChecked(select);
    } else {
        // Qt keeps the checked button of an exclusive group checked; the program may clear it.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    return *this;
}
