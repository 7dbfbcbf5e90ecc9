#pragma once
// Running the object property dialogs in tests: every message box that comes up is noted and answered
// with OK, and OK is pressed with a text in one of the dialog's fields.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <vector>

#include "common/EventLoop.h"
#include "common/ModalDialogs.h"
#include "platform/gui/IFrameWindow.h"

// Notes each message box that comes up while it lives, with the window it stands over, and presses OK.
class MessageBoxWatch {
public:
    MessageBoxWatch() {
        unsetenv("PVO_TEST_MSGBOX_ANSWERS");
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            texts.push_back(box->text());
            owners.push_back(box->parentWidget());
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        });
        timer_.start();
    }

    std::vector<QString> texts;
    std::vector<QWidget*> owners;

private:
    QTimer timer_;
};

struct OkOutcome {
    unsigned long result = 0;
    std::vector<QString> messages;
    std::vector<QWidget*> messageOwners;
    // When OK left the dialog open: what the field held afterwards (the dialog was then cancelled).
    bool stayedOpen = false;
    QString textAfterOk;
};

// Runs the dialog modally; `prepare` acts on the shown dialog first, then `text` goes into the field (field
// 0: none) and OK is pressed.
inline OkOutcome runWithOk(IFrameWindow& dialog, unsigned long field, const QString& text,
                           const std::function<void(QWidget*)>& prepare = {}) {
    OkOutcome out;
    MessageBoxWatch watch;
    whenModalDialogShows([&](QWidget* d) {
        if (prepare) prepare(d);
        if (field) setEntryText(d, field, text);
        pressButton(d, DID_OK);
        processEventsUntil([&] { return !d->isVisible() || !watch.texts.empty(); }, 10000);
        if (d->isVisible()) {
            out.stayedOpen = true;
            if (field) out.textAfterOk = entryText(d, field);
            pressButton(d, DID_CANCEL);
        }
    });
    out.result = dialog.showModally();
    out.messages = watch.texts;
    out.messageOwners = watch.owners;
    return out;
}
