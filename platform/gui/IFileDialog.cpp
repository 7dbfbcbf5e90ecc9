#include "platform/gui/IFileDialog.h"

#include <QAbstractFileIconProvider>
#include <QBoxLayout>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>
#include <QStyle>
#include <QTime>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/core/IException.h"
#include "platform/gui/IFileDialogHandler.h"
#include "platform/gui/WindowHandle.h"

namespace {

// Icons and type names of the files a file dialog lists, told by their names and kinds alone. Qt's own
// provider guesses a type from a file's first bytes, and reading a file such as /proc/kmsg waits for
// data that may never come, in whichever thread asks (the user-interface thread too, for a typed path).
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return standard_.icon(type); }

    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir()) return standard_.icon(QAbstractFileIconProvider::Folder);
        const QMimeType mime = byName(info);
        const QIcon file = standard_.icon(QAbstractFileIconProvider::File);
        return mime.isDefault() ? file : QIcon::fromTheme(mime.iconName(), file);
    }

    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) return QStringLiteral("Drive");
        if (info.isDir()) return QStringLiteral("Folder");
        const QMimeType mime = byName(info);
        return mime.isDefault() ? QStringLiteral("File") : mime.comment();
    }

private:
    static QMimeType byName(const QFileInfo& info) {
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    // Its icons for a kind come from the style and the theme; it asks nothing of a file.
    QFileIconProvider standard_;
};

QAbstractFileIconProvider* nameOnlyIconProvider() {
    // Never deleted: the dialogs' file models and their worker threads may ask it until the end.
    static auto* provider = new NameOnlyIconProvider;
    return provider;
}

// Room for the path of the directory and at least ten rows of the file list, however small Qt's own
// wish for the dialog is: its wish leaves the list about one row. Reckoned from the font and the style,
// as the hidden dialog has not been laid out yet.
QSize roomForPathAndList(QMainWindow* frame, QFileDialog* files) {
    constexpr int kRows = 10;
    const QSize hint = frame->sizeHint().expandedTo(frame->minimumSizeHint());
    const QFontMetrics fm = files->fontMetrics();
    const int path =
        std::max(fm.horizontalAdvance(files->directory().absolutePath()), 60 * fm.averageCharWidth());
    // Beside the path: its label, its icon and arrow, and the row of buttons for going up and the views.
    const int width =
        path + 48 * fm.averageCharWidth() + 8 * files->style()->pixelMetric(QStyle::PM_SmallIconSize);
    // Each row an icon or a line high with some space; beyond Qt's wish, a header and a scroll bar.
    const int row = std::max(files->style()->pixelMetric(QStyle::PM_SmallIconSize), fm.height()) + 6;
    const int rows = (kRows + 2) * row + files->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Above and below the list: the path, the name, the type, the buttons and the frame's own controls.
    const int height = rows + 8 * (fm.height() + 10);
    return QSize(std::max(hint.width(), width), std::max(hint.height(), height));
}

// Qt's file dialog as a widget inside the frame. Ending it with OK passes through validation first; a
// refused name keeps it open.
class EmbeddedFileDialog : public QFileDialog {
public:
    EmbeddedFileDialog(QWidget* parent, std::function<bool(const QString&)> validate)
        : QFileDialog(parent), validate_(std::move(validate)) {
        setWindowFlags(Qt::Widget);
        setObjectName(QStringLiteral("fileDialog"));
        // Native dialogs are windows of their own and could not hold the template's controls.
        setOption(QFileDialog::DontUseNativeDialog, true);
        // The program asks its own question before it replaces a file.
        setOption(QFileDialog::DontConfirmOverwrite, true);
        setFileMode(QFileDialog::AnyFile);
        setAcceptMode(QFileDialog::AcceptOpen);
        setSizeGripEnabled(false);
        // The dialog ends with OK or Cancel, whichever command it serves.
        setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
        setIconProvider(nameOnlyIconProvider());
    }

    QString chosenName() const {
        const QStringList files = selectedFiles();
        return files.isEmpty() ? QString() : QDir::cleanPath(files.first());
    }

protected:
    void done(int result) override {
        if (result == QDialog::Accepted) {
            const QString name = chosenName();
            if (name.isEmpty() || !validate_(name)) return;
        }
        QFileDialog::done(result);
    }

private:
    std::function<bool(const QString&)> validate_;
};

// The detail view's Size and Date columns as wide as the widest text they can show, in the view's own
// font, so that no size or date is cut ("992...tes"). Qt leaves them at a width of its own, which
// fits neither a size in bytes nor a date with its time. The user may still widen or narrow them.
void fitSizeAndDateColumns(QFileDialog* files) {
    auto* view = files->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->header()) return;
    QHeaderView* header = view->header();
    const QFontMetrics fm = view->fontMetrics();
    const QLocale locale = QLocale::system();
    // The delegate's margins on both sides of a text, and a little air.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) +
                        2 * fm.averageCharWidth();
    const auto fit = [&](int column, const QStringList& texts) {
        if (column >= header->count()) return;
        int widest = fm.horizontalAdvance(
            view->model() ? view->model()->headerData(column, Qt::Horizontal).toString() : QString());
        for (const QString& text : texts) widest = std::max(widest, fm.horizontalAdvance(text));
        header->resizeSection(column, std::max(header->sectionSize(column), widest + margins));
    };
    // Each unit's longest figure: 1023 bytes, then just under 1024 of each larger unit.
    QStringList sizes;
    for (qint64 bytes = 1023;; bytes = bytes * 1024 + 1023) {
        sizes << locale.formattedDataSize(bytes);
        if (bytes > (qint64(1) << 50)) break;
    }
    // Two-digit days, months and hours, and a late minute, in the locale's short form.
    QStringList dates;
    for (const int month : {10, 11, 12})
        dates << locale.toString(QDateTime(QDate(2000, month, 28), QTime(23, 58)), QLocale::ShortFormat);
    fit(1, sizes);
    fit(3, dates);
}

bool isPattern(const IString& name) { return name.includes('*') || name.includes('?'); }

unsigned long templateOf(const IFileDialog::Settings& settings) {
    if (settings.dialogTemplate() == 0)
        throw IException("A file dialog needs a dialog template.", "IInvalidParameter");
    return settings.dialogTemplate();
}

}  // namespace

IFileDialog::IFileDialog(IWindow* parent, IWindow* owner, const Settings& settings, unsigned long style)
    : IFileDialog(parent, owner, nullptr, settings, style) {}

IFileDialog::IFileDialog(IWindow* parent, IWindow* owner, IFileDialogHandler* handler,
                         const Settings& settings, unsigned long style)
    : IFrameWindow(IResourceId(templateOf(settings)), owner) {
    if (parent != HWND_DESKTOP)
        throw IException("A file dialog is a window of the desktop.", "IInvalidParameter");
    run(handler, settings, style);
}

IFileDialog::~IFileDialog() = default;

void IFileDialog::run(IFileDialogHandler* handler, const Settings& settings, unsigned long style) {
    QMainWindow* frame = mainWindowWidget();
    QWidget* form = frame ? frame->centralWidget() : nullptr;
    auto* layout = form ? qobject_cast<QBoxLayout*>(form->layout()) : nullptr;
    if (!layout)
        throw IException("The file dialog template " +
                             IString::fromInt(static_cast<long long>(settings.dialogTemplate())) +
                             " has no box layout.",
                         "IInvalidParameter");

    auto* files = new EmbeddedFileDialog(
        form, [this](const QString& name) { return validate(IString(name.toStdString())); });
    layout->insertWidget(0, files, 1);
    frame->setWindowTitle(QString::fromUtf8(settings.title().c_str()));

    QStringList patterns;
    const IString& initial = settings.fileName();
    if (isPattern(initial)) patterns << QString::fromUtf8(initial.c_str());
    const bool typeJoins = (style & FDS_FILTERUNION) != 0 || patterns.isEmpty();
    if (typeJoins && !settings.fileType().isEmpty()) {
        const QString type = QString::fromUtf8(settings.fileType().c_str());
        if (!patterns.contains(type)) patterns << type;
    }
    fitSizeAndDateColumns(files);
    files->setDirectory(QDir::currentPath());
    if (!patterns.isEmpty()) files->setNameFilter(patterns.join(QLatin1Char(' ')));
    if (!initial.isEmpty() && !isPattern(initial)) files->selectFile(QString::fromUtf8(initial.c_str()));
    if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setFocus();

    QObject::connect(files, &QDialog::finished, frame,
                     [this](int result) { frameDismiss(result == QDialog::Accepted ? DID_OK : DID_CANCEL); });
    const QSize wanted = roomForPathAndList(frame, files);
    windowSizeTo(ISize(wanted.width(), wanted.height()));

    if (handler) handler->handleEventsFor(this);
    IEvent init(this, WM_INITDLG);
    dispatch(init);
    showModally();
}

bool IFileDialog::validate(const IString& name) {
    IEvent event(this, FDM_VALIDATE, IEventData(static_cast<const void*>(&name)));
    // No handler deciding: the name is accepted.
    event.setResult(IEventData(1));
    dispatch(event);
    if (event.result().asUnsignedLong() == 0) return false;
    fileName_ = name;
    return true;
}
