/*
 * Replaces a template's tab-widget placeholder with a notebook widget bound to this window, then
 * adds page windows to it as tabs. A tab-bar subclass reports one fixed size for every tab once
 * that size is set. A single handler, attached to each page as it is added, reposts the WM_COMMAND
 * events that reach it to the notebook's parent window.
 */
#include "platform/gui/INotebook.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/IEvent.h"
#include "platform/gui/IHandler.h"
#include "platform/gui/WindowWidget.h"

// Measures the widget's font, or the default font when the window has no widget; lEmHeight is the
// pixel size that QFontInfo resolves.
FONTMETRICS queryFontMetrics(const IWindow& window) {
    const QWidget* widget = window.widget();
    const QFont font = widget ? widget->font() : QFont();
    return FONTMETRICS{QFontMetrics(font).averageCharWidth(), QFontInfo(font).pixelSize()};
}

namespace {

// A tab bar whose tabs all have one size once it is set.
class MajorTabBar : public QTabBar {
public:
    QSize tabSize;

    void setTabSize(const QSize& size) {
        // An invalid size, as the default QSize is, keeps Qt's own size for each tab.
        tabSize = size;
        // Makes the bar lay its tabs out again and ask its layout for the new size.
        setIconSize(iconSize());
    }

protected:
    QSize tabSizeHint(int index) const override {
        return tabSize.isValid() ? tabSize : QTabBar::tabSizeHint(index);
    }
    QSize minimumTabSizeHint(int index) const override {
        return tabSize.isValid() ? tabSize : QTabBar::minimumTabSizeHint(index);
    }
};

}  // namespace

class INotebook::NotebookWidget : public WindowWidget<QTabWidget> {
public:
    // The tab widget takes ownership of the bar through setTabBar.
    explicit NotebookWidget(INotebook* notebook) : WindowWidget<QTabWidget>(notebook), bar(new MajorTabBar) {
        setTabBar(bar);
    }

    MajorTabBar* bar;
};

// Hands the commands of the pages to the window the notebook lies in.
class INotebook::PageCommands : public IHandler {
public:
    explicit PageCommands(INotebook* notebook) : notebook_(notebook) {}

    bool dispatchHandlerEvent(IEvent& event) override {
        // The command is posted rather than dispatched, so the parent sees it after the page's own
        // event is over. With no parent, the command goes on to the page's other handlers.
        IWindow* target = notebook_->parent();
        if (event.eventId() != WM_COMMAND || !target) return false;
        target->windowPostEvent(WM_COMMAND, event.parameter1(), event.parameter2());
        return true;
    }

private:
    INotebook* notebook_;
};

INotebook::INotebook(unsigned long id, IWindow* parent) {
    // The placeholder's settings are copied to the new widget before the placeholder is deleted.
    auto* placeholder = requireControl<QTabWidget>(parent, id);
    auto* notebook = new NotebookWidget(this);
    notebook->setObjectName(placeholder->objectName());
    notebook->setSizePolicy(placeholder->sizePolicy());
    notebook->setMinimumSize(placeholder->minimumSize());
    notebook->setMaximumSize(placeholder->maximumSize());
    notebook->setTabPosition(placeholder->tabPosition());
    QWidget* container = placeholder->parentWidget();
    const QRect place = placeholder->geometry();
    attachWidget(notebook, id, parent, parent, IRectangle());
    // The template's layout keeps the notebook where the control was.
    QLayout* layout = container->layout();
    // replaceWidget returns the layout item that held the placeholder, and deleting it frees only
    // that item. Without a layout, or when the placeholder is not in it, the notebook takes the
    // placeholder's parent and rectangle.
    if (QLayoutItem* replaced = layout ? layout->replaceWidget(placeholder, notebook) : nullptr) {
        delete replaced;
    } else {
        notebook->setParent(container);
        notebook->setGeometry(place);
    }
    delete placeholder;
    // One handler serves every page. As a member, its destructor detaches it from all pages still
    // attached.
    pageCommands_ = std::make_unique<PageCommands>(this);
}

INotebook::~INotebook() = default;

INotebook::NotebookWidget* INotebook::notebookWidget() const {
    return static_cast<NotebookWidget*>(widget());
}

INotebook& INotebook::setMajorTabSize(const ISize& size) {
    if (NotebookWidget* notebook = notebookWidget())
        notebook->bar->setTabSize(QSize(size.width(), size.height()));
    return *this;
}

ISize INotebook::majorTabSize() const {
    const NotebookWidget* notebook = notebookWidget();
    // An unset size reads as (0, 0), since QSize() is invalid.
    if (!notebook || !notebook->bar->tabSize.isValid()) return ISize();
    return ISize(notebook->bar->tabSize.width(), notebook->bar->tabSize.height());
}

INotebook& INotebook::addLastPage(IWindow* page, const PageSettings& settings) {
    NotebookWidget* notebook = notebookWidget();
    // A missing notebook widget, page or page widget leaves the notebook unchanged.
    if (!notebook || !page || !page->widget()) return *this;
    // A frame is a window of its own until the notebook takes it in as a page.
    page->widget()->setWindowFlags(Qt::Widget);
    notebook->addTab(page->widget(), QString::fromStdString(settings.tabText().str()));
    pageCommands_->handleEventsFor(page);
    return *this;
}

unsigned long INotebook::totalPages() const {
    const NotebookWidget* notebook = notebookWidget();
    return notebook ? static_cast<unsigned long>(notebook->count()) : 0;
}
