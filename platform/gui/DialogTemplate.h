#pragma once
// Platform side only: dialog templates of the user resource library and the controls inside them.
//
// A template is the Qt Designer file dialogs/<id>.ui of the library. Each control that the program
// reaches carries its id in its object name, "id_<decimal id>" (see resources/dialogs/README).
#include <QString>

#include "platform/core/IString.h"

class IWindow;
class QLineEdit;
class QWidget;

QString controlObjectName(unsigned long id);
// The template's form, without a parent; raises IException when the library lacks the template or it
// cannot be read. Its entry fields hold texts of any length unless the template gives one a maxLength.
QWidget* loadDialogTemplate(unsigned long templateId);
// An entry field's text as the program's bytes (IStringQt.h). What the program puts in is held whole,
// beyond the field's maxLength too, and comes back with the bytes the user did not change.
void setEntryFieldText(QLineEdit* field, const IString& text);
IString entryFieldText(const QLineEdit* field);
// The length, in UTF-16 units, of the text the program last put into the field; 0 before it put any.
qsizetype heldLength(const QLineEdit* field);
// The control with the id inside the window's widget, or nullptr.
QWidget* findControl(const IWindow* parent, unsigned long id);
// As findControl, but raises IException naming the id when the window has no such control, or when it is
// not of the kind T.
template <class T>
T* requireControl(const IWindow* parent, unsigned long id);
QWidget* requireControlWidget(const IWindow* parent, unsigned long id, const char* kind,
                              bool (*isKind)(QWidget*));

template <class T>
T* requireControl(const IWindow* parent, unsigned long id) {
    return static_cast<T*>(requireControlWidget(parent, id, T::staticMetaObject.className(),
                                                [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; }));
}
