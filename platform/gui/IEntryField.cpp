#include "platform/gui/IEntryField.h"

#include <QLineEdit>
#include <algorithm>
#include <climits>

#include "platform/gui/DialogTemplate.h"

IEntryField::IEntryField(unsigned long id, IWindow* parent) : id_(id), parent_(parent) {
    requireControl<QLineEdit>(parent_, id_);
}

IString IEntryField::windowText() const {
    return IString(requireControl<QLineEdit>(parent_, id_)->text().toStdString());
}

IEntryField& IEntryField::windowSetText(const IString& text) {
    requireControl<QLineEdit>(parent_, id_)->setText(QString::fromUtf8(text.c_str()));
    return *this;
}

IEntryField& IEntryField::setLimit(unsigned long characters) {
    requireControl<QLineEdit>(parent_, id_)
        ->setMaxLength(static_cast<int>(std::min<unsigned long>(characters, INT_MAX)));
    return *this;
}

IEntryField& IEntryField::setReadOnly(bool readOnly) {
    requireControl<QLineEdit>(parent_, id_)->setReadOnly(readOnly);
    return *this;
}

bool IEntryField::isReadOnly() const { return requireControl<QLineEdit>(parent_, id_)->isReadOnly(); }
