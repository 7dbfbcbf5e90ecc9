// Template controls switched on and off: read-only entry fields and enabled or disabled labels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include "GuiTestSupport.h"
#include "platform/core/IException.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/IEntryField.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IStaticText.h"

namespace {

// Types one character into the template's entry field, as a key press reaches it.
void typeInto(IWindow& dialog, unsigned long id, char c) {
    QWidget* field = findControl(&dialog, id);
    ASSERT_NE(field, nullptr);
    // The field inserts the event's text, so the key code can stay Qt::Key_unknown.
    const QString text(QChar::fromLatin1(c));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
}

class TemplateControlStateTest : public GuiTest {};

// Traced: "12" plus '7' gives "127"; while read-only, '8' is dropped but windowSetText("5") still
// replaces the text; once writable again, '9' gives "59".
TEST_F(TemplateControlStateTest, AReadOnlyFieldShowsItsTextRefusesTypingAndTakesTheProgramsText) {
    IFrameWindow dialog(IResourceId(5350), nullptr);
    IEntryField field(5302, &dialog);
    field.windowSetText("12");
    EXPECT_FALSE(field.isReadOnly());
    typeInto(dialog, 5302, '7');
    EXPECT_EQ(field.windowText(), "127");

    field.setReadOnly(true);
    EXPECT_TRUE(field.isReadOnly());
    EXPECT_EQ(field.windowText(), "127");
    typeInto(dialog, 5302, '8');
    EXPECT_EQ(field.windowText(), "127");
    field.windowSetText("5");
    EXPECT_EQ(field.windowText(), "5");

    field.setReadOnly(false);
    EXPECT_FALSE(field.isReadOnly());
    typeInto(dialog, 5302, '9');
    EXPECT_EQ(field.windowText(), "59");
}

TEST_F(TemplateControlStateTest, ATemplateLabelIsEnabledAndDisabledAndKeepsItsText) {
    IFrameWindow dialog(IResourceId(5100), nullptr);
    auto* shown = qobject_cast<QLabel*>(findControl(&dialog, 5109));
    ASSERT_NE(shown, nullptr);
    // The text is read before any wrapper exists, so the final check shows that enabling,
    // disabling and the wrapper left the label's text unchanged.
    const QString text = shown->text();
    IStaticText label(5109, &dialog);
    // true, false, true covers both changes, and after each one the wrapper and the Qt widget must
    // agree.
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        label.enable(on);
        EXPECT_EQ(label.isEnabled(), on);
        EXPECT_EQ(shown->isEnabled(), on);
    }
    label.disable();
    EXPECT_FALSE(label.isEnabled());
    EXPECT_FALSE(shown->isEnabled());
    EXPECT_EQ(shown->text(), text);
}

// The label itself is enabled, yet isEnabled reports false while the dialog is disabled and true
// again once the dialog is enabled.
TEST_F(TemplateControlStateTest, AnEnabledLabelCountsAsDisabledWhileItsDialogIs) {
    IFrameWindow dialog(IResourceId(5100), nullptr);
    IStaticText label(5110, &dialog);
    label.enable();
    dialog.disable();
    EXPECT_FALSE(dialog.isEnabled());
    EXPECT_FALSE(label.isEnabled());
    dialog.enable();
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(label.isEnabled());
}

// 4242 gives no control and 5105 gives an entry field, and each makes the constructor throw.
TEST_F(TemplateControlStateTest, TheLabelWrapperNeedsALabelAndLeavesItInTheDialog) {
    IFrameWindow dialog(IResourceId(5100), nullptr);
    EXPECT_THROW(IStaticText(4242, &dialog), IException);
    // An entry field is no label.
    EXPECT_THROW(IStaticText(5105, &dialog), IException);
    { IStaticText gone(5109, &dialog); }
    // The wrapper was destroyed at the end of the block above, yet the QLabel is still found in
    // the dialog.
    EXPECT_NE(qobject_cast<QLabel*>(findControl(&dialog, 5109)), nullptr);
}

}  // namespace
