// Selection notifications of template controls: which clicks reach a select handler, and in what order
// handlers see them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IControlEvent.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IRadioButton.h"
#include "platform/gui/SelectHandler.h"

namespace {

// Notes the ids it is told of, and whether the button was already selected then.
class SelectRecorder : public SelectHandler {
public:
    // dialog_ is where handleSelect looks up the notified control by id, and takes_ is what
    // handleSelect returns, so a recorder built with false passes each notification on to handlers
    // attached before it.
    explicit SelectRecorder(IWindow* dialog, bool takes = true) : dialog_(dialog), takes_(takes) {}
    // ids and selectedThen grow together: entry i of each describes the same notification.
    std::vector<unsigned long> ids;
    std::vector<bool> selectedThen;

protected:
    // Reads the button's checked state inside the notification rather than after click returns, so
    // selectedThen shows whether the state had already changed when the handler ran.
    bool handleSelect(IControlEvent& event) override {
        ids.push_back(event.controlId());
        // qobject_cast gives nullptr when no control has the id or the control is not a button,
        // and such a notification is recorded as not selected.
        auto* button = qobject_cast<QAbstractButton*>(findControl(dialog_, event.controlId()));
        selectedThen.push_back(button && button->isChecked());
        return takes_;
    }

private:
    IWindow* dialog_;
    bool takes_;
};

// Presses and releases the template control with this id. A missing control fails the test and
// streams the id into the message, but ASSERT_NE returns only from this helper, so the caller goes
// on.
void click(IWindow& dialog, unsigned long id) {
    auto* button = qobject_cast<QAbstractButton*>(findControl(&dialog, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

class SelectHandlerTest : public GuiTest {};

// No events are processed between a click and the checks, so each notification must arrive inside
// button->click().
TEST_F(SelectHandlerTest, ClicksOnRadioButtonsAndCheckBoxesArriveWithTheirIdsAtOnce) {
    IFrameWindow sizes(IResourceId(5100), nullptr);
    SelectRecorder recorder(&sizes);
    recorder.handleEventsFor(&sizes);
    // A click on the selected button is a click too.
    for (unsigned long id : {5103ul, 5104ul, 5108ul, 5104ul}) click(sizes, id);
    EXPECT_EQ(recorder.ids, (std::vector<unsigned long>{5103, 5104, 5108, 5104}));
    // All true: every radio button was already checked when its notification came, including 5104
    // clicked while it was already selected.
    EXPECT_EQ(recorder.selectedThen, (std::vector<bool>{true, true, true, true}));

    IFrameWindow raster(IResourceId(5500), nullptr);
    SelectRecorder boxes(&raster);
    boxes.handleEventsFor(&raster);
    click(raster, 5501);
    click(raster, 5501);
    EXPECT_EQ(boxes.ids, (std::vector<unsigned long>{5501, 5501}));
    // The box is checked by the first click and unchecked by the second, so the second
    // notification sees false.
    EXPECT_EQ(boxes.selectedThen, (std::vector<bool>{true, false}));
}

// commandNoter returns false, so it only watches WM_COMMAND and lets it go on.
TEST_F(SelectHandlerTest, ProgramSelectionsAndPushButtonsNotifyNobody) {
    IFrameWindow dialog(IResourceId(5100), nullptr);
    SelectRecorder recorder(&dialog);
    recorder.handleEventsFor(&dialog);
    std::vector<unsigned long> commands;
    FunctionHandler commandNoter([&](IEvent& e) {
        if (e.eventId() == WM_COMMAND) commands.push_back(ICommandEvent(e).commandId());
        return false;
    });
    commandNoter.handleEventsFor(&dialog);
    IRadioButton(5102, &dialog).settingButtonSelect();
    IRadioButton(5107, &dialog).settingButtonSelect();
    click(dialog, DID_CANCEL);
    // Waits by processing events because nothing here proves the command arrives inside click().
    ASSERT_TRUE(processEventsUntil([&] { return !commands.empty(); }));
    // The cancel push button produced a command and nothing else, and neither it nor the two
    // program selections reached the select handler.
    EXPECT_EQ(commands, std::vector<unsigned long>{DID_CANCEL});
    EXPECT_TRUE(recorder.ids.empty());
}

TEST_F(SelectHandlerTest, TheKeyboardMovingThroughAGroupNotifiesTheButtonItSelects) {
    IFrameWindow dialog(IResourceId(5100), nullptr);
    SelectRecorder recorder(&dialog);
    recorder.handleEventsFor(&dialog);
    IRadioButton a4(5102, &dialog), a5(5103, &dialog);
    a4.settingButtonSelect();
    // The dialog is shown so that the button can take keyboard focus.
    showOnScreen(dialog.widget());
    QWidget* start = findControl(&dialog, 5102);
    start->setFocus();
    // setFocus on a window that has just been shown can take effect later, so the test waits
    // before it sends the key.
    ASSERT_TRUE(processEventsUntil([&] { return start->hasFocus(); }));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(start, &down);
    EXPECT_TRUE(a5.settingButtonIsSelected());
    // Only the newly selected 5103 is reported, and not 5102, which loses the selection.
    EXPECT_EQ(recorder.ids, std::vector<unsigned long>{5103});
}

TEST_F(SelectHandlerTest, NewestHandlerFirstADeclinedNotificationGoesOnAndNoneIsDoubled) {
    struct Case {
        bool newestTakes;
        std::vector<unsigned long> olderSees;
    };
    // With newestTakes true the older recorder sees nothing; with false it sees the one click on
    // 5104 once.
    const Case cases[] = {{true, {}}, {false, {5104}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newestTakes);
        IFrameWindow dialog(IResourceId(5100), nullptr);
        SelectRecorder older(&dialog), newest(&dialog, c.newestTakes);
        older.handleEventsFor(&dialog);
        // newest is attached after older, so it is asked first.
        newest.handleEventsFor(&dialog);
        click(dialog, 5104);
        EXPECT_EQ(newest.ids, std::vector<unsigned long>{5104});
        EXPECT_EQ(older.ids, c.olderSees);
    }
}

TEST_F(SelectHandlerTest, ADetachedHandlerHearsNothingMore) {
    IFrameWindow dialog(IResourceId(5100), nullptr);
    SelectRecorder recorder(&dialog);
    recorder.handleEventsFor(&dialog);
    click(dialog, 5101);
    recorder.stopHandlingEventsFor(&dialog);
    click(dialog, 5102);
    // The click on 5102 after stopHandlingEventsFor leaves no entry.
    EXPECT_EQ(recorder.ids, std::vector<unsigned long>{5101});
}

}  // namespace
