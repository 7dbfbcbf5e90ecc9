// The text prompter the shell installs for the tools: the text dialog and the text-position dialog,
// opened empty and centred, answering what was typed on OK and nothing on Cancel.
#include <gtest/gtest.h>

#include "DialogRunning.h"
#include "platform/gui/ICanvas.h"
#include "shell/DialogTextPrompter.h"

namespace {

// Control ids the dialog helpers look up: the text field, and the top-left and centre position
// buttons.
constexpr unsigned long kTextField = 5302;
constexpr unsigned long kTopLeft = 5301;
constexpr unsigned long kCentre = 5309;

class DialogTextPrompterTest : public ::testing::Test {
protected:
    ICanvas owner{5001, nullptr, nullptr, IRectangle(0, 0, 300, 200)};
    DialogTextPrompter prompter;
    // These are set inside the callback while the dialog is up and checked only after the prompter
    // returns.
    bool fieldWasEmpty = false;
    bool centreSelected = false;
};

TEST_F(DialogTextPrompterTest, TextDialogStartsEmptyAndAnswersOnOkOnly) {
    whenModalDialogShows([this](QWidget* dialog) {
        fieldWasEmpty = entryText(dialog, kTextField).isEmpty();
        setEntryText(dialog, kTextField, "Hello");
        pressButton(dialog, DID_OK);
    });
    // askText runs the dialog modally, and the callback queued above acts on it once it shows.
    const std::optional<IString> typed = prompter.askText(&owner);
    EXPECT_TRUE(fieldWasEmpty);
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(*typed, "Hello");

    // Text is typed but Cancel is pressed, so no answer may come back.
    whenModalDialogShows([](QWidget* dialog) {
        setEntryText(dialog, kTextField, "ignored");
        pressButton(dialog, DID_CANCEL);
    });
    EXPECT_FALSE(prompter.askText(&owner).has_value());
}

// A long text typed key by key is taken whole: the field has no limit that would drop keys unseen.
TEST_F(DialogTextPrompterTest, ALongTypedTextIsTakenWhole) {
    QString typedText;
    // Appends numbered words ("word 0 word 1 ...") until there are at least 300 characters, then
    // cuts the text to exactly 300.
    for (int i = 0; typedText.size() < 300; ++i) typedText += QStringLiteral("word %1 ").arg(i);
    typedText.truncate(300);
    whenModalDialogShows([&](QWidget* dialog) {
        typeInFocus(dialog, typedText);
        pressButton(dialog, DID_OK);
    });
    const std::optional<IString> text = prompter.askText(&owner);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, IString(typedText.toStdString()));

    // The same 300 characters go into the text-position dialog, whose field must keep them whole
    // as well.
    whenModalDialogShows([&](QWidget* dialog) {
        typeInFocus(dialog, typedText);
        pressButton(dialog, DID_OK);
    });
    const std::optional<PositionedText> boxText = prompter.askTextAndPosition(&owner);
    ASSERT_TRUE(boxText.has_value());
    EXPECT_EQ(boxText->text(), IString(typedText.toStdString()));
}

TEST_F(DialogTextPrompterTest, TextPositionDialogStartsCentredAndAnswersTheLetters) {
    whenModalDialogShows([this](QWidget* dialog) {
        fieldWasEmpty = entryText(dialog, kTextField).isEmpty();
        // This is read before any button is pressed, so it shows the position the dialog opens
        // with.
        centreSelected = isRadioSelected(dialog, kCentre);
        setEntryText(dialog, kTextField, "B");
        // Picking top-left replaces the preset centre, so the answered position is "tl".
        pressButton(dialog, kTopLeft);
        pressButton(dialog, DID_OK);
    });
    const std::optional<PositionedText> typed = prompter.askTextAndPosition(&owner);
    EXPECT_TRUE(fieldWasEmpty);
    EXPECT_TRUE(centreSelected);
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->text(), "B");
    EXPECT_EQ(typed->position(), "tl");

    whenModalDialogShows([](QWidget* dialog) {
        // Choosing a position and then cancelling still answers nothing.
        pressButton(dialog, kTopLeft);
        pressButton(dialog, DID_CANCEL);
    });
    EXPECT_FALSE(prompter.askTextAndPosition(&owner).has_value());
}

}  // namespace
