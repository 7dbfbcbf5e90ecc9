// The main frame's menu bar from resource 5000: every command id with its text and shortcut, commands
// reaching the frame's handlers newest first, check marks moved only by the program, and the menu text
// format's errors.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/core/IException.h"
#include "platform/gui/CommandHandler.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IFrameHandler.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IMenuBar.h"
#include "platform/gui/MenuResource.h"

namespace {

// The menuBar flag is what gives the frame its menu: a frame built from resource 5000 without
// these styles has no menu at all, as AFrameWithoutTheMenuBarStyleHasNoMenu checks.
const IFrameWindow::Style kMainStyle = IFrameWindow::defaultStyle() | IFrameWindow::titleBar |
                                       IFrameWindow::systemMenu | IFrameWindow::sizingBorder |
                                       IFrameWindow::minimizeButton | IFrameWindow::maximizeButton |
                                       IFrameWindow::menuBar;

class FrameMenuTest : public GuiTest {
protected:
    // Each test gets a new frame built from resource 5000, so check marks, disabled items and
    // destroyed menus never carry over from one test to the next.
    void SetUp() override { frame_ = std::make_unique<IFrameWindow>(5000, kMainStyle); }
    std::unique_ptr<IFrameWindow> frame_;
};

TEST_F(FrameMenuTest, EveryCommandOfTheMenuIsThereWithItsShortcut) {
    // The usual shortcuts where the command has one.
    const std::map<unsigned long, std::string> shortcuts = {
        {6003, "Ctrl+S"}, {6004, ""},       {6005, "Ctrl+P"}, {6006, ""}, {6007, ""},    {6008, "Ctrl+Q"},
        {6009, "Ctrl+N"}, {6010, "Ctrl+O"}, {6108, "Ctrl+A"}, {6111, ""}, {6201, ""},    {6202, ""},
        {6203, ""},       {6204, ""},       {6205, ""},       {6206, ""}, {7005, "Del"},
    };
    // Each id is looked up on its own. An empty expected string means the item must exist without
    // a shortcut, because an empty QKeySequence gives an empty PortableText string. Every listed
    // item must also start unchecked.
    for (const auto& [id, keys] : shortcuts) {
        const QAction* item = frame_->menuItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_FALSE(item->text().isEmpty()) << id;
        EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText).toStdString(), keys) << id;
        EXPECT_FALSE(item->isChecked()) << id;
    }
    // Every drop-down menu and every item has a mnemonic, unique within its menu.
    const QList<QAction*> menus = frame_->mainWindowWidget()->menuBar()->actions();
    // The bar has four drop-down menus, so adding or removing a top-level menu means changing this
    // count.
    EXPECT_EQ(menus.size(), 4);
    for (const QAction* menuAction : menus) {
        // The titles of the drop-down menus are only checked for an '&'. Only the items inside
        // each menu are checked for unique letters.
        EXPECT_TRUE(menuAction->text().contains('&')) << menuAction->text().toStdString();
        std::set<QChar> letters;
        for (const QAction* item : menuAction->menu()->actions()) {
            // Separators have no text, so they are skipped before looking for the '&'.
            if (item->isSeparator()) continue;
            const QString text = item->text();
            const qsizetype amp = text.indexOf('&');
            ASSERT_GE(amp, 0) << text.toStdString();
            // The letter after the first '&' is lowercased before it goes into the set, so "&New"
            // and "&next" count as the same mnemonic. A false second means the letter was already
            // used in this menu.
            EXPECT_TRUE(letters.insert(text.at(amp + 1).toLower()).second) << text.toStdString();
        }
    }
}

TEST_F(FrameMenuTest, ChoosingAnItemPostsItsCommandToTheFrameHandlersNewestFirst) {
    std::vector<std::string> log;
    // Makes a handler that ignores everything but WM_COMMAND. It logs "name:id", with the id taken
    // from the low half of parameter 1, and returns consume to stop the command or pass it on.
    auto logger = [&log](const char* name, bool consume) {
        return std::make_unique<FunctionHandler>([&log, name, consume](IEvent& e) {
            if (e.eventId() != WM_COMMAND) return false;
            log.push_back(std::string(name) + ":" + std::to_string(e.parameter1().number1()));
            return consume;
        });
    };
    // "first" consumes the command and "second" passes it on. That is why the expected log has
    // both entries: if "second" consumed it, "first" would never log.
    auto first = logger("first", true);
    auto second = logger("second", false);
    first->handleEventsFor(frame_.get());
    second->handleEventsFor(frame_.get());

    // trigger() returns before any handler runs, because the menu posts the command instead of
    // sending it.
    frame_->menuItem(6203)->trigger();
    EXPECT_TRUE(log.empty());  // posted: it comes after the menu's own processing
    // This waits for both entries. The extra 20 ms that follow let any duplicate delivery turn up,
    // so the exact comparison below would catch it.
    ASSERT_TRUE(processEventsUntil([&] { return log.size() >= 2; }));
    processEventsFor(20);
    EXPECT_EQ(log, (std::vector<std::string>{"second:6203", "first:6203"}));
}

// A frame's own handlers as a program's main window attaches them: the command handler first, then the
// frame handler, which therefore sees a command first.
class Recorder : public CommandHandler, public IFrameHandler {
public:
    std::vector<std::string> log;
    unsigned long handledByFrame = 0;

protected:
    // This handler always consumes the command, so the frame never acts on a command that reaches
    // it here.
    bool command(ICommandEvent& e) override {
        log.push_back("command " + std::to_string(e.commandId()));
        return true;
    }
    bool systemCommand(ICommandEvent& e) override {
        log.push_back("systemCommand " + std::to_string(e.commandId()));
        return true;
    }
    // The frame handler consumes only the id in handledByFrame and passes every other id on to the
    // command handler.
    bool frameCommand(ICommandEvent& e) override {
        log.push_back("frameCommand " + std::to_string(e.commandId()));
        return e.commandId() == handledByFrame;
    }
};

TEST_F(FrameMenuTest, TheFrameHandlerSeesCommandsBeforeTheCommandHandler) {
    Recorder r;
    // The command handler is attached first and the frame handler second, so the frame handler is
    // the newest and sees each command first.
    r.CommandHandler::handleEventsFor(frame_.get());
    r.IFrameHandler::handleEventsFor(frame_.get());
    // 6010 is taken by the frame handler, so the expected log has "frameCommand 6010" and no
    // "command 6010". 6009 is passed on and appears under both handlers.
    r.handledByFrame = 6010;

    frame_->menuItem(6010)->trigger();
    frame_->menuItem(6009)->trigger();
    // Three entries stand for the two posted triggers: frameCommand 6010, frameCommand 6009 and
    // command 6009.
    ASSERT_TRUE(processEventsUntil([&] { return r.log.size() >= 3; }));
    // Sent commands arrive at once, with the id in the low half of parameter 1 only.
    frame_->sendEvent(WM_COMMAND, IEventData(std::uint16_t(7005), std::uint16_t(3)));
    // The expected log has only systemCommand for WM_SYSCOMMAND, and no frameCommand entry.
    frame_->sendEvent(WM_SYSCOMMAND, IEventData(SC_MAXIMIZE));
    EXPECT_EQ(r.log, (std::vector<std::string>{"frameCommand 6010", "frameCommand 6009", "command 6009",
                                               "frameCommand 7005", "command 7005",
                                               "systemCommand " + std::to_string(SC_MAXIMIZE)}));
    // Recorder::systemCommand returns true, so the frame's default maximize never happens.
    EXPECT_FALSE(frame_->isMaximized());  // the command handler took it
}

TEST_F(FrameMenuTest, CheckMarksAreMovedByTheProgramOnly) {
    IMenuBar menu(frame_.get());
    // If this were left on, destroying menu at the end of the test would also destroy the frame's
    // menu, as the next test shows.
    menu.setAutoDestroyWindow(false);
    const unsigned long zoomItems[] = {6201, 6202, 6203};
    // Lists the checked zoom items in the order of zoomItems. For example, if only 6202 is checked
    // it returns {6202}.
    auto marked = [&] {
        std::vector<unsigned long> ids;
        for (unsigned long id : zoomItems)
            if (menu.isItemChecked(id)) ids.push_back(id);
        return ids;
    };
    menu.checkItem(6203, true);
    EXPECT_EQ(marked(), std::vector<unsigned long>{6203});
    // The test clears 6203 itself before checking 6202, so it does not depend on whether checking
    // one item clears the others.
    menu.checkItem(6203, false);
    menu.checkItem(6202, true);
    EXPECT_EQ(marked(), std::vector<unsigned long>{6202});
    // Choosing an item, checked or not, changes no mark by itself.
    frame_->menuItem(6202)->trigger();
    frame_->menuItem(6201)->trigger();
    EXPECT_EQ(marked(), std::vector<unsigned long>{6202});
    // Ids the menu lacks change nothing.
    menu.checkItem(4242, true);
    EXPECT_FALSE(menu.isItemChecked(4242));
    menu.disableItem(6205);
    EXPECT_FALSE(menu.isItemEnabled(6205));
    // Disabling 6205 must leave its neighbour 6204 enabled.
    EXPECT_TRUE(menu.isItemEnabled(6204));
    // Lets the commands posted by the two triggers arrive while the frame still exists.
    processEventsFor(20);
}

TEST_F(FrameMenuTest, AMenuBarObjectLeavesTheMenuOnlyWhenSetNotToDestroyIt) {
    {
        IMenuBar kept(frame_.get());
        kept.setAutoDestroyWindow(false);
    }
    EXPECT_NE(frame_->menuItem(6008), nullptr);
    { IMenuBar destroying(frame_.get()); }
    EXPECT_EQ(frame_->menuItem(6008), nullptr);
    // The item lookup is already null, but the menu widget is checked only after events have been
    // processed.
    processEventsFor(20);
    EXPECT_EQ(frame_->mainWindowWidget()->menuWidget(), nullptr);
}

TEST_F(FrameMenuTest, AFrameWithoutTheMenuBarStyleHasNoMenu) {
    // With no style argument the menuBar flag is missing, so the same resource gives no menu.
    IFrameWindow plain(5000);
    EXPECT_EQ(plain.menuItem(6008), nullptr);
    EXPECT_EQ(plain.mainWindowWidget()->menuWidget(), nullptr);
}

TEST(MenuResourceTest, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"item\t1\tA", "line 1"},
        {"menu\t&File\nitem\tx\t&New", "line 2"},
        {"menu\t&File\nitem\t0\t&New", "line 2"},
        {"menu\t&File\nitem\t65536\t&New", "line 2"},
        {"menu\t&File\nitem\t5\t&New\n\nitem\t5\t&Old", "line 4"},
        {"menu\t&File\nitem\t5", "line 2"},
        {"menu\t&File\nitem\t5\t&New\tCtrl+Nonsense", "line 2"},
        {"menu", "line 1"},
        {"# comment\nsubmenu\tX", "line 2"},
        {"separator", "line 1"},
    };
    for (const Case& c : cases) {
        // A new bar and map for each case, so a menu partly built before the error does not carry
        // over to the next case.
        QMenuBar bar;
        std::map<unsigned long, QAction*> items;
        try {
            buildMenuBar(&bar, c.text, items);
            // Reaching this line means buildMenuBar accepted the malformed text without throwing.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const IException& e) {
            EXPECT_NE(e.text().str().find(c.line), std::string::npos) << e.text().str();
        }
    }
    // Tabs may align the fields; comments and blank lines are skipped.
    QMenuBar bar;
    std::map<unsigned long, QAction*> items;
    // Uses \r\n line ends, several tabs between fields, a comment, a blank line and a trailing
    // separator in one text.
    buildMenuBar(&bar, "# the menu\r\nmenu\t\t&File\r\n\r\nitem\t12\t\t&New\tCtrl+N\r\nseparator\n", items);
    // Only item lines add to the map. The menu and separator lines do not.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.at(12)->text().toStdString(), "&New");
    EXPECT_EQ(items.at(12)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
}

}  // namespace
