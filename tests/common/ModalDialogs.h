#pragma once
// Answering the program's modal dialogs in widget tests. A dialog's controls are found by their ids,
// which the templates carry in the controls' object names as "id_<id>" (resources/dialogs/README).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/EventLoop.h"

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

inline bool isControlVisible(QWidget* dialog, unsigned long id) {
    auto* control = modal_dialogs_detail::control<QWidget>(dialog, id);
    return control && control->isVisibleTo(dialog);
}

// The texts of a list box's entries, in their order.
inline QStringList listItems(QWidget* dialog, unsigned long id) {
    QStringList items;
    if (auto* list = modal_dialogs_detail::control<QListWidget>(dialog, id))
        for (int row = 0; row < list->count(); ++row) items << list->item(row)->text();
    return items;
}

// The first selected row of a list box; -1 when none is selected.
inline int selectedListRow(QWidget* dialog, unsigned long id) {
    auto* list = modal_dialogs_detail::control<QListWidget>(dialog, id);
    for (int row = 0; list && row < list->count(); ++row)
        if (list->item(row)->isSelected()) return row;
    return -1;
}

// Selects the row as a click on it does (and makes it the current row).
inline void selectListRow(QWidget* dialog, unsigned long id, int row) {
    auto* list = modal_dialogs_detail::control<QListWidget>(dialog, id);
    if (list && row >= 0 && row < list->count()) list->setCurrentRow(row);
}

// A double click on the row, as the mouse delivers it: press, release, double-click press, release.
inline void doubleClickListRow(QWidget* dialog, unsigned long id, int row) {
    auto* list = modal_dialogs_detail::control<QListWidget>(dialog, id);
    if (!list || row < 0 || row >= list->count()) return;
    list->scrollToItem(list->item(row));
    const QPointF at = list->visualItemRect(list->item(row)).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    const QEvent::Type steps[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
    for (const QEvent::Type type : steps) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
}

// The key as the control with the keyboard focus receives it.
inline void pressKeyIn(QWidget* dialog, unsigned long id, Qt::Key key) {
    if (auto* control = modal_dialogs_detail::control<QWidget>(dialog, id)) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(control, &release);
    }
}

// The control of the dialog that has the keyboard focus, once the dialog has given it one (up to 10
// seconds); nullptr, with a failure, when none comes.
inline QWidget* focusedControl(QWidget* dialog) {
    const auto inDialog = [dialog] {
        QWidget* focus = QApplication::focusWidget();
        return focus && dialog && dialog->isAncestorOf(focus) ? focus : nullptr;
    };
    if (!processEventsUntil([&] { return inDialog() != nullptr; }, 10000))
        ADD_FAILURE() << "the dialog gave no control the keyboard focus";
    return inDialog();
}

// Keys as the user presses them, delivered to whichever control of the dialog has the keyboard focus.
inline void pressKeyInFocus(QWidget* dialog, Qt::Key key) {
    if (QWidget* target = focusedControl(dialog)) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
}

inline void typeInFocus(QWidget* dialog, const QString& text) {
    QWidget* target = focusedControl(dialog);
    for (int i = 0; target && i < text.size(); ++i) {
        const QString typed(text[i]);
        const QChar upper = text[i].toUpper();
        const int key = upper.unicode() < 0x80 ? int{upper.unicode()} : int{Qt::Key_unknown};
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QApplication::sendEvent(target, &release);
    }
}
