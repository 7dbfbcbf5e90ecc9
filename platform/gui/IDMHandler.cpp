/*
 * Makes a window's widget a drop target by putting a DropTarget child object on it, which filters
 * the widget's drag events. On entry, the local files of the drag become IDMItems and the provider
 * judges them; later move events only repeat that verdict. A leave tells the provider, and a drop
 * has it make one target item per dropped item. current_ and accepted_ carry each drag from its
 * enter event to its leave or drop.
 */
#include "platform/gui/IDMHandler.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gui/IDMTargetDropEvent.h"
#include "platform/gui/IDMTargetEnterEvent.h"
#include "platform/gui/IDMTargetOperation.h"
#include "platform/gui/IWindow.h"

namespace {

constexpr const char* kTextType = "Plain Text";

IString fromQt(const QString& text) { return IString(text.toStdString()); }

// The local files of a drag, as items; other URLs and data are no items.
std::vector<IDMItem> itemsOf(const QMimeData* data) {
    std::vector<IDMItem> items;
    // Null data or data without URLs yields no items, which the enter handling treats as a refused
    // drag.
    if (!data || !data->hasUrls()) return items;
    const QMimeDatabase types;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo file(url.toLocalFile());
        QString directory = file.absolutePath();
        // absolutePath ends in "/" only for the root, so "/home/x" becomes "/home/x/" while "/"
        // stays as it is.
        if (!directory.endsWith(QLatin1Char('/'))) directory += QLatin1Char('/');
        // The content decides, not the name: a text file is text whatever its extension says. A file of
        // another type is named by its MIME type.
        const QMimeType type = types.mimeTypeForFile(file, QMimeDatabase::MatchContent);
        // inherits is also true when the type is text/plain itself.
        const bool text = type.inherits(QStringLiteral("text/plain"));
        items.emplace_back(text ? IString(kTextType) : fromQt(type.name()), fromQt(directory),
                           fromQt(file.fileName()));
    }
    return items;
}

// The drop-target state of one window; a child of its widget, so it goes with the widget and takes the
// provider along.
class DropTarget : public QObject {
public:
    DropTarget(IWindow* window, QWidget* widget) : QObject(widget), window_(window) {
        widget->installEventFilter(this);
    }

    // Reuses the target already among the widget's children, so a widget never gets a second one;
    // a null window or widget gives null and the callers then do nothing.
    static DropTarget* of(IWindow* window) {
        QWidget* widget = window ? window->widget() : nullptr;
        if (!widget) return nullptr;
        for (QObject* child : widget->children())
            if (auto* target = dynamic_cast<DropTarget*>(child)) return target;
        return new DropTarget(window, widget);
    }

    std::unique_ptr<IDMItemProvider> provider;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only events of its own widget are handled; returning true keeps the widget's own drag
        // handlers from running.
        if (watched != parent()) return false;
        switch (event->type()) {
            case QEvent::DragEnter:
                enter(static_cast<QDragEnterEvent*>(event));
                return settle(static_cast<QDropEvent*>(event));
            case QEvent::DragMove:
                return settle(static_cast<QDropEvent*>(event));
            case QEvent::DragLeave:
                leave();
                return true;
            case QEvent::Drop:
                drop(static_cast<QDropEvent*>(event));
                return true;
            default:
                return false;
        }
    }

private:
    void enter(QDragEnterEvent* event) {
        // The previous drag's state is cleared first, so a drag that is refused early never
        // inherits an earlier acceptance.
        accepted_ = false;
        current_.reset();
        if (!provider) return;
        current_.emplace(itemsOf(event->mimeData()));
        if (current_->numberOfItems() == 0) {
            current_.reset();
            return;
        }
        IDMTargetEnterEvent enterEvent(window_, *current_);
        // The drag is accepted only when the provider returns true and the indicator was not set
        // to DOR_NEVERDROP.
        accepted_ = provider->checkDragEnter(enterEvent) && enterEvent.dropIndicator() != DOR_NEVERDROP;
    }

    bool settle(QDropEvent* event) const {
        if (accepted_)
            event->acceptProposedAction();
        else
            event->ignore();
        return true;
    }

    void leave() {
        accepted_ = false;
        if (!current_ || !provider) return;
        // current_ is cleared before the provider is called, and the copy keeps the operation
        // alive for the event.
        const IDMTargetOperation operation = *std::exchange(current_, std::nullopt);
        IDMEvent leaveEvent(window_, operation);
        provider->dragLeave(leaveEvent);
    }

    void drop(QDropEvent* event) {
        current_.reset();
        // The exchange also clears accepted_ for the next drag; a drop that was never accepted is
        // ignored.
        if (!std::exchange(accepted_, false) || !provider) {
            event->ignore();
            return;
        }
        // The items are read again from the drop's own data, since current_ was already cleared.
        const IDMTargetOperation operation(itemsOf(event->mimeData()));
        IDMTargetDropEvent dropEvent(window_, operation);
        // Item positions are 1-based.
        for (std::size_t i = 1; i <= operation.numberOfItems(); ++i) {
            // A null target item is skipped; each target item is released after its targetDrop,
            // and that call's result is not used.
            const std::unique_ptr<IDMItem> target = provider->makeTargetItem(*operation.item(i));
            if (target) target->targetDrop(dropEvent);
        }
        event->acceptProposedAction();
    }

    IWindow* window_;
    // The drag over the window since it entered with local files, and whether it was accepted.
    std::optional<IDMTargetOperation> current_;
    bool accepted_ = false;
};

}  // namespace

void IDMHandler::enableDropOn(IWindow* window) {
    // Drops are switched on only for a window that has a widget to filter.
    if (DropTarget::of(window)) window->widget()->setAcceptDrops(true);
}

void IDMHandler::setItemProvider(IWindow* window, std::unique_ptr<IDMItemProvider> provider) {
    if (DropTarget* target = DropTarget::of(window)) target->provider = std::move(provider);
}
