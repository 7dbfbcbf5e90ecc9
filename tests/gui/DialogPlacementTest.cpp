// Where dialogs appear and how much of them shows: over the window of their owner, wholly on its
// screen, with lists long enough to use; and file dialogs that list a directory without reading a file.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFont>
#include <QHeaderView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QStackedWidget>
#include <QTime>
#include <QTreeView>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "common/ModalDialogs.h"
#include "platform/gui/ICommandEvent.h"
#include "platform/gui/IFileDialog.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/IStaticText.h"

namespace {

class DialogPlacementTest : public GuiTest {
protected:
    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The rectangle the dialog takes on the screen, window frame included.
    static QRect onScreen(const IFrameWindow& dialog) { return dialog.widget()->frameGeometry(); }

    static void expectCentredOver(const QRect& dialog, const QRect& owner) {
        EXPECT_NEAR(dialog.center().x(), owner.center().x(), 1)
            << "dialog " << dialog.x() << ", " << dialog.y();
        EXPECT_NEAR(dialog.center().y(), owner.center().y(), 1)
            << "dialog " << dialog.x() << ", " << dialog.y();
    }

    static void expectOnScreen(const QRect& dialog) {
        EXPECT_TRUE(screenArea().contains(dialog)) << "dialog at " << dialog.x() << ", " << dialog.y()
                                                   << " size " << dialog.width() << " x " << dialog.height();
    }
};

TEST_F(DialogPlacementTest, ADialogIsCentredOverTheWindowOfItsOwnerAndWhollyOnTheScreen) {
    IFrameWindow mainFrame(5000);
    // A child window as the tools' dialogs have for owner: the canvas.
    IStaticText child(5005, &mainFrame, &mainFrame, IRectangle(10, 20, 410, 320));
    const QRect area = screenArea();
    struct Case {
        const char* name;
        IRectangle frame;
        bool ownedByChild;
        bool roomToCentre;
    };
    const Case cases[] = {
        {"main frame in the middle", IRectangle(100, 100, 700, 500), false, true},
        {"child window of a frame in the middle", IRectangle(100, 100, 700, 500), true, true},
        {"child window of a frame at the bottom right",
         IRectangle(area.width() - 620, 20, area.width() - 20, 420), true, true},
        {"small frame at the lower-left corner", IRectangle(0, 0, 60, 40), false, false},
        {"frame hanging off the top", IRectangle(50, area.height() - 100, 650, area.height() + 300), true,
         false},
        {"frame hanging off the right", IRectangle(area.width() - 50, 100, area.width() + 550, 500), false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainFrame.frameMoveSizeTo(c.frame);
        IFrameWindow dialog(IResourceId(5350), c.ownedByChild ? static_cast<IWindow*>(&child) : &mainFrame);
        const QSize size = dialog.widget()->size();
        dialog.placeOverOwner();
        EXPECT_EQ(dialog.widget()->size(), size);
        expectOnScreen(onScreen(dialog));
        if (c.roomToCentre) expectCentredOver(onScreen(dialog), mainFrame.widget()->frameGeometry());
        EXPECT_FALSE(dialog.widget()->isVisible());
    }
}

TEST_F(DialogPlacementTest, ShownModallyEveryDialogIsPlacedOverItsOwnerAndADialogTooLargeIsCutToTheScreen) {
    IFrameWindow mainFrame(5000);
    mainFrame.frameMoveSizeTo(IRectangle(120, 80, 620, 480));
    IStaticText child(5005, &mainFrame, &mainFrame, IRectangle(10, 20, 410, 320));
    struct Case {
        const char* name;
        QSize size;
    };
    const QRect area = screenArea();
    const Case cases[] = {
        {"as built", QSize()},
        {"larger than the screen", QSize(area.width() + 300, area.height() + 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IFrameWindow dialog(IResourceId(5350), &child);
        // Placed by hand far off the screen, as nothing in the program does: showing brings it back.
        dialog.windowMoveTo(IPoint(-3000, 5000));
        if (c.size.isValid()) dialog.windowSizeTo(ISize(c.size.width(), c.size.height()));
        QRect shown;
        whenModalDialogShows([&](QWidget* d) {
            shown = d->frameGeometry();
            dialog.frameDismiss(DID_CANCEL);
        });
        EXPECT_EQ(dialog.showModally(), DID_CANCEL);
        expectOnScreen(shown);
        if (!c.size.isValid()) expectCentredOver(shown, mainFrame.widget()->frameGeometry());
    }
}

TEST_F(DialogPlacementTest, AListOfADialogShowsTenRowsInTheStyleOfTheDesktop) {
    IFrameWindow owner(5000);
    owner.frameMoveSizeTo(IRectangle(100, 100, 700, 500));
    // A desktop style with rows taller than the template foresaw.
    qApp->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 30px; }"));
    IFrameWindow dialog(IResourceId(22000), &owner);
    auto* list = dialog.widget()->findChild<QListWidget*>(QStringLiteral("id_22001"));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 14; ++i) list->addItem(QStringLiteral("Queue %1").arg(i));
    int rowHeight = 0, viewHeight = 0;
    whenModalDialogShows([&](QWidget*) {
        rowHeight = list->visualItemRect(list->item(0)).height();
        viewHeight = list->viewport()->height();
        dialog.frameDismiss(DID_CANCEL);
    });
    dialog.showModally();
    qApp->setStyleSheet(QString());
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(viewHeight, 10 * rowHeight) << "rows of " << rowHeight << " pixels in " << viewHeight;
}

// A directory of the file dialog's, with files whose first bytes tell their types.
class FileDialogTest : public DialogPlacementTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        directory = temp.path() + QStringLiteral("/pictures of the house/drafts");
        ASSERT_TRUE(QDir().mkpath(directory));
        for (int i = 0; i < 14; ++i)
            writeFile(QStringLiteral("house%1.PIC").arg(i, 2, 10, QLatin1Char('0')), "");
        previous = QDir::currentPath();
        QDir::setCurrent(directory);
        owner.frameMoveSizeTo(IRectangle(100, 60, 700, 520));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(directory + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Runs an Open dialog in the directory listing the files that match the pattern; action sees it
    // shown, then it is cancelled.
    void runDialog(const std::function<void(QWidget*)>& action, const char* pattern = "*.PIC") {
        IFileDialog::Settings settings;
        settings.setDialogTemplate(IResourceId(5900))
            .setTitle("Open")
            .setFileName(pattern)
            .setFileType(pattern);
        bool shown = false;
        whenModalDialogShows([&](QWidget* d) {
            shown = true;
            action(d);
            pressCancel(d);
        });
        IFileDialog dialog(HWND_DESKTOP, &owner, settings, IFileDialog::defaultStyle() | FDS_FILTERUNION);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(dialog.pressedOK());
    }

    static void pressCancel(QWidget* d) {
        auto* files = d->findChild<QWidget*>(QStringLiteral("fileDialog"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(files ? files : d, &escape);
    }

    QTemporaryDir temp;
    QString directory, previous;
    IFrameWindow owner{5000};
};

TEST_F(FileDialogTest, ItShowsThePathAndTenRowsCentredOverItsOwner) {
    QRect shown;
    int rowHeight = 0, viewHeight = 0, pathWidth = 0, fieldWidth = 0;
    runDialog([&](QWidget* d) {
        shown = d->frameGeometry();
        // The view the dialog shows the files in, a list or a table.
        auto* views = d->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        auto* lookIn = d->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        ASSERT_TRUE(views && lookIn);
        auto* view = views->currentWidget()->findChild<QAbstractItemView*>();
        ASSERT_TRUE(view);
        ASSERT_TRUE(processEventsUntil([&] { return view->model()->rowCount(view->rootIndex()) >= 14; }));
        rowHeight = view->visualRect(view->model()->index(0, 0, view->rootIndex())).height();
        viewHeight = view->viewport()->height();
        EXPECT_EQ(lookIn->currentText(), directory);
        pathWidth = lookIn->fontMetrics().horizontalAdvance(directory);
        fieldWidth = lookIn->width() - lookIn->iconSize().width();
    });
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(viewHeight, 10 * rowHeight) << "rows of " << rowHeight << " pixels in " << viewHeight;
    EXPECT_GT(fieldWidth, pathWidth);
    expectOnScreen(shown);
    expectCentredOver(shown, owner.widget()->frameGeometry());
}

TEST_F(FileDialogTest, ListingFilesAndTypingTheirNamesNeverOpensThem) {
    // Types by content only: a name that says nothing, the first bytes a PDF's and a shell script's. A
    // file such as /proc/kmsg blocks the reader that opens it; these show whether anything opens them.
    const std::vector<QString> names = {QStringLiteral("scan"), QStringLiteral("setup")};
    writeFile(names[0], "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n");
    writeFile(names[1], "#!/bin/sh\necho hello\n");
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const QString& name : names)
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(directory + QLatin1Char('/') + name).constData(),
                                    IN_OPEN | IN_ACCESS),
                  0);
    std::vector<QString> types;
    runDialog(
        [&](QWidget* d) {
            auto* model = d->findChild<QFileSystemModel*>();
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(model && edit);
            for (const QString& name : names) {
                // Typed as a user types a path, which the dialog's completer follows.
                edit->clear();
                for (const QChar ch : directory + QLatin1Char('/') + name) {
                    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(edit, &key);
                }
                const QModelIndex typeColumn = model->index(directory + QLatin1Char('/') + name, 2);
                ASSERT_TRUE(
                    processEventsUntil([&] { return !model->data(typeColumn).toString().isEmpty(); }));
                // The icon, asked for as the list draws it.
                model->data(model->index(directory + QLatin1Char('/') + name, 0), Qt::DecorationRole);
                processEventsFor(200);
                types.push_back(model->data(typeColumn).toString());
            }
        },
        "*");
    char buffer[4096];
    const ssize_t n = read(watch, buffer, sizeof buffer);
    const int error = errno;
    close(watch);
    EXPECT_EQ(n, -1) << "a listed file was opened";
    EXPECT_EQ(error, EAGAIN);
    for (const QString& type : types) {
        EXPECT_FALSE(type.contains(QStringLiteral("PDF"), Qt::CaseInsensitive)) << type.toStdString();
        EXPECT_FALSE(type.contains(QStringLiteral("script"), Qt::CaseInsensitive)) << type.toStdString();
    }
}

}  // namespace

TEST_F(FileDialogTest, TheDetailViewShowsSizesAndDatesWhole) {
    // Sizes of every unit's longest figure: bytes, KiB and MiB (sparse files take no room on disk).
    const struct {
        const char* name;
        qint64 bytes;
    } files[] = {{"bytes.PIC", 992}, {"kib.PIC", 1023 * 1024 + 1000}, {"mib.PIC", 1023LL * 1024 * 1024 + 1000}};
    for (const auto& f : files) {
        QFile file(directory + QLatin1Char('/') + QLatin1String(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(f.bytes));
        // A date with two-digit day, month and hour.
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 12, 28), QTime(23, 58)), QFileDevice::FileModificationTime));
    }
    // A desktop font a size up from the smallest, as the fault was seen with: the columns Qt gives
    // are fixed in pixels.
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() * 1.5);
    QApplication::setFont(larger);
    runDialog([&](QWidget* d) {
        auto* dialog = d->findChild<QFileDialog*>();
        ASSERT_TRUE(dialog);
        dialog->setViewMode(QFileDialog::Detail);
        auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(view);
        QAbstractItemModel* model = view->model();
        // Until the sizes of the three files are known and shown.
        const auto sizeShown = [&](const char* name) {
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = model->index(row, 0, view->rootIndex());
                if (model->data(index).toString() == QLatin1String(name))
                    return !model->data(index.siblingAtColumn(1)).toString().isEmpty();
            }
            return false;
        };
        ASSERT_TRUE(processEventsUntil([&] {
            return std::all_of(std::begin(files), std::end(files), [&](const auto& f) { return sizeShown(f.name); });
        }));
        processEventsFor(100);
        for (const int column : {1, 3}) {
            SCOPED_TRACE(model->headerData(column, Qt::Horizontal).toString().toStdString());
            // What the widest text of the column needs, the delegate's margins included.
            EXPECT_LE(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
                      view->header()->sectionSize(column));
        }
    });
    QApplication::setFont(before);
}
