#include "platform/gui/IEntryField.h"

#include <QLineEdit>
#include <QTimer>
#include <QValidator>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/core/IStringQt.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/IControlEvent.h"
#include "platform/gui/IWindow.h"

namespace {

// Refuses an edit that would make the field's text longer than the limit, or than the text the program
// last put in, whichever is longer: the line edit then keeps its text as it was, where its maxLength
// would cut a paste. Each refusal burst is told to the field's window once.
class LengthLimit : public QValidator {
public:
    LengthLimit(QLineEdit* field, IWindow* window, unsigned long id) : QValidator(field), field_(field) {
        connect(field, &QLineEdit::inputRejected, this, [this, window, id] {
            if (noticePending_) return;
            noticePending_ = true;
            // Later, outside the line edit's own handling of the key, which a message box must not nest in.
            QTimer::singleShot(0, this, [this, window, id] {
                window->sendEvent(WM_CONTROL, IEventData(static_cast<std::uint16_t>(id),
                                                         static_cast<std::uint16_t>(EN_OVERFLOW)));
                noticePending_ = false;
            });
        });
    }

    qsizetype limit = 0;

    State validate(QString& text, int&) const override {
        return text.size() <= std::max(limit, heldLength(field_)) ? Acceptable : Invalid;
    }

private:
    QLineEdit* field_;
    bool noticePending_ = false;
};

}  // namespace

IEntryField::IEntryField(unsigned long id, IWindow* parent) : id_(id), parent_(parent) {
    requireControl<QLineEdit>(parent_, id_);
}

IString IEntryField::windowText() const { return entryFieldText(requireControl<QLineEdit>(parent_, id_)); }

IEntryField& IEntryField::windowSetText(const IString& text) {
    setEntryFieldText(requireControl<QLineEdit>(parent_, id_), text);
    return *this;
}

IEntryField& IEntryField::setLimit(unsigned long characters) {
    auto* field = requireControl<QLineEdit>(parent_, id_);
    auto* limit = dynamic_cast<LengthLimit*>(const_cast<QValidator*>(field->validator()));
    if (!limit) {
        limit = new LengthLimit(field, parent_, id_);
        field->setValidator(limit);
    }
    limit->limit = static_cast<qsizetype>(std::min<unsigned long>(characters, INT_MAX));
    return *this;
}

bool IEntryField::fitsLimit(const IString& text) const {
    const auto* limit =
        dynamic_cast<const LengthLimit*>(requireControl<QLineEdit>(parent_, id_)->validator());
    return !limit || toQString(text).size() <= limit->limit;
}

IEntryField& IEntryField::setReadOnly(bool readOnly) {
    requireControl<QLineEdit>(parent_, id_)->setReadOnly(readOnly);
    return *this;
}

bool IEntryField::isReadOnly() const { return requireControl<QLineEdit>(parent_, id_)->isReadOnly(); }
