/*
 * Shows a message box on the user-interface thread and maps the pressed standard button back to a
 * Response. Two switches can answer without a box: after endQuestions every box answers as closing
 * it would, and the test variable supplies answers in turn. The style's low four bits pick the
 * buttons and the next four the icon. The order of the buttons fixes which is the default and
 * which answers Escape and closing.
 */
#include "platform/gui/IMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/ResourceLibrary.h"
#include "platform/core/TestSwitch.h"
#include "platform/core/UiThread.h"
#include "platform/gui/ICurrentApplication.h"
#include "platform/gui/IWindow.h"

namespace {

// Set once, in the user-interface thread, which alone shows boxes.
bool questionsEnded = false;

// The next automatic answer, or unknown when none is due. User-interface thread only.
IMessageBox::Response takeAutomaticAnswer() {
    // The list last read and how many of its answers are used, kept across calls so that each box
    // takes the next answer.
    static std::string list;
    static std::size_t used = 0;
    const char* env = testSwitch("PVO_TEST_MSGBOX_ANSWERS");
    // An unset or empty variable forgets the list, so setting it again later starts from its first
    // answer.
    if (!env || !*env) {
        list.clear();
        used = 0;
        return IMessageBox::unknown;
    }
    // A changed value starts counting again from the first answer.
    if (list != env) {
        list = env;
        used = 0;
    }
    std::vector<unsigned long> answers;
    // The list is parsed anew on each call; the <= lets a trailing empty field count too. For
    // example, "6,2," gives 6, 2 and 0, and the 0 equals unknown, so the third box is shown.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        answers.push_back(std::strtoul(list.substr(start, end - start).c_str(), nullptr, 10));
        start = end + 1;
    }
    if (used >= answers.size()) return IMessageBox::unknown;
    return static_cast<IMessageBox::Response>(answers[used++]);
}

}  // namespace

IMessageBox::Response IMessageBox::show(const IString& text, unsigned long style) {
    Response response = unknown;
    runOnUserInterfaceThread([&] { response = showHere(text, style); });
    return response;
}

IMessageBox::Response IMessageBox::messageBoxShowId(unsigned long resourceId, unsigned long style) {
    return show(loadString(resourceId), style);
}

IMessageBox::Response IMessageBox::showHere(const IString& text, unsigned long style) const {
    if (questionsEnded) {
        // Masked like the button switch below, so an ended box answers what a shown one would
        // answer on closing.
        switch (style & 0x000F) {
            case MB_OKCANCEL:
            case MB_YESNOCANCEL:
                return cancel;
            case MB_YESNO:
                return no;
            default:
                return ok;
        }
    }
    if (const Response answer = takeAutomaticAnswer(); answer != unknown) {
        std::fprintf(stderr, "message box answered %lu: %s\n", static_cast<unsigned long>(answer),
                     text.c_str());
        return answer;
    }
    // The parent is the owner's top-level window, so the box stays above the whole window and not
    // only above the control.
    QWidget* parent = owner_ && owner_->widget() ? owner_->widget()->window() : nullptr;
    QMessageBox box(parent);
    box.setText(QString::fromUtf8(text.c_str()));
    // Untitled, it carries the program's name as the program's windows write it.
    const IString& title = title_.isEmpty() ? ICurrentApplication::current().name() : title_;
    if (!title.isEmpty()) box.setWindowTitle(QString::fromUtf8(title.c_str()));
    // Icon bits that match none of these show no icon.
    switch (style & 0x00F0) {
        case MB_QUERY:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_WARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_INFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        case MB_ERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        default:
            break;
    }
    // Buttons in the box's own order; the first is the default, the last is what closing answers.
    std::vector<std::pair<QMessageBox::StandardButton, Response>> buttons;
    switch (style & 0x000F) {
        case MB_OKCANCEL:
            buttons = {{QMessageBox::Ok, ok}, {QMessageBox::Cancel, cancel}};
            break;
        case MB_YESNO:
            buttons = {{QMessageBox::Yes, yes}, {QMessageBox::No, no}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, yes}, {QMessageBox::No, no}, {QMessageBox::Cancel, cancel}};
            break;
        default:
            buttons = {{QMessageBox::Ok, ok}};
            break;
    }
    QMessageBox::StandardButtons standard;
    for (const auto& b : buttons) standard |= b.first;
    box.setStandardButtons(standard);
    box.setDefaultButton(buttons.front().first);
    box.setEscapeButton(buttons.back().first);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    // When no listed button was clicked, the last button's answer stands, which is also the escape
    // button's.
    for (const auto& [button, response] : buttons)
        if (clicked && clicked == box.button(button)) return response;
    return buttons.back().second;
}

void IMessageBox::endQuestions() {
    questionsEnded = true;
    // Each modal loop ends once control comes back to it; what follows it sees the answer of closing.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isModal()) continue;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }
}

// Clears the flag set by endQuestions; modal windows closed then stay closed.
void IMessageBox::resumeQuestions() { questionsEnded = false; }
