#include "platform/gui/DialogTemplate.h"

#include <QBuffer>
#include <QByteArray>
#include <QUiLoader>
#include <QWidget>
#include <string>

#include "platform/core/IException.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/IWindow.h"

QString controlObjectName(unsigned long id) { return QStringLiteral("id_%1").arg(id); }

QWidget* loadDialogTemplate(unsigned long templateId) {
    const IString path = "dialogs/" + IString::fromInt(static_cast<long long>(templateId)) + ".ui";
    const std::string text = loadResourceFile(path);
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QUiLoader loader;
    QWidget* form = loader.load(&buffer);
    if (!form)
        throw IException(
            "The dialog template " + path + " cannot be read: " + loader.errorString().toStdString(),
            "IAccessError");
    return form;
}

QWidget* findControl(const IWindow* parent, unsigned long id) {
    if (!parent || !parent->widget()) return nullptr;
    return parent->widget()->findChild<QWidget*>(controlObjectName(id));
}

QWidget* requireControlWidget(const IWindow* parent, unsigned long id, const char* kind,
                              bool (*isKind)(QWidget*)) {
    QWidget* control = findControl(parent, id);
    if (!control || !isKind(control))
        throw IException("The window has no control " + IString::fromInt(static_cast<long long>(id)) +
                             " of the kind " + kind + ".",
                         "IInvalidParameter");
    return control;
}
