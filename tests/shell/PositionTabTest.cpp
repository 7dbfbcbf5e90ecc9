// The keyboard enters the text box dialogs' position group at the checked position, as keyboard users
// expect of a group of radio buttons, not at its first button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "ShellTestSupport.h"
#include "common/ModalDialogs.h"
#include "shell/TextPositionDashDialog.h"
#include "shell/TextPositionDialog.h"

namespace {

class PositionTabTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        build();
    }

    static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &up);
    }

    // The object name of the control that Tab from the text field reaches, and of the one that
    // Shift+Tab and Tab again reach, in the shown dialog; then Cancel.
    // `first` runs in the shown dialog before the keys.
    static std::pair<std::string, std::string> tabIntoGroup(IFrameWindow& dialog,
                                                            const std::function<void(QWidget*)>& first = {}) {
        std::pair<std::string, std::string> reached;
        whenModalDialogShows([&](QWidget* d) {
            processEventsUntil([&] { return d->isActiveWindow(); });
            if (first) first(d);
            auto* text = d->findChild<QLineEdit*>(QStringLiteral("id_5302"));
            if (!text) {
                ADD_FAILURE() << "no text field";
            } else {
                text->setFocus();
                press(text, Qt::Key_Tab);
                QWidget* first = QApplication::focusWidget();
                reached.first = first ? first->objectName().toStdString() : "";
                if (first) press(first, Qt::Key_Backtab, Qt::ShiftModifier);
                if (QWidget* back = QApplication::focusWidget()) press(back, Qt::Key_Tab);
                QWidget* again = QApplication::focusWidget();
                reached.second = again ? again->objectName().toStdString() : "";
            }
            pressButton(d, DID_CANCEL);
        });
        dialog.showModally();
        return reached;
    }
};

TEST_F(PositionTabTest, TabEntersThePositionGroupAtTheCheckedPosition) {
    const struct {
        const char* letters;
        const char* button;
    } cases[] = {{"br", "id_5307"}, {"t", "id_5308"}, {"", "id_5309"}, {"tl", "id_5301"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        {
            TextPositionDialog dialog(window->canvas);
            dialog.positionGroup.selectPosition(c.letters);
            const auto reached = tabIntoGroup(dialog);
            EXPECT_EQ(reached.first, c.button);
            EXPECT_EQ(reached.second, c.button);
        }
        {
            TextPositionDashDialog dialog(window);
            dialog.positionGroup.selectPosition(c.letters);
            const auto reached = tabIntoGroup(dialog);
            EXPECT_EQ(reached.first, c.button);
            EXPECT_EQ(reached.second, c.button);
        }
    }
}

TEST_F(PositionTabTest, APositionTheUserChoseIsWhereTabEntersNext) {
    TextPositionDialog dialog(window);
    dialog.positionGroup.selectPosition("tl");
    const auto reached = tabIntoGroup(dialog, [](QWidget* d) {
        // Chosen with the mouse, which leaves the keyboard focus where it was.
        if (auto* right = d->findChild<QRadioButton*>(QStringLiteral("id_5312"))) right->click();
    });
    EXPECT_EQ(dialog.positionGroup.selectedPosition(), "r");
    EXPECT_EQ(reached.first, "id_5312");
    EXPECT_EQ(reached.second, "id_5312");
}

}  // namespace
