#include "platform/gui/IFileDialog.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <utility>

#include "platform/core/IException.h"
#include "platform/gui/IFileDialogHandler.h"
#include "platform/gui/WindowHandle.h"

namespace {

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
    files->setDirectory(QDir::currentPath());
    if (!patterns.isEmpty()) files->setNameFilter(patterns.join(QLatin1Char(' ')));
    if (!initial.isEmpty() && !isPattern(initial)) files->selectFile(QString::fromUtf8(initial.c_str()));
    if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setFocus();

    QObject::connect(files, &QDialog::finished, frame,
                     [this](int result) { frameDismiss(result == QDialog::Accepted ? DID_OK : DID_CANCEL); });
    const QSize wanted = frame->sizeHint().expandedTo(frame->minimumSizeHint());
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
