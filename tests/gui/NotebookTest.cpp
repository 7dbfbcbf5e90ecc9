// Notebooks of dialog templates: taking the template control's place, pages from templates added in
// order under their tabs, the size of the major tabs, and the pages' commands reaching the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/core/IException.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/ICheckBox.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IEntryField.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/INotebook.h"

namespace {

// The fixture's members are built in declaration order: the dialog first, then the notebook on the
// dialog's control 5401, then three page frames parented to the notebook. The dialog therefore
// exists before the notebook looks up its control. No page is added until addPages runs.
class NotebookTest : public GuiTest {
protected:
    // The settings dialog's frame with its notebook and three pages, not yet added.
    IFrameWindow dialog{IResourceId(5400), nullptr};
    INotebook notebook{5401, &dialog};
    IFrameWindow first{IResourceId(5750), &notebook};
    IFrameWindow second{IResourceId(5500), &notebook};
    IFrameWindow third{IResourceId(5600), &notebook};

    // One PageSettings is reused for all three pages, and setTabText changes only the text between
    // calls, so every tab is major and auto-sized. The order of the calls fixes the tab order One,
    // Two, Three.
    void addPages() {
        INotebook::PageSettings settings(BKA_MAJOR | BKA_AUTOPAGESIZE);
        notebook.addLastPage(&first, settings.setTabText("One"));
        notebook.addLastPage(&second, settings.setTabText("Two"));
        notebook.addLastPage(&third, settings.setTabText("Three"));
    }
    // This is null when the notebook's widget is no QTabWidget, so the first test asserts it
    // before the other tests rely on it.
    QTabWidget* tabs() const { return qobject_cast<QTabWidget*>(notebook.widget()); }
};

TEST_F(NotebookTest, TakesThePlaceOfTheTemplatesControl) {
    ASSERT_NE(tabs(), nullptr);
    // The control found by id is the notebook's own widget, and the dialog holds just one tab
    // widget, so the template's control is replaced rather than kept beside it.
    EXPECT_EQ(findControl(&dialog, 5401), notebook.widget());
    EXPECT_EQ(dialog.widget()->findChildren<QTabWidget*>().size(), 1);
    EXPECT_EQ(notebook.parent(), &dialog);
    EXPECT_EQ(notebook.id(), 5401u);
    EXPECT_EQ(notebook.totalPages(), 0u);

    IFrameWindow withoutNotebook(IResourceId(5800), nullptr);
    // Both ids fail with IException on template 5800, so no notebook is made where that template
    // gives none for the id.
    EXPECT_THROW(INotebook(5401, &withoutNotebook), IException);
    EXPECT_THROW(INotebook(5802, &withoutNotebook), IException);
}

TEST_F(NotebookTest, PagesFollowEachOtherUnderTheirTabsInsideTheDialog) {
    addPages();
    ASSERT_EQ(notebook.totalPages(), 3u);
    const IFrameWindow* pages[] = {&first, &second, &third};
    const char* texts[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs()->widget(i), pages[i]->widget()) << i;
        EXPECT_EQ(tabs()->tabText(i), texts[i]);
        // Each page becomes a child inside the tab widget instead of a top-level window.
        EXPECT_FALSE(pages[i]->widget()->isWindow()) << i;
    }
    // The first page added stays the current one.
    EXPECT_EQ(tabs()->currentIndex(), 0);
    // The pages' controls lie inside the dialog and are still reached through their pages.
    EXPECT_TRUE(dialog.widget()->isAncestorOf(findControl(&third, 5602)));
    // The check box is found by id through its page frame even though its widget now sits in the
    // notebook. Reading it both through ICheckBox and through the QCheckBox shows they share one
    // state.
    ICheckBox snap(5502, &second);
    snap.settingButtonSelect(true);
    EXPECT_TRUE(snap.settingButtonIsSelected());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(findControl(&second, 5502))->isChecked());
    snap.settingButtonSelect(false);
    EXPECT_FALSE(snap.settingButtonIsSelected());
}

TEST_F(NotebookTest, EveryMajorTabHasTheSizeSet) {
    // Before any size is set, the query gives a default ISize.
    EXPECT_EQ(notebook.majorTabSize(), ISize());
    // The size is set before any page exists, so it must be applied to each tab as it is added.
    notebook.setMajorTabSize(ISize(97, 31));
    addPages();
    EXPECT_EQ(notebook.majorTabSize(), ISize(97, 31));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs()->tabBar()->tabRect(i).size(), QSize(97, 31)) << i;
    // Set again once the tabs are there.
    notebook.setMajorTabSize(ISize(120, 40));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs()->tabBar()->tabRect(i).size(), QSize(120, 40)) << i;
}

TEST_F(NotebookTest, EnterAndEscapeOnAPageReachTheDialog) {
    addPages();
    std::vector<unsigned long> commands;
    // Only WM_COMMAND ids are recorded, in arrival order. Returning true marks the event handled,
    // and any other event passes on.
    FunctionHandler noter([&](IEvent& e) {
        if (e.eventId() != WM_COMMAND) return false;
        commands.push_back(ICommandEvent(e).commandId());
        return true;
    });
    noter.handleEventsFor(&dialog);
    // The dialog is shown before the key presses are sent to the field.
    showOnScreen(dialog.widget());
    QWidget* field = findControl(&first, 5753);
    // Return and then Escape go straight to control 5753 on the first page. The commands arrive
    // through the event loop, so processEventsUntil waits for both, and DID_OK before DID_CANCEL
    // follows the order of sending.
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
    }
    ASSERT_TRUE(processEventsUntil([&] { return commands.size() == 2; }));
    EXPECT_EQ(commands, (std::vector<unsigned long>{DID_OK, DID_CANCEL}));
}

}  // namespace
