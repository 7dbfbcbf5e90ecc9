#pragma once
// Answering the file dialog of Open and Save As as a user does: a name typed into its name field and OK,
// or Cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <string>
#include <utility>

#include "common/ModalDialogs.h"

// What the test does with the next file dialog, and what it saw of it.
struct FileDialogAnswer {
    explicit FileDialogAnswer(std::string name = {}, int adapt = -1) : name(std::move(name)), adapt(adapt) {}

    // A full name for the name field; empty: Cancel.
    std::string name;
    // -1: the check box is left as it is; 0 or 1: cleared or selected before OK.
    int adapt;
    // Seen while the dialog was up.
    QString title;
    bool checkBoxShown = false;
    bool checkBoxSelected = false;
    bool shown = false;
};

// Answers the next modal dialog, which must be a file dialog.
inline void answerFileDialog(FileDialogAnswer& answer) {
    whenModalDialogShows([&answer](QWidget* dialog) {
        answer.shown = true;
        answer.title = dialog->windowTitle();
        auto* files = dialog->findChild<QFileDialog*>();
        auto* check = dialog->findChild<QCheckBox*>(QStringLiteral("id_5901"));
        ASSERT_NE(files, nullptr) << "no file dialog";
        ASSERT_NE(check, nullptr) << "no check box 5901";
        answer.checkBoxShown = check->isVisible();
        answer.checkBoxSelected = check->isChecked();
        if (answer.adapt >= 0) check->setChecked(answer.adapt != 0);
        if (answer.name.empty()) {
            files->reject();
            return;
        }
        auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromStdString(answer.name));
        // QFileDialog's own accept, through QDialog where it is public.
        static_cast<QDialog*>(files)->accept();
    });
}
