// Frames built from dialog templates: controls wrapped by id, push buttons and the Enter and Escape keys
// sending commands to the frame, radio buttons grouped by the template.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "common/ModalDialogs.h"
#include "platform/core/IException.h"
#include "platform/gui/DialogBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IEntryField.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IPushButton.h"
#include "platform/gui/IRadioButton.h"

namespace {

class DialogTemplateTest : public GuiTest {
protected:
    // Notes the ids of the commands that reach the frame.
    void noteCommands(IFrameWindow& frame) { handler_.handleEventsFor(&frame); }
    std::vector<unsigned long> commands;

private:
    FunctionHandler handler_{[this](IEvent& e) {
        if (e.eventId() != WM_COMMAND) return false;
        commands.push_back(ICommandEvent(e).commandId());
        return true;
    }};
};

TEST_F(DialogTemplateTest, EntryFieldsAreFoundByIdAndKeepTheirText) {
    IFrameWindow dialog(IResourceId(5250), nullptr);
    IEntryField text(5302, &dialog), dash(5251, &dialog);
    text.windowSetText(
        "Gr\xc3\xbc\xc3\x9f"
        "e $x^2$");
    dash.windowSetText("12");
    EXPECT_EQ(text.windowText(),
              "Gr\xc3\xbc\xc3\x9f"
              "e $x^2$");
    EXPECT_EQ(dash.windowText(), "12");
    EXPECT_EQ(text.id(), 5302u);
}

TEST_F(DialogTemplateTest, EntryFieldsHoldTextsOfAnyLengthSetOrPasted) {
    IFrameWindow dialog(IResourceId(5350), nullptr);
    IEntryField field(5302, &dialog);
    auto* edit = qobject_cast<QLineEdit*>(findControl(&dialog, 5302));
    // Beyond 255 and beyond what a line edit holds unless told otherwise.
    for (const std::size_t length : {std::size_t{300}, std::size_t{40000}}) {
        SCOPED_TRACE(length);
        field.windowSetText(IString(std::string(length, 'x')));
        EXPECT_EQ(field.windowText().length(), length);
        edit->clear();
        edit->insert(QString(static_cast<qsizetype>(length), QLatin1Char('y')));  // as a paste inserts
        EXPECT_EQ(field.windowText(), IString(std::string(length, 'y')));
    }
    // A template's own maxLength limits what is typed; a text the program puts in is held whole.
    IFrameWindow printer(IResourceId(22000), nullptr);
    IEntryField fileName(22003, &printer);
    const std::string longName = "/tmp/" + std::string(400, 'n');
    fileName.windowSetText(IString(longName));
    EXPECT_EQ(fileName.windowText().str(), longName);
}

// A limit refuses whatever would pass it whole, never cutting, and tells the field's window once per
// burst of refused keys; a text the program puts in is held whole and may be shortened.
TEST_F(DialogTemplateTest, ALimitRefusesLongerInputWholeAndTellsTheWindow) {
    IFrameWindow dialog(IResourceId(5350), nullptr);
    IEntryField field(5302, &dialog);
    field.setLimit(10);
    std::vector<std::pair<unsigned long, unsigned long>> notices;
    FunctionHandler noteOverflow([&](IEvent& e) {
        if (e.eventId() != WM_CONTROL) return false;
        notices.emplace_back(e.parameter1().number1(), e.parameter1().number2());
        return true;
    });
    noteOverflow.handleEventsFor(&dialog);
    auto* edit = qobject_cast<QLineEdit*>(findControl(&dialog, 5302));
    const auto type = [edit](const QString& keys) {
        for (const QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    };
    field.windowSetText("12345678");
    edit->end(false);
    type("abcd");
    EXPECT_EQ(field.windowText(), "12345678ab");
    ASSERT_TRUE(processEventsUntil([&] { return !notices.empty(); }));
    processEventsFor(20);
    EXPECT_EQ(notices, (std::vector<std::pair<unsigned long, unsigned long>>{{5302, EN_OVERFLOW}}));

    field.windowSetText("12345678");
    edit->end(false);
    edit->insert(QStringLiteral("xyz"));  // as a paste inserts
    EXPECT_EQ(field.windowText(), "12345678");
    EXPECT_TRUE(processEventsUntil([&] { return notices.size() == 2; }));

    const IString held("0123456789ABCDE");
    field.windowSetText(held);
    EXPECT_EQ(field.windowText(), held);
    EXPECT_FALSE(field.fitsLimit(held));
    EXPECT_TRUE(field.fitsLimit("0123456789"));
    edit->end(false);
    edit->backspace();
    EXPECT_EQ(field.windowText(), "0123456789ABCD");
}

// Older pictures hold Latin-1. Their texts show readably and come back byte for byte, through the
// program's entry fields as through a dialog procedure's calls.
TEST_F(DialogTemplateTest, TextsThatAreNotUtf8ShowAsLatin1AndComeBackUnchangedUnlessEdited) {
    const std::string latin1 =
        "Stra\xdf"
        "e \xe4";
    const QString shown = QString::fromUtf8(
        "Stra\xc3\x9f"
        "e \xc3\xa4");
    IFrameWindow dialog(IResourceId(5250), nullptr);
    IEntryField field(5302, &dialog);
    auto* edit = qobject_cast<QLineEdit*>(findControl(&dialog, 5302));
    field.windowSetText(IString(latin1));
    EXPECT_EQ(edit->text(), shown);
    EXPECT_EQ(field.windowText().str(), latin1);
    edit->end(false);
    edit->insert(QStringLiteral("!"));
    EXPECT_EQ(field.windowText().str(), latin1 + "!");

    ASSERT_TRUE(WinSetDlgItemText(&dialog, 5302, latin1.c_str()));
    EXPECT_EQ(edit->text(), shown);
    char buffer[64];
    EXPECT_EQ(WinQueryDlgItemText(&dialog, 5302, sizeof buffer, buffer), static_cast<LONG>(latin1.size()));
    EXPECT_EQ(std::string(buffer), latin1);
}

// A field that opens with a text has it all selected, so typing replaces it, as in desktop dialogs.
TEST_F(DialogTemplateTest, TypingIntoADialogJustOpenedReplacesTheTextOfItsFocusedField) {
    IFrameWindow dialog(IResourceId(5800), nullptr);
    IEntryField value(5801, &dialog);
    value.windowSetText("12");
    FunctionHandler dismiss([&](IEvent& e) {
        if (e.eventId() != WM_COMMAND) return false;
        dialog.frameDismiss(ICommandEvent(e).commandId());
        return true;
    });
    dismiss.handleEventsFor(&dialog);
    QWidget* focused = nullptr;
    whenModalDialogShows([&](QWidget* d) {
        focused = focusedControl(d);
        typeInFocus(d, "7");
        pressKeyInFocus(d, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.showModally(), DID_OK);
    EXPECT_EQ(focused, findControl(&dialog, 5801));
    EXPECT_EQ(value.windowText(), "7");
}

TEST_F(DialogTemplateTest, AMissingTemplateOrControlRaises) {
    EXPECT_THROW(IFrameWindow(IResourceId(4999), nullptr), IException);
    IFrameWindow dialog(IResourceId(5800), nullptr);
    EXPECT_THROW(IEntryField(5302, &dialog), IException);
    // A control of another kind under the id is no entry field.
    EXPECT_THROW(IEntryField(5802, &dialog), IException);
    EXPECT_THROW(IRadioButton(5801, &dialog), IException);
    EXPECT_NO_THROW(IPushButton(5802, &dialog));
}

TEST_F(DialogTemplateTest, TheFrameTakesTheTemplatesTitleAndSizeAndIsHidden) {
    IFrameWindow dialog(IResourceId(5350), nullptr);
    QWidget* w = dialog.widget();
    EXPECT_EQ(w->windowTitle(), "Text");
    EXPECT_FALSE(w->isVisible());
    const QSize wanted = w->sizeHint();
    EXPECT_EQ(dialog.windowSize(), ISize(wanted.width(), wanted.height()));
    // Compact, nothing like the two thirds of the desktop a main frame starts with.
    EXPECT_LT(dialog.windowSize().width(), 800);
}

TEST_F(DialogTemplateTest, PushButtonsSendTheirIdsToTheFrame) {
    IFrameWindow dialog(IResourceId(5800), nullptr);
    noteCommands(dialog);
    for (unsigned long id : {5802ul, 1ul, 2ul}) qobject_cast<QPushButton*>(findControl(&dialog, id))->click();
    ASSERT_TRUE(processEventsUntil([&] { return commands.size() == 3; }));
    EXPECT_EQ(commands, (std::vector<unsigned long>{5802, 1, 2}));
}

TEST_F(DialogTemplateTest, EnterPressesOkOrTheFocusedButtonAndEscapeCancel) {
    struct Case {
        unsigned long focus;
        int key;
        unsigned long command;
    };
    const Case cases[] = {
        {5801, Qt::Key_Return, DID_OK}, {5801, Qt::Key_Enter, DID_OK},   {5801, Qt::Key_Escape, DID_CANCEL},
        {5802, Qt::Key_Return, 5802},   {2, Qt::Key_Return, DID_CANCEL}, {5802, Qt::Key_Escape, DID_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "focus " << c.focus << " key " << c.key);
        IFrameWindow dialog(IResourceId(5800), nullptr);
        commands.clear();
        noteCommands(dialog);
        QWidget* target = findControl(&dialog, c.focus);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        ASSERT_TRUE(processEventsUntil([&] { return !commands.empty(); }));
        processEventsFor(20);
        EXPECT_EQ(commands, std::vector<unsigned long>{c.command});
    }
}

TEST_F(DialogTemplateTest, SelectingARadioButtonDeselectsTheOthersOfItsGroup) {
    IFrameWindow dialog(IResourceId(5300), nullptr);
    IRadioButton topLeft(5301, &dialog), centre(5309, &dialog), bottomRight(5307, &dialog);
    EXPECT_FALSE(topLeft.settingButtonIsSelected());
    EXPECT_FALSE(centre.settingButtonIsSelected());
    topLeft.settingButtonSelect();
    centre.settingButtonSelect(true);
    EXPECT_FALSE(topLeft.settingButtonIsSelected());
    EXPECT_TRUE(centre.settingButtonIsSelected());
    // The selected button of the group can be deselected, leaving none selected.
    centre.settingButtonSelect(false);
    EXPECT_FALSE(centre.settingButtonIsSelected());
    EXPECT_FALSE(bottomRight.settingButtonIsSelected());
    bottomRight.settingButtonSelect();
    EXPECT_TRUE(bottomRight.settingButtonIsSelected());
}

TEST_F(DialogTemplateTest, ADismissingHandlerEndsTheModalRunWithItsResult) {
    IFrameWindow dialog(IResourceId(5350), nullptr);
    FunctionHandler okEnds([&](IEvent& e) {
        if (e.eventId() != WM_COMMAND || ICommandEvent(e).commandId() != DID_OK) return false;
        dialog.frameDismiss(DID_OK);
        return true;
    });
    okEnds.handleEventsFor(&dialog);
    QTimer::singleShot(0, [&] { qobject_cast<QPushButton*>(findControl(&dialog, DID_OK))->click(); });
    EXPECT_EQ(dialog.showModally(), DID_OK);
    EXPECT_FALSE(dialog.widget()->isVisible());
}

}  // namespace
