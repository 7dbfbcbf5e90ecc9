/*
 * Loads dialog templates from the resource library through QUiLoader and finds their controls by
 * object name. Entry fields keep, as dynamic properties, the bytes and UTF-16 length the program
 * last set. entryFieldText hands those bytes to fromQString along with the current text, and
 * setEntryFieldText widens maxLength for long texts.
 */
#include "platform/gui/DialogTemplate.h"

#include <QBuffer>
#include <QByteArray>
#include <QLineEdit>
#include <QUiLoader>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <string>

#include "platform/core/IException.h"
#include "platform/core/IStringQt.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IWindow.h"

namespace {

// What QLineEdit holds unless told otherwise: a limit nobody chose, which would cut a long text.
constexpr int kQtDefaultMaxLength = 32767;
// The bytes an entry field was last given by the program, kept with the field.
constexpr char kShownBytes[] = "pvoShownBytes";
constexpr char kHeldLength[] = "pvoHeldLength";

}  // namespace

// For example, id 42 becomes "id_42", the form that DialogBox.cpp's controlId parses back.
QString controlObjectName(unsigned long id) { return QStringLiteral("id_%1").arg(id); }

QWidget* loadDialogTemplate(unsigned long templateId) {
    // For example, template 7 is read from dialogs/7.ui.
    const IString path = "dialogs/" + IString::fromInt(static_cast<long long>(templateId)) + ".ui";
    const std::string text = loadResourceFile(path);
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    QBuffer buffer(&bytes);
    // The buffer only wraps bytes, which stays alive until the load below has finished.
    buffer.open(QIODevice::ReadOnly);
    QUiLoader loader;
    QWidget* form = loader.load(&buffer);
    if (!form)
        throw IException(
            "The dialog template " + path + " cannot be read: " + loader.errorString().toStdString(),
            "IAccessError");
    // Only fields still at Qt's default lose their limit; a maxLength that the template sets is
    // kept.
    for (QLineEdit* field : form->findChildren<QLineEdit*>())
        if (field->maxLength() == kQtDefaultMaxLength) field->setMaxLength(INT_MAX);
    return form;
}

void setEntryFieldText(QLineEdit* field, const IString& text) {
    const QString shown = toQString(text);
    // The limit is only ever widened, never narrowed, so setText does not cut a program text
    // longer than the field allows.
    if (shown.size() > field->maxLength())
        field->setMaxLength(static_cast<int>(std::min<qsizetype>(shown.size(), INT_MAX)));
    field->setProperty(kShownBytes, QByteArray(text.c_str(), static_cast<qsizetype>(text.length())));
    field->setProperty(kHeldLength, shown.size());
    field->setText(shown);
}

// Before any text is set, the property is unset and value<qsizetype>() gives 0.
qsizetype heldLength(const QLineEdit* field) { return field->property(kHeldLength).value<qsizetype>(); }

IString entryFieldText(const QLineEdit* field) {
    const QByteArray shownBytes = field->property(kShownBytes).toByteArray();
    // Before any text is set, the stored bytes are empty, so fromQString gets an empty IString as
    // its second argument.
    return fromQString(field->text(),
                       IString(shownBytes.constData(), static_cast<std::size_t>(shownBytes.size())));
}

QWidget* findControl(const IWindow* parent, unsigned long id) {
    // A null window, or one without a widget, counts as having no controls.
    if (!parent || !parent->widget()) return nullptr;
    return parent->widget()->findChild<QWidget*>(controlObjectName(id));
}

QWidget* requireControlWidget(const IWindow* parent, unsigned long id, const char* kind,
                              bool (*isKind)(QWidget*)) {
    QWidget* control = findControl(parent, id);
    // An absent control and one of the wrong kind raise the same IInvalidParameter, for example
    // "The window has no control 12 of the kind QLineEdit."
    if (!control || !isKind(control))
        throw IException("The window has no control " + IString::fromInt(static_cast<long long>(id)) +
                             " of the kind " + kind + ".",
                         "IInvalidParameter");
    return control;
}
