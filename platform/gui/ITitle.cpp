/*
 * Keeps a frame's object and view texts on the user-interface thread. After each change it pushes
 * their joined text into the frame widget's window title.
 */
#include "platform/gui/ITitle.h"

#include <QString>
#include <QWidget>

#include "platform/core/UiThread.h"
#include "platform/gui/IFrameWindow.h"

ITitle::ITitle(IFrameWindow* frame, const IString& objectText, const IString& viewText) : frame_(frame) {
    runOnUserInterfaceThread([&] {
        objectText_ = objectText;
        viewText_ = viewText;
        show();
    });
}

ITitle& ITitle::setObjectText(const IString& text) {
    runOnUserInterfaceThread([&] {
        objectText_ = text;
        show();
    });
    return *this;
}

ITitle& ITitle::setViewText(const IString& text) {
    runOnUserInterfaceThread([&] {
        viewText_ = text;
        show();
    });
    return *this;
}

IString ITitle::objectText() const {
    IString text;
    runOnUserInterfaceThread([&] { text = objectText_; });
    return text;
}

IString ITitle::viewText() const {
    IString text;
    runOnUserInterfaceThread([&] { text = viewText_; });
    return text;
}

IString ITitle::text() const {
    IString text;
    runOnUserInterfaceThread(
        [&] { text = viewText_.isEmpty() ? objectText_ : objectText_ + " - " + viewText_; });
    return text;
}

void ITitle::show() {
    // Without a frame or a widget, the texts are stored but no title is set.
    QWidget* w = frame_ ? frame_->widget() : nullptr;
    if (!w) return;
    // "[*]" in a title is Qt's place for a modification mark and would vanish from a file's name.
    QString title = QString::fromUtf8(text().c_str());
    // Doubling keeps the mark literal, because Qt shows "[*][*]" as "[*]".
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    w->setWindowTitle(title);
}
