// Windows as drop targets: dragged local files as items, the provider's judgement shown to Qt, and the
// drop handed to target items of the program's class, one per dropped file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/ICanvas.h"
#include "platform/gui/IDMHandler.h"
#include "platform/gui/IDMItemProviderFor.h"
#include "platform/gui/IDMTargetDropEvent.h"
#include "platform/gui/IDMTargetEnterEvent.h"
#include "platform/gui/IDMTargetOperation.h"

namespace {

// Holds copies of an item's type string, container name and source name, so the log can still be
// checked after the library has destroyed the item.
struct ItemSeen {
    std::string types, container, source;
};

// Converts each of the three names with str() into a std::string owned by the log entry.
ItemSeen seen(const IDMItem& item) {
    return {item.types().str(), item.containerName().str(), item.sourceName().str()};
}

// What the provider and its items were asked, in order.
struct DropLog {
    // One entry per checkDragEnter call, each listing that drag's items in the operation's order.
    std::vector<std::vector<ItemSeen>> entered;
    // Counts dragLeave calls; a drop does not add to it, as the test of three dropped files shows.
    int leaves = 0;
    // One entry per targetDrop call, in call order; dropWindows holds the event's window at the
    // same index.
    std::vector<ItemSeen> dropped;
    std::vector<IWindow*> dropWindows;
    // Raised by each RecordingItem constructor and lowered by its destructor, so zero after a drop
    // means every target item made for it was released.
    int liveItems = 0;
    bool providerGone = false;
};

// Global because the provider and items are created and destroyed by library code that cannot
// reach the fixture; SetUp points it at the fixture's log and TearDown clears it only after the
// window, and with it the provider, is gone.
DropLog* dropLog = nullptr;

// Built by the library from each dropped item, copying the IDMItem part, so the recorded names are
// those of the dragged file.
class RecordingItem : public IDMItem {
public:
    explicit RecordingItem(const IDMItem& dropped) : IDMItem(dropped) { ++dropLog->liveItems; }
    ~RecordingItem() override { --dropLog->liveItems; }
    // Reports the drop as handled after logging the item and the window the drop reached.
    bool targetDrop(IDMTargetDropEvent& event) override {
        dropLog->dropped.push_back(seen(*this));
        dropLog->dropWindows.push_back(event.window());
        return true;
    }
};

// Its type argument makes the target items of a drop RecordingItem objects.
class RecordingProvider : public IDMItemProviderFor<RecordingItem> {
public:
    // How the provider answers a drag: its result, and whether it sets DOR_NEVERDROP.
    bool result = true;
    // When true, DOR_NEVERDROP is set, which refuses the drag even if result is true.
    bool neverDrop = false;

    // Lets a test see when the window lets go of its provider.
    ~RecordingProvider() override { dropLog->providerGone = true; }
    bool checkDragEnter(IDMTargetEnterEvent& event) override {
        std::vector<ItemSeen> items;
        const IDMTargetOperation& operation = event.targetOperation();
        // Item indexes run from 1 to numberOfItems inclusive, not from 0.
        for (std::size_t i = 1; i <= operation.numberOfItems(); ++i)
            items.push_back(seen(*operation.item(i)));
        dropLog->entered.push_back(items);
        if (neverDrop) event.setDropIndicator(DOR_NEVERDROP);
        return result;
    }
    bool dragLeave(IDMEvent&) override {
        ++dropLog->leaves;
        return true;
    }
};

class DropTargetTest : public GuiTest {
protected:
    // The log is wired up before the window and provider exist, and drops are enabled before the
    // provider is set; the raw provider pointer stays usable while the window owns it.
    void SetUp() override {
        ASSERT_TRUE(files.isValid());
        dropLog = &log;
        window = std::make_unique<ICanvas>(1, nullptr, nullptr, onDesktop(200, 150));
        auto made = std::make_unique<RecordingProvider>();
        provider = made.get();
        IDMHandler::enableDropOn(window.get());
        IDMHandler::setItemProvider(window.get(), std::move(made));
    }
    // The window goes first because destroying it destroys the provider, whose destructor still
    // writes into the log through dropLog.
    void TearDown() override {
        window.reset();
        dropLog = nullptr;
    }

    std::string path(const std::string& name) const { return (files.path() + "/").toStdString() + name; }
    // Ends with a slash; tests expect an item's container name to be exactly this.
    std::string directory() const { return (files.path() + "/").toStdString(); }
    void write(const std::string& name, const QByteArray& bytes) const {
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Mime data of a drag of these local files.
    std::unique_ptr<QMimeData> filesDrag(const std::vector<std::string>& names) const {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& name : names)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path(name))));
        data->setUrls(urls);
        return data;
    }

    // Sends a drag-enter event and answers whether the widget accepted it.
    bool enter(const QMimeData* data) {
        // The point (20, 20) lies inside the window; copy and move are both offered, and the
        // result is whatever the widget's handler left in the event.
        QDragEnterEvent event(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window->widget(), &event);
        return event.isAccepted();
    }
    bool drop(const QMimeData* data) {
        QDropEvent event(QPointF(20, 20), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(window->widget(), &event);
        return event.isAccepted();
    }
    void leave() {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(window->widget(), &event);
    }

    QTemporaryDir files;
    DropLog log;
    std::unique_ptr<ICanvas> window;
    RecordingProvider* provider = nullptr;
};

TEST_F(DropTargetTest, DraggedFilesBecomeItemsTypedByTheirContentAndName) {
    // Content decides the type, not the name: text under .pic, no extension, .tex and .bak must
    // all come out as "Plain Text".
    write("figure.pic", "\\unitlength0.1mm\n");
    write("notes", "plain words\n");
    write("paper.tex", "\\documentclass{article}\n");
    write("figure.bak", "\\unitlength0.1mm\n");
    // The explicit length keeps the embedded zero bytes that a plain C string would cut off.
    write("binary.pic", QByteArray("\x00\x01\x02\xff\xfe\x00\x10", 7));
    const QString png = QString::fromStdString(path("photo.png"));
    // The pixels are left as created; only the file being a PNG image matters.
    QImage(4, 4, QImage::Format_RGB32).save(png, "PNG");

    const struct {
        const char* name;
        bool text;
    } cases[] = {
        {"figure.pic", true}, {"notes", true},       {"paper.tex", true},
        {"figure.bak", true}, {"binary.pic", false}, {"photo.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so index 0 is this case's drag.
        log.entered.clear();
        const auto data = filesDrag({c.name});
        enter(data.get());
        ASSERT_EQ(log.entered.size(), 1u);
        ASSERT_EQ(log.entered[0].size(), 1u);
        const ItemSeen& item = log.entered[0][0];
        EXPECT_EQ(item.types.find("Plain Text") != std::string::npos, c.text) << item.types;
        EXPECT_EQ(item.container, directory());
        EXPECT_EQ(item.source, c.name);
        // Ends each drag before the next case begins one.
        leave();
    }
}

TEST_F(DropTargetTest, TheProvidersAnswerDecidesWhetherTheDragCanBeDropped) {
    // Set by enableDropOn in SetUp.
    EXPECT_TRUE(window->widget()->acceptDrops());
    write("a.pic", "x\n");
    const auto data = filesDrag({"a.pic"});

    const struct {
        bool result, neverDrop, accepted;
    } cases[] = {
        {true, false, true},
        {false, true, false},
        {false, false, false},
        // The indicator wins over a careless result.
        {true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << c.result << " neverDrop " << c.neverDrop);
        provider->result = c.result;
        provider->neverDrop = c.neverDrop;
        EXPECT_EQ(enter(data.get()), c.accepted);

        // The move offers only a copy, unlike enter and drop.
        QDragMoveEvent move(QPoint(30, 30), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->widget(), &move);
        EXPECT_EQ(move.isAccepted(), c.accepted);

        EXPECT_EQ(drop(data.get()), c.accepted);
    }
    // Only the first case was accepted, so exactly one item reached targetDrop.
    EXPECT_EQ(log.dropped.size(), 1u);
}

// Plain text and a non-file URL carry no local file, so the provider must never be asked (entered
// stays empty).
TEST_F(DropTargetTest, DragsWithoutLocalFilesAreRefusedUnasked) {
    QMimeData text;
    text.setText(QStringLiteral("\\unitlength0.1mm"));
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/figure.pic"))});

    EXPECT_FALSE(enter(&text));
    EXPECT_FALSE(drop(&text));
    EXPECT_FALSE(enter(&remote));
    EXPECT_FALSE(drop(&remote));
    EXPECT_TRUE(log.entered.empty());
    EXPECT_TRUE(log.dropped.empty());
}

// Three files of different names give one enter with three items and one drop with three target
// items, each typed "Plain Text".
TEST_F(DropTargetTest, ADropMakesOneTargetItemPerFileInOrderAndReleasesThem) {
    write("one.pic", "1\n");
    write("two.txt", "2\n");
    write("three", "3\n");
    const auto data = filesDrag({"one.pic", "two.txt", "three"});

    ASSERT_TRUE(enter(data.get()));
    ASSERT_EQ(log.entered.size(), 1u);
    EXPECT_EQ(log.entered[0].size(), 3u);
    EXPECT_TRUE(drop(data.get()));

    ASSERT_EQ(log.dropped.size(), 3u);
    const char* names[] = {"one.pic", "two.txt", "three"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log.dropped[i].source, names[i]);
        EXPECT_EQ(log.dropped[i].container, directory());
        EXPECT_EQ(log.dropped[i].types, "Plain Text");
        EXPECT_EQ(log.dropWindows[i], window.get());
    }
    // Every RecordingItem made for the drop has already been destroyed when drop returns.
    EXPECT_EQ(log.liveItems, 0);
    EXPECT_EQ(log.leaves, 0);
}

// Once the drag has left, or a drop has ended it, a further drop is refused without reaching any
// item.
TEST_F(DropTargetTest, AfterTheDragHasLeftADropIsNotTaken) {
    write("a.pic", "x\n");
    const auto data = filesDrag({"a.pic"});
    ASSERT_TRUE(enter(data.get()));
    leave();
    EXPECT_EQ(log.leaves, 1);
    EXPECT_FALSE(drop(data.get()));
    EXPECT_TRUE(log.dropped.empty());

    // A drop ends the drag as well.
    ASSERT_TRUE(enter(data.get()));
    EXPECT_TRUE(drop(data.get()));
    EXPECT_FALSE(drop(data.get()));
    EXPECT_EQ(log.dropped.size(), 1u);
}

TEST_F(DropTargetTest, TheWindowKeepsOneProviderUntilItsWidgetGoes) {
    write("a.pic", "x\n");
    const auto data = filesDrag({"a.pic"});

    // A new provider replaces the old one; without any, every drag is refused.
    IDMHandler::setItemProvider(window.get(), nullptr);
    EXPECT_TRUE(log.providerGone);
    EXPECT_FALSE(enter(data.get()));

    log.providerGone = false;
    IDMHandler::setItemProvider(window.get(), std::make_unique<RecordingProvider>());
    EXPECT_TRUE(enter(data.get()));
    // The window owns its provider and destroys it with itself; TearDown then resets an already
    // empty pointer.
    window.reset();
    EXPECT_TRUE(log.providerGone);
}

}  // namespace
