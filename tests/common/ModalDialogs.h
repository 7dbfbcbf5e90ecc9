#pragma once
// Answering the program's modal dialogs in widget tests. A dialog's controls are found by their ids,
// which the templates carry in the controls' object names as "id_<id>" (resources/dialogs/README).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace modal_dialogs_detail {

inline QString controlName(unsigned long id) { return QStringLiteral("id_%1").arg(id); }

template <class T>
T* control(QWidget* dialog, unsigned long id) {
    T* found = dialog ? dialog->findChild<T*>(controlName(id)) : nullptr;
    if (!found)
        ADD_FAILURE() << "the dialog has no control " << id << " of the kind "
                      << T::staticMetaObject.className();
    return found;
}

}  // namespace modal_dialogs_detail

// Runs action on the next modal dialog once it is shown (polls from the event loop). The next one is a
// visible modal window other than the one that was active when this was called; a dialog that does not
// come within 10 seconds fails the test.
inline void whenModalDialogShows(std::function<void(QWidget* dialog)> action) {
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* poll = new QTimer(qApp);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, before, waited, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before.data() && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            action(modal);
        } else if (waited->elapsed() > 10000) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no modal dialog showed";
        }
    });
    poll->start();
}

inline void setEntryText(QWidget* dialog, unsigned long id, const QString& text) {
    if (auto* field = modal_dialogs_detail::control<QLineEdit>(dialog, id)) field->setText(text);
}

inline QString entryText(QWidget* dialog, unsigned long id) {
    auto* field = modal_dialogs_detail::control<QLineEdit>(dialog, id);
    return field ? field->text() : QString();
}

inline bool isRadioSelected(QWidget* dialog, unsigned long id) {
    auto* button = modal_dialogs_detail::control<QRadioButton>(dialog, id);
    return button && button->isChecked();
}

// 1 OK, 2 Cancel, or any other push button of the dialog by its id.
inline void pressButton(QWidget* dialog, unsigned long id) {
    if (auto* button = modal_dialogs_detail::control<QAbstractButton>(dialog, id)) button->click();
}

inline void setCheckBox(QWidget* dialog, unsigned long id, bool selected) {
    if (auto* box = modal_dialogs_detail::control<QCheckBox>(dialog, id)) box->setChecked(selected);
}

inline bool isCheckBoxSelected(QWidget* dialog, unsigned long id) {
    auto* box = modal_dialogs_detail::control<QCheckBox>(dialog, id);
    return box && box->isChecked();
}

// The tab texts of a notebook, in the order of its pages.
inline QStringList notebookTabs(QWidget* dialog, unsigned long id) {
    QStringList tabs;
    if (auto* notebook = modal_dialogs_detail::control<QTabWidget>(dialog, id))
        for (int i = 0; i < notebook->count(); ++i) tabs << notebook->tabText(i);
    return tabs;
}

// The notebook page (0 first) that holds the control with the id; -1 when none does.
inline int notebookPageOf(QWidget* dialog, unsigned long notebookId, unsigned long controlId) {
    auto* notebook = modal_dialogs_detail::control<QTabWidget>(dialog, notebookId);
    for (int i = 0; notebook && i < notebook->count(); ++i)
        if (notebook->widget(i)->findChild<QWidget*>(modal_dialogs_detail::controlName(controlId))) return i;
    return -1;
}
