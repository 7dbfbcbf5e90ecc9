// The object property dialogs: centring over the owner, OK and Cancel, the checks on OK with their
// messages, the suggestion button, the position buttons and the field helpers.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "DialogRunning.h"
#include "model/BezierCurve.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IStaticText.h"
#include "shell/DashDialog.h"
#include "shell/FieldHelpers.h"
#include "shell/ObjectTextField.h"
#include "shell/TextDialog.h"
#include "shell/TextPositionDashDialog.h"
#include "shell/TextPositionDialog.h"
#include "shell/ValueDialog.h"

namespace {

// Loads resource string `id` and reads it as UTF-8, so it compares equal to the texts that
// MessageBoxWatch and OkOutcome collect from the shown message boxes.
QString text(unsigned long id) { return QString::fromUtf8(loadString(id).c_str()); }

// Integer halves truncate, so a centre can be off by one from a centre found another way; the
// centring test allows for this with EXPECT_NEAR and a tolerance of 1.
IPoint centre(const IRectangle& r) { return IPoint((r.minX() + r.maxX()) / 2, (r.minY() + r.maxY()) / 2); }

// Every curve in these tests is built with the same last argument, 40, so the cases differ only in
// their three points.
BezierCurve curve(IPoint start, IPoint control, IPoint end) { return BezierCurve(start, control, end, 40); }

// `name` only labels failures through SCOPED_TRACE; `make` builds a dialog for an owner, which may
// be null. Only the ValueDialog entry passes the curve on; the others ignore it.
struct DialogKind {
    const char* name;
    std::function<std::unique_ptr<ObjectDialog>(IWindow* owner, const BezierCurve*)> make;
};

// Tests pick entries by index: 0 and 3 are the dash dialogs, 0 to 2 the text dialogs, 4 the value
// dialog. Reordering the entries would silently change which dialogs those tests cover.
const DialogKind kDialogs[] = {
    {"TextPositionDashDialog",
     [](IWindow* o, const BezierCurve*) { return std::make_unique<TextPositionDashDialog>(o); }},
    {"TextDialog", [](IWindow* o, const BezierCurve*) { return std::make_unique<TextDialog>(o); }},
    {"TextPositionDialog",
     [](IWindow* o, const BezierCurve*) { return std::make_unique<TextPositionDialog>(o); }},
    {"DashDialog", [](IWindow* o, const BezierCurve*) { return std::make_unique<DashDialog>(o); }},
    {"ValueDialog", [](IWindow* o, const BezierCurve* c) { return std::make_unique<ValueDialog>(o, c); }},
};

class ObjectDialogTest : public ::testing::Test {
protected:
    // Its control polygon runs 50 from (0,0) to (30,40) and 50 on to (60,0), so its length is 100,
    // the suggestion the suggestion test expects for the same points.
    const BezierCurve flatCurve = curve(IPoint(0, 0), IPoint(30, 40), IPoint(60, 0));
};

// Fields 5251 and 5801 exist only in some dialogs, and findChild returns null where they are
// absent. Each dialog present gets -99, which every check refuses, so Cancel must end the dialog
// without running any check that would show a message.
TEST_F(ObjectDialogTest, CancelEndsEveryDialogWith2WhateverTheFieldsHold) {
    for (const DialogKind& kind : kDialogs) {
        SCOPED_TRACE(kind.name);
        const auto dialog = kind.make(nullptr, &flatCurve);
        MessageBoxWatch watch;
        whenModalDialogShows([](QWidget* d) {
            // Values every check refuses.
            for (unsigned long field : {5251ul, 5801ul})
                if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("id_%1").arg(field)))
                    edit->setText("-99");
            pressButton(d, DID_CANCEL);
        });
        // The result is read twice, once as showModally returns it and once as the frame keeps it,
        // and both must be DID_CANCEL.
        EXPECT_EQ(dialog->showModally(), DID_CANCEL);
        EXPECT_EQ(dialog->frameModalResult(), DID_CANCEL);
        EXPECT_TRUE(watch.texts.empty());
    }
}

// Entries 1 and 2 are TextDialog and TextPositionDialog. An empty text in field 5302 and no
// selected position pass every check, so OK ends them with DID_OK and no message.
TEST_F(ObjectDialogTest, OkEndsTheDialogsWithoutChecksWith1) {
    for (const DialogKind& kind : {kDialogs[1], kDialogs[2]}) {
        SCOPED_TRACE(kind.name);
        const auto dialog = kind.make(nullptr, nullptr);
        // An empty text and no position selected pass.
        const OkOutcome out = runWithOk(*dialog, 5302, "");
        EXPECT_EQ(out.result, DID_OK);
        EXPECT_TRUE(out.messages.empty());
    }
}

// Command 4711 is handled by none of the dialogs. Waiting 20 before reading isVisible gives a
// close that the command might cause time to take effect, so a dialog that wrongly closed would be
// caught.
TEST_F(ObjectDialogTest, AnUnknownCommandDoesNotEndTheDialog) {
    for (const DialogKind& kind : kDialogs) {
        SCOPED_TRACE(kind.name);
        const auto dialog = kind.make(nullptr, &flatCurve);
        bool openAfterCommand = false;
        whenModalDialogShows([&](QWidget* d) {
            dialog->sendEvent(WM_COMMAND, IEventData(4711));
            processEventsFor(20);
            openAfterCommand = d->isVisible();
            pressButton(d, DID_CANCEL);
        });
        EXPECT_EQ(dialog->showModally(), DID_CANCEL);
        EXPECT_TRUE(openAfterCommand);
    }
}

// Whether the base's command takes a command, as the dialogs that hand commands on to it see it.
class CommandProbe : public TextDialog {
public:
    // Built with no owner, so it needs no window around it; a fresh probe is made for each case so
    // that a result left by an earlier case cannot show through.
    CommandProbe() : TextDialog(nullptr) {}
    // The qualified call ObjectDialog::command skips virtual dispatch, so only the base class
    // decides whether the id is taken, as it would for a dialog handing an unknown command on to
    // it.
    bool takes(unsigned long id) {
        ICommandEvent event(IEvent(this, WM_COMMAND, IEventData(id)));
        return ObjectDialog::command(event);
    }
};

// OK and Cancel are taken and set the modal result to their own id; 5802 and 0 are not taken, and
// the result stays 0.
TEST_F(ObjectDialogTest, OnlyOkAndCancelAreTakenAndEndTheDialog) {
    const std::pair<unsigned long, bool> cases[] = {
        {DID_OK, true}, {DID_CANCEL, true}, {5802, false}, {0, false}};
    for (const auto& [id, taken] : cases) {
        CommandProbe probe;
        EXPECT_EQ(probe.takes(id), taken) << id;
        EXPECT_EQ(probe.frameModalResult(), taken ? id : 0) << id;
    }
}

// The field is read like strtol as whole millimetres and stored in tenths: "2.9" gives 20, " 7 mm"
// gives 70, and "abc" and "" read as 0 and pass. Only "51" and "-1" fall outside 0 to 50 and get
// message 4206, with the dialog left open and the text as typed.
TEST_F(ObjectDialogTest, TheDashLengthMustLieBetween0And50Millimetres) {
    struct Case {
        const char* typed;
        bool accepted;
        std::int32_t tenths;
    };
    const Case cases[] = {{"0", true, 0},   {"50", true, 500}, {"51", false, 0},  {"-1", false, 0},
                          {"abc", true, 0}, {"", true, 0},     {"2.9", true, 20}, {" 7 mm", true, 70}};
    for (const DialogKind& kind : {kDialogs[0], kDialogs[3]}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << " \"" << c.typed << '"');
            const auto dialog = kind.make(nullptr, nullptr);
            const OkOutcome out = runWithOk(*dialog, 5251, c.typed);
            if (c.accepted) {
                EXPECT_EQ(out.result, DID_OK);
                EXPECT_TRUE(out.messages.empty());
                // The read goes through a new IEntryField on id 5251 of the dialog after it
                // closed, so it sees what the field held when OK was accepted.
                EXPECT_EQ(fieldTenths(IEntryField(5251, dialog.get())), c.tenths);
            } else {
                EXPECT_EQ(out.result, DID_CANCEL);
                ASSERT_EQ(out.messages.size(), 1u);
                EXPECT_EQ(out.messages[0], text(4206));
                EXPECT_EQ(out.messageOwners[0], dialog->widget());
                EXPECT_TRUE(out.stayedOpen);
                EXPECT_EQ(out.textAfterOk, c.typed);
            }
        }
    }
}

// TextDialog checks against aloneMessage and the others against message. For example,
// "\\circle{7}" is refused only in TextDialog, with 4235, while "{}\\circle{7}" passes in all
// three.
TEST_F(ObjectDialogTest, TheTextDialogsRefuseTextsLatexCannotSetAndKeepTheText) {
    // The message that refuses the text, 0 when it is taken; a text that reads back as a circle is
    // refused only where a text stands alone in its line.
    struct Case {
        const char* typed;
        unsigned long message;
        unsigned long aloneMessage;
    };
    const Case cases[] = {{"}", 4211, 4211},           {"a{b", 4211, 4211},        {"a\\", 4211, 4211},
                          {"50% off", 4211, 4211},     {"#1", 4211, 4211},         {"\\\\% late", 4211, 4211},
                          {"a^^", 4233, 4233},         {"$x$^^", 4233, 4233},      {"b^^?c", 4234, 4234},
                          {"\\circle{7}", 0, 4235},    {"{}\\circle{7}", 0, 0},    {"a{b}c", 0, 0},
                          {"\\{ and \\}", 0, 0},       {"$x^{2}$", 0, 0},          {"50\\% off", 0, 0},
                          {"\\#1", 0, 0},              {"$x_1$ \\& a~b", 0, 0},    {"", 0, 0}};
    for (const DialogKind& kind : {kDialogs[0], kDialogs[1], kDialogs[2]}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << " \"" << c.typed << '"');
            // The choice is made by the entry's name, so renaming the TextDialog entry would make
            // it use the other column.
            const unsigned long message = std::string(kind.name) == "TextDialog" ? c.aloneMessage : c.message;
            const auto dialog = kind.make(nullptr, nullptr);
            const OkOutcome out = runWithOk(*dialog, 5302, c.typed);
            if (message == 0) {
                EXPECT_EQ(out.result, DID_OK);
                EXPECT_TRUE(out.messages.empty());
            } else {
                EXPECT_EQ(out.result, DID_CANCEL);
                ASSERT_EQ(out.messages.size(), 1u);
                EXPECT_EQ(out.messages[0], text(message));
                EXPECT_EQ(out.messageOwners[0], dialog->widget());
                EXPECT_TRUE(out.stayedOpen);
                EXPECT_EQ(out.textAfterOk, c.typed);
            }
        }
    }
}

// The text field's limit refuses a key or paste that would pass it, whole and with a message over the
// dialog; what OK takes is what the field showed.
TEST_F(ObjectDialogTest, TheTextDialogsRefuseTypingPastTheLongestTextWithAMessageAndCutNothing) {
    // One character short of the limit. Typing "bc" lets 'b' fill the field and refuses 'c' with a
    // message. Inserting "de" would pass the limit by one, so the whole insert is refused and the
    // text stays nearlyFull.
    const QString nearlyFull(static_cast<int>(kLongestEditedText) - 1, QLatin1Char('a'));
    for (const DialogKind& kind : {kDialogs[0], kDialogs[1], kDialogs[2]}) {
        SCOPED_TRACE(kind.name);
        const auto dialog = kind.make(nullptr, nullptr);
        MessageBoxWatch watch;
        QString afterTyping, afterPaste;
        whenModalDialogShows([&](QWidget* d) {
            auto* edit = modal_dialogs_detail::control<QLineEdit>(d, 5302);
            edit->setFocus();
            edit->setText(nearlyFull);
            typeInFocus(d, "bc");
            // Waits for the first refusal message, with a timeout of 10000, before reading the
            // text, so the read sees the field after the refused key.
            processEventsUntil([&] { return !watch.texts.empty(); }, 10000);
            afterTyping = edit->text();
            edit->setText(nearlyFull);
            // Moves the cursor to the end without selecting, so the insert adds to the text
            // instead of replacing a selection.
            edit->end(false);
            edit->insert(QStringLiteral("de"));  // as a paste inserts
            // The paste refusal is the second message, so this waits until two have been
            // collected.
            processEventsUntil([&] { return watch.texts.size() >= 2; }, 10000);
            afterPaste = edit->text();
            pressButton(d, DID_OK);
        });
        EXPECT_EQ(dialog->showModally(), DID_OK);
        EXPECT_EQ(afterTyping, nearlyFull + "b");
        EXPECT_EQ(afterPaste, nearlyFull);
        // Exactly two messages: one for the refused key and one for the refused insert. The text
        // and owner are checked on the first.
        ASSERT_EQ(watch.texts.size(), 2u);
        EXPECT_EQ(watch.texts[0], text(kTextTooLongMessage));
        EXPECT_EQ(watch.owners[0], dialog->widget());
    }
}

// `accepted` doubles as the expected value, 0 meaning refused. "12abc" is read like strtol as 12,
// while "abc", "" and "-5" all fall below 1 and get message 4205.
TEST_F(ObjectDialogTest, ThePointCountMustBeAbove0) {
    struct Case {
        const char* typed;
        std::int32_t accepted;  // 0: refused
    };
    const Case cases[] = {{"0", 0}, {"", 0}, {"-5", 0}, {"abc", 0}, {"12abc", 12}, {"1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ValueDialog dialog(nullptr, &flatCurve);
        const OkOutcome out = runWithOk(dialog, 5801, c.typed);
        if (c.accepted) {
            EXPECT_EQ(out.result, DID_OK);
            EXPECT_TRUE(out.messages.empty());
            // Read from the dialog's own value field after it closed, so the value is the one OK
            // accepted.
            EXPECT_EQ(fieldInt(dialog.valueGroup.valueField), c.accepted);
        } else {
            EXPECT_EQ(out.result, DID_CANCEL);
            ASSERT_EQ(out.messages.size(), 1u);
            EXPECT_EQ(out.messages[0], text(4205));
            EXPECT_EQ(out.messageOwners[0], dialog.widget());
            EXPECT_EQ(out.textAfterOk, c.typed);
        }
    }
}

// The suggestion is the length of the control polygon: 50 plus 50 gives "100" for the first curve,
// and a curve whose three points coincide gives "0". Pressing 5802 neither closes the dialog nor
// checks, so the one message in the refused case comes from OK.
TEST_F(ObjectDialogTest, TheSuggestionIsTheControlPolygonsLengthAndIsCheckedOnlyOnOk) {
    struct Case {
        BezierCurve curve;
        QString suggested;
        bool accepted;
    };
    const Case cases[] = {
        {curve(IPoint(0, 0), IPoint(30, 40), IPoint(60, 0)), "100", true},
        {curve(IPoint(5, 5), IPoint(5, 5), IPoint(5, 5)), "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suggested.toStdString());
        ValueDialog dialog(nullptr, &c.curve);
        // The preset 40 differs from both suggestions, which is what lets the wait notice that
        // field 5801 has changed.
        setFieldInt(dialog.valueGroup.valueField, 40);
        QString shown;
        bool openAfterSuggestion = false;
        const OkOutcome out = runWithOk(dialog, 0, "", [&](QWidget* d) {
            pressButton(d, 5802);
            processEventsUntil([&] { return entryText(d, 5801) != "40"; });
            shown = entryText(d, 5801);
            openAfterSuggestion = d->isVisible();
        });
        EXPECT_EQ(shown, c.suggested);
        EXPECT_TRUE(openAfterSuggestion);
        EXPECT_EQ(out.result, c.accepted ? DID_OK : DID_CANCEL);
        EXPECT_EQ(out.messages.size(), c.accepted ? 0u : 1u);
    }
}

// Only the exact lowercase letters select their button. "", "c", upper case and the reversed "lt"
// all select the centre, 5309, and read back as "".
TEST_F(ObjectDialogTest, PositionLettersSelectTheirButtonAndUnknownOnesTheCentre) {
    struct Case {
        const char* letters;
        unsigned long button;
        const char* readBack;
    };
    const Case cases[] = {{"tl", 5301, "tl"}, {"t", 5308, "t"},   {"tr", 5311, "tr"}, {"l", 5304, "l"},
                          {"r", 5312, "r"},   {"bl", 5306, "bl"}, {"b", 5310, "b"},   {"br", 5307, "br"},
                          {"", 5309, ""},     {"c", 5309, ""},    {"TL", 5309, ""},   {"lt", 5309, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        TextPositionDialog dialog(nullptr);
        PositionRadioGroup& group = dialog.positionGroup;
        // Starting from another selection shows that only the group deselects the rest.
        group.topRight.settingButtonSelect();
        group.selectPosition(c.letters);
        const IRadioButton* all[] = {&group.topLeft,    &group.top,    &group.topRight,
                                     &group.left,       &group.centre, &group.right,
                                     &group.bottomLeft, &group.bottom, &group.bottomRight};
        // Exactly one of the nine buttons is selected: the one whose id matches the case.
        for (const IRadioButton* b : all)
            EXPECT_EQ(b->settingButtonIsSelected(), b->id() == c.button) << b->id();
        EXPECT_EQ(group.selectedPosition(), c.readBack);
    }
}

// Reading back "" with no button selected shows that the centre is the reading both before any
// selection and after the only selected button is cleared.
TEST_F(ObjectDialogTest, NoSelectedButtonReadsAsTheCentre) {
    TextPositionDialog dialog(nullptr);
    EXPECT_EQ(dialog.positionGroup.selectedPosition(), "");
    dialog.positionGroup.selectPosition("b");
    dialog.positionGroup.bottom.settingButtonSelect(false);
    EXPECT_EQ(dialog.positionGroup.selectedPosition(), "");
}

// setFieldTenths shows whole millimetres truncated toward zero: 25 shows "2", -15 shows "-1", -5
// shows "0". Reading "2" back as tenths gives 20, so the fraction is lost on the round trip.
TEST_F(ObjectDialogTest, FieldHelpersShowWholeMillimetresAndReadLikeStrtol) {
    TextDialog dialog(nullptr);
    IEntryField& field = dialog.textField.field;
    const std::pair<std::int32_t, const char*> shown[] = {
        {25, "2"}, {-15, "-1"}, {0, "0"}, {-5, "0"}, {500, "50"}};
    for (const auto& [tenths, expected] : shown) {
        setFieldTenths(field, tenths);
        EXPECT_EQ(field.windowText(), expected) << tenths;
    }
    setFieldTenths(field, 25);
    EXPECT_EQ(fieldTenths(field), 20);
    // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit in
    // an int; it must show in full.
    setFieldInt(field, -2147483647 - 1);
    EXPECT_EQ(field.windowText(), "-2147483648");

    struct Case {
        const char* text;
        std::int32_t value;
        std::int32_t tenths;
    };
    // Reading clamps like strtol: too long a number gives INT_MAX or INT_MIN. Tenths saturate too:
    // 214748365 times 10 is 2147483650, past INT_MAX 2147483647, so fieldTenths gives INT_MAX.
    const Case cases[] = {
        {"42abc", 42, 420},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"  12 mm", 12, 120},
        {"2.5", 2, 20},
        {"+7", 7, 70},
        {"-3", -3, -30},
        {"99999999999", INT_MAX, INT_MAX},
        {"-99999999999", INT_MIN, INT_MIN},
        {"214748365", 214748365, INT_MAX},
    };
    for (const Case& c : cases) {
        setFieldText(field, c.text);
        // setFieldText shows the text exactly as given, so the parsed values are checked against
        // unaltered input.
        EXPECT_EQ(field.windowText(), c.text);
        EXPECT_EQ(fieldInt(field), c.value) << c.text;
        EXPECT_EQ(fieldTenths(field), c.tenths) << c.text;
    }
}

TEST_F(ObjectDialogTest, TheTextFieldHoldsAnyText) {
    TextDialog dialog(nullptr);
    // Each length, up to 70000, reads back with the same length after setFieldText.
    for (const std::size_t length : {std::size_t{256}, std::size_t{300}, std::size_t{70000}}) {
        setFieldText(dialog.textField.field, IString(std::string(length, 'a')));
        EXPECT_EQ(dialog.textField.field.windowText().length(), length);
    }
}

TEST_F(ObjectDialogTest, TheDialogIsCentredOverTheWindowOfItsOwnerAndStaysOnTheDesktop) {
    // The child lies inside mainFrame. A dialog owned by the child must still centre over
    // mainFrame's frame rectangle, which each case moves.
    IFrameWindow mainFrame(5000);
    IStaticText child(5005, &mainFrame, &mainFrame, IRectangle(10, 20, 410, 320));
    struct Case {
        const char* name;
        IRectangle frame;
        IWindow* owner;
    };
    const Case cases[] = {
        {"main frame", IRectangle(100, 100, 700, 500), &mainFrame},
        // The tools' dialogs belong to the canvas, a child window: they go over its main window.
        {"child window", IRectangle(150, 120, 750, 520), &child},
    };
    // The expected size is that of a frame built from resource 5350, so the dialog keeps its
    // template's size when it is placed.
    const ISize size = IFrameWindow(IResourceId(5350), nullptr).windowSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainFrame.frameMoveSizeTo(c.frame);
        TextDialog dialog(c.owner);
        const IRectangle placed = dialog.windowRect();
        EXPECT_EQ(dialog.windowSize(), size);
        EXPECT_NEAR(centre(placed).x(), centre(c.frame).x(), 1);
        EXPECT_NEAR(centre(placed).y(), centre(c.frame).y(), 1);
        // Constructing the dialog places it but does not show it.
        EXPECT_FALSE(dialog.widget()->isVisible());
    }
    // A frame this small at the origin would put the corner of a larger centred dialog below 0;
    // the dialog is held at 0,0 instead.
    mainFrame.frameMoveSizeTo(IRectangle(0, 0, 60, 40));
    TextDialog offEdge(&mainFrame);
    EXPECT_EQ(offEdge.windowRect().minX(), 0);
    EXPECT_EQ(offEdge.windowRect().minY(), 0);
}

}  // namespace
