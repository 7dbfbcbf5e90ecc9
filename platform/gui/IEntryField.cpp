#include "platform/gui/IEntryField.h"

#include <QLineEdit>

#include "platform/gui/DialogTemplate.h"

IEntryField::IEntryField(unsigned long id, IWindow* parent) : id_(id), parent_(parent) {
    requireControl<QLineEdit>(parent_, id_);
}

IString IEntryField::windowText() const { return entryFieldText(requireControl<QLineEdit>(parent_, id_)); }

IEntryField& IEntryField::windowSetText(const IString& text) {
    setEntryFieldText(requireControl<QLineEdit>(parent_, id_), text);
    return *this;
}

IEntryField& IEntryField::setReadOnly(bool readOnly) {
    requireControl<QLineEdit>(parent_, id_)->setReadOnly(readOnly);
    return *this;
}

bool IEntryField::isReadOnly() const { return requireControl<QLineEdit>(parent_, id_)->isReadOnly(); }
