// Editing boxes, text boxes, texts, framed texts and Bezier curves in their dialogs: what the dialog
// shows, what OK stores, and that Cancel changes nothing.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <sstream>

#include "DialogRunning.h"
#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/FramedText.h"
#include "model/PropertyEditor.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "platform/core/ResourceLibrary.h"
#include "shell/DialogPropertyEditor.h"
#include "shell/ObjectTextField.h"

namespace {

std::string texOf(const PictureObject& object) {
    std::ostringstream out;
    object.writeTeX(out, IPoint(0, 0));
    return out.str();
}

class PropertyEditingTest : public ::testing::Test {
protected:
    void SetUp() override { installPropertyEditor(&editor_); }
    void TearDown() override { installPropertyEditor(nullptr); }

    // Runs the next dialog: notes what it shows (field ids to read), lets `change` act on it, then presses
    // the button.
    void answerNextDialog(std::vector<unsigned long> fields, std::function<void(QWidget*)> change,
                          unsigned long button) {
        shown.clear();
        whenModalDialogShows([this, fields, change, button](QWidget* d) {
            for (unsigned long id : fields) shown.push_back(entryText(d, id));
            dialogOwner = d->parentWidget();
            if (change) change(d);
            pressButton(d, button);
        });
    }

    IFrameWindow owner{5000};
    std::vector<QString> shown;
    QWidget* dialogOwner = nullptr;

private:
    DialogPropertyEditor editor_;
};

TEST_F(PropertyEditingTest, ABoxShowsWholeMillimetresAndStoresThemInTenths) {
    BoxObject box(IPoint(0, 0), 200, 100, 25);
    answerNextDialog({5251}, nullptr, DID_OK);
    EXPECT_TRUE(box.editProperties(&owner));
    EXPECT_EQ(shown, std::vector<QString>{"2"});
    EXPECT_EQ(box.dashLength(), 20);
    EXPECT_EQ(dialogOwner, owner.widget());

    answerNextDialog(
        {}, [](QWidget* d) { setEntryText(d, 5251, "7"); }, DID_OK);
    EXPECT_TRUE(box.editProperties(&owner));
    EXPECT_EQ(box.dashLength(), 70);
}

TEST_F(PropertyEditingTest, ATextBoxStoresTextPositionAndDashLength) {
    TextBoxObject textBox(IPoint(0, 0), 200, 100, 30, "label", "br");
    answerNextDialog(
        {5302, 5251},
        [](QWidget* d) {
            EXPECT_TRUE(isRadioSelected(d, 5307));
            setEntryText(d, 5302, "new label");
            pressButton(d, 5308);
            setEntryText(d, 5251, "0");
        },
        DID_OK);
    EXPECT_TRUE(textBox.editProperties(&owner));
    EXPECT_EQ(shown, (std::vector<QString>{"label", "3"}));
    EXPECT_EQ(textBox.label().text(), "new label");
    EXPECT_EQ(textBox.label().position(), "t");
    EXPECT_EQ(textBox.dashLength(), 0);
}

TEST_F(PropertyEditingTest, ATextBoxWithUnknownPositionLettersShowsAndStoresTheCentre) {
    TextBoxObject textBox(IPoint(0, 0), 200, 100, 0, "label", "xy");
    bool centreShown = false;
    answerNextDialog(
        {}, [&](QWidget* d) { centreShown = isRadioSelected(d, 5309); }, DID_OK);
    EXPECT_TRUE(textBox.editProperties(&owner));
    EXPECT_TRUE(centreShown);
    EXPECT_EQ(textBox.label().position(), "");
    EXPECT_EQ(textBox.label().text(), "label");
}

TEST_F(PropertyEditingTest, TextsAndFramedTextsStoreTheirTextEvenUnchanged) {
    TextObject plain(IPoint(10, 10), "plain");
    FramedText framed(IPoint(10, 10), "framed");
    for (TextObject* text : std::initializer_list<TextObject*>{&plain, &framed}) {
        const IString before = text->label().text();
        answerNextDialog({5302}, nullptr, DID_OK);
        EXPECT_TRUE(text->editProperties(&owner));
        EXPECT_EQ(shown, std::vector<QString>{QString::fromUtf8(before.c_str())});
        EXPECT_EQ(text->label().text(), before);

        answerNextDialog(
            {}, [](QWidget* d) { setEntryText(d, 5302, "changed"); }, DID_OK);
        EXPECT_TRUE(text->editProperties(&owner));
        EXPECT_EQ(text->label().text(), "changed");
    }
}

// A text read from a file stays as it was, even one LaTeX cannot set; Edit object takes it back only
// once it can.
TEST_F(PropertyEditingTest, EditObjectRefusesATextLatexCannotSetAsTheNewObjectDialogsDo) {
    // Each refused text with the message that says why: braces, % or #; an end that joins with the
    // writer's closing brace; a character TeX refuses in every document; a text that reads back as a
    // circle.
    TextObject plain(IPoint(10, 10), "");
    FramedText framed(IPoint(10, 10), "");
    TextBoxObject textBox(IPoint(0, 0), 200, 100, 0, "", "tl");
    const struct {
        PictureObject* object;
        const char* text;
        unsigned long message;
    } cases[] = {
        {&plain, "50% off", 4211},   {&framed, "#1", 4211},        {&textBox, "50% off", 4211},
        {&plain, "a^^", 4233},       {&framed, "x\\^^", 4233},    {&textBox, "$x$^^", 4233},
        {&plain, "b^^?c", 4234},     {&textBox, "^^@", 4234},      {&plain, "\\circle{7}", 4235},
        {&framed, "\\framebox(100,50){}", 4235},
    };
    for (const auto& c : cases) {
        const std::string before = texOf(*c.object);
        SCOPED_TRACE(before + c.text);
        MessageBoxWatch watch;
        bool stayedOpen = false;
        whenModalDialogShows([&](QWidget* d) {
            setEntryText(d, 5302, QString::fromUtf8(c.text));
            pressButton(d, DID_OK);
            processEventsUntil([&] { return !d->isVisible() || !watch.texts.empty(); }, 10000);
            stayedOpen = d->isVisible();
            if (stayedOpen) pressButton(d, DID_CANCEL);
        });
        EXPECT_FALSE(c.object->editProperties(&owner));
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(watch.texts.size(), 1u);
        EXPECT_EQ(watch.texts[0], QString::fromUtf8(loadString(c.message).c_str()));
        EXPECT_EQ(texOf(*c.object), before);
    }
    PictureObject* const objects[] = {&plain, &framed, &textBox};
    for (PictureObject* object : objects) {
        answerNextDialog(
            {}, [](QWidget* d) { setEntryText(d, 5302, "50\\% off, \\#1 {}\\circle{7}^^ "); }, DID_OK);
        EXPECT_TRUE(object->editProperties(&owner));
        EXPECT_NE(texOf(*object).find("{50\\% off, \\#1 {}\\circle{7}^^ }"), std::string::npos)
            << texOf(*object);
    }
}

// OK on a text nobody touched gives the object its text back unchanged, however long (the reader keeps
// every line) and in whatever encoding an older picture wrote it.
TEST_F(PropertyEditingTest, AnUntouchedOkKeepsLongAndLatin1TextsByteForByte) {
    const std::string latin1 =
        "Stra\xdf"
        "e \xe4";
    const QString latin1Shown = QString::fromUtf8(
        "Stra\xc3\x9f"
        "e \xc3\xa4");
    std::string long303;
    while (long303.size() < 303) long303 += "word$x^2$ ";
    long303.resize(303);
    TextObject longText(IPoint(10, 10), long303);
    FramedText longFramed(IPoint(10, 10), long303);
    TextBoxObject longBox(IPoint(0, 0), 200, 100, 0, std::string(280, 'b'), "tl");
    TextObject latin1Text(IPoint(10, 10), latin1);
    TextBoxObject latin1Box(IPoint(0, 0), 200, 100, 20, latin1, "r");
    PictureObject* const objects[] = {&longText, &longFramed, &longBox, &latin1Text, &latin1Box};
    for (PictureObject* object : objects) {
        const std::string before = texOf(*object);
        SCOPED_TRACE(before);
        answerNextDialog({5302}, nullptr, DID_OK);
        EXPECT_TRUE(object->editProperties(&owner));
        EXPECT_EQ(texOf(*object), before);
    }
    EXPECT_EQ(longText.label().text().length(), 303u);
    // Shown readably, not as replacement characters.
    answerNextDialog({5302}, nullptr, DID_OK);
    EXPECT_TRUE(latin1Text.editProperties(&owner));
    EXPECT_EQ(shown, std::vector<QString>{latin1Shown});
}

// A text longer than the dialogs take stays as it is: Edit object says so instead of opening a dialog
// that would cut it.
TEST_F(PropertyEditingTest, ATextLongerThanTheFieldTakesIsRefusedWithAMessageAndKeptWhole) {
    const std::string tooLong(kLongestEditedText + 1, 'a');
    TextObject text(IPoint(10, 10), tooLong);
    FramedText framed(IPoint(10, 10), tooLong);
    TextBoxObject textBox(IPoint(0, 0), 200, 100, 20, tooLong, "r");
    for (PictureObject* object : std::initializer_list<PictureObject*>{&text, &framed, &textBox}) {
        const std::string before = texOf(*object);
        QString message;
        QWidget* messageOwner = nullptr;
        whenModalDialogShows([&](QWidget* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d)) {
                message = box->text();
                messageOwner = box->parentWidget();
                box->button(QMessageBox::Ok)->click();
            } else {
                ADD_FAILURE() << "the text's dialog opened";
                pressButton(d, DID_CANCEL);
            }
        });
        EXPECT_FALSE(object->editProperties(&owner));
        EXPECT_EQ(message, QString::fromUtf8(loadString(kTextTooLongMessage).c_str()));
        EXPECT_EQ(messageOwner, owner.widget());
        EXPECT_EQ(texOf(*object), before);
    }
    // The longest it takes opens as usual.
    TextObject longest(IPoint(10, 10), std::string(kLongestEditedText, 'a'));
    answerNextDialog({}, nullptr, DID_OK);
    EXPECT_TRUE(longest.editProperties(&owner));
    EXPECT_EQ(longest.label().text().length(), kLongestEditedText);
}

// What the user types goes in as UTF-8; the part of a Latin-1 text they left keeps its bytes.
TEST_F(PropertyEditingTest, AnEditedLatin1TextKeepsTheBytesTheUserDidNotTouch) {
    TextObject text(IPoint(10, 10),
                    "Stra\xdf"
                    "e \xe4");
    TextBoxObject textBox(IPoint(0, 0), 200, 100, 20,
                          "Stra\xdf"
                          "e \xe4",
                          "r");
    for (PictureObject* object : std::initializer_list<PictureObject*>{&text, &textBox}) {
        answerNextDialog(
            {},
            [](QWidget* d) {
                pressKeyInFocus(d, Qt::Key_End);
                pressKeyInFocus(d, Qt::Key_Backspace);
                typeInFocus(d, QString::fromUtf8("\xc3\xb6!"));
            },
            DID_OK);
        EXPECT_TRUE(object->editProperties(&owner));
    }
    EXPECT_EQ(text.label().text().str(),
              "Stra\xdf"
              "e \xc3\xb6!");
    EXPECT_EQ(textBox.label().text().str(),
              "Stra\xdf"
              "e \xc3\xb6!");
}

// Each dialog opens with its first field's text selected: what the user types replaces it.
TEST_F(PropertyEditingTest, TypingIntoAJustOpenedDialogReplacesTheValueItShows) {
    BoxObject box(IPoint(0, 0), 200, 100, 25);
    answerNextDialog(
        {5251}, [](QWidget* d) { typeInFocus(d, "5"); }, DID_OK);
    EXPECT_TRUE(box.editProperties(&owner));
    EXPECT_EQ(shown, std::vector<QString>{"2"});
    EXPECT_EQ(box.dashLength(), 50);
    EXPECT_NE(texOf(box).find("\\dashbox{50}"), std::string::npos) << texOf(box);

    TextObject text(IPoint(10, 10), "old");
    answerNextDialog(
        {}, [](QWidget* d) { typeInFocus(d, "new"); }, DID_OK);
    EXPECT_TRUE(text.editProperties(&owner));
    EXPECT_EQ(text.label().text(), "new");

    BezierCurve curve(IPoint(0, 0), IPoint(30, 40), IPoint(60, 0), 40);
    answerNextDialog(
        {}, [](QWidget* d) { typeInFocus(d, "7"); }, DID_OK);
    EXPECT_TRUE(curve.editProperties(&owner));
    EXPECT_EQ(curve.pointCount(), 7);
}

TEST_F(PropertyEditingTest, ABezierCurveKeepsItsPointsAndIsWrittenWithTheNewCount) {
    BezierCurve curve(IPoint(0, 0), IPoint(30, 40), IPoint(60, 0), 40);
    answerNextDialog(
        {5801}, [](QWidget* d) { setEntryText(d, 5801, "7"); }, DID_OK);
    EXPECT_TRUE(curve.editProperties(&owner));
    EXPECT_EQ(shown, std::vector<QString>{"40"});
    EXPECT_EQ(curve.pointCount(), 7);
    EXPECT_EQ(curve.firstPoint(), IPoint(0, 0));
    EXPECT_EQ(curve.controlPoint(), IPoint(30, 40));
    EXPECT_EQ(curve.secondPoint(), IPoint(60, 0));
    EXPECT_NE(texOf(curve).find("\\bezier{7}"), std::string::npos) << texOf(curve);
}

// A curve LaTeX cannot set either way round (only a file holds one) is refused with a message and no
// dialog: no point count makes it set, and it stays as it was read.
TEST_F(PropertyEditingTest, ABezierCurveOutOfLatexReachIsRefusedWithAMessage) {
    BezierCurve far(IPoint(0, 0), IPoint(0, 28792), IPoint(0, -1), 40);
    const std::string before = texOf(far);
    MessageBoxWatch watch;
    // A value dialog, should one show, is cancelled; the message box is the watch's.
    bool dialogShown = false;
    QTimer cancelDialog;
    cancelDialog.setInterval(5);
    QObject::connect(&cancelDialog, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || qobject_cast<QMessageBox*>(modal)) return;
        dialogShown = true;
        pressButton(modal, DID_CANCEL);
    });
    cancelDialog.start();
    EXPECT_FALSE(far.editProperties(&owner));
    cancelDialog.stop();
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(watch.texts.size(), 1u);
    EXPECT_EQ(watch.texts[0], QString::fromUtf8(loadString(4236).c_str()));
    EXPECT_EQ(texOf(far), before);
    EXPECT_EQ(before, "\\bezier{40}(0,0)(0,28792)(0,-1)\n");
}

TEST_F(PropertyEditingTest, CancelLeavesEveryKindAsItWas) {
    BoxObject box(IPoint(0, 0), 200, 100, 25);
    TextBoxObject textBox(IPoint(0, 0), 200, 100, 30, "label", "br");
    TextObject text(IPoint(10, 10), "plain");
    FramedText framed(IPoint(10, 10), "framed");
    BezierCurve curve(IPoint(0, 0), IPoint(30, 40), IPoint(60, 0), 40);
    PictureObject* const objects[] = {&box, &textBox, &text, &framed, &curve};
    for (PictureObject* object : objects) {
        const std::string before = texOf(*object);
        SCOPED_TRACE(before);
        answerNextDialog(
            {},
            [](QWidget* d) {
                // Everything the dialog has, changed, and the suggestion pressed.
                for (unsigned long id : {5302ul, 5251ul, 5801ul})
                    if (d->findChild<QWidget*>(QStringLiteral("id_%1").arg(id))) setEntryText(d, id, "9");
                if (d->findChild<QWidget*>(QStringLiteral("id_5301"))) pressButton(d, 5301);
                if (d->findChild<QWidget*>(QStringLiteral("id_5802"))) pressButton(d, 5802);
            },
            DID_CANCEL);
        EXPECT_FALSE(object->editProperties(&owner));
        EXPECT_EQ(texOf(*object), before);
    }
    EXPECT_EQ(box.dashLength(), 25);
    EXPECT_EQ(textBox.label().position(), "br");
    EXPECT_EQ(curve.pointCount(), 40);
}

}  // namespace
