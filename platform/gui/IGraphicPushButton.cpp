#include "platform/gui/IGraphicPushButton.h"

#include <QBuffer>
#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <exception>
#include <string>

#include "platform/core/IException.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/core/UiThread.h"
#include "platform/gui/ICurrentApplication.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/WindowWidget.h"

namespace {

class GraphicButtonWidget : public WindowWidget<QPushButton> {
public:
    GraphicButtonWidget(IWindow* window, const QPixmap& pixmap)
        : WindowWidget<QPushButton>(window), pixmap_(pixmap) {}

    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool on) {
        if (highlighted_ == on) return;
        highlighted_ = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool pressed = highlighted_ || isDown();
        const QRect r = rect();
        const QPalette& pal = palette();
        p.fillRect(r, pressed ? pal.color(QPalette::Mid) : pal.color(QPalette::Button));
        // A pressed button's face moves a pixel towards the light's far side.
        const int shift = pressed ? 1 : 0;
        p.drawPixmap((r.width() - pixmap_.width()) / 2 + shift, (r.height() - pixmap_.height()) / 2 + shift,
                     pixmap_);
        const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
        p.setPen(pressed ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(pressed ? light : dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }

private:
    QPixmap pixmap_;
    bool highlighted_ = false;
};

QPixmap loadBitmap(unsigned long bitmapId) {
    const IString path = "bitmaps/" + IString::fromInt(static_cast<long long>(bitmapId)) + ".png";
    const std::string data = loadResourceFile(path);
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    // Qt reads PNG itself; left to guess, the reader would load every image-format plugin on the
    // machine to ask whether it knows the format better, and the palette is built while the first
    // window comes up.
    QImageReader reader(&buffer, "PNG");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        throw IException("The bitmap " + path + " of the resource library cannot be read.", "IAccessError");
    return QPixmap::fromImage(image);
}

// Hands the command to the window and, while it stays unhandled, to the owners above it, up to the
// first frame.
void routeCommand(IWindow* window, unsigned long commandId) {
    while (window) {
        IWindow* next = dynamic_cast<IFrameWindow*>(window) ? nullptr : window->windowOwner();
        IEvent event(window, WM_COMMAND, IEventData(commandId));
        if (window->dispatch(event)) return;
        window = next;
    }
}

}  // namespace

IGraphicPushButton::IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner,
                                       unsigned long bitmapId, const IRectangle& initial,
                                       const Style& style) {
    const QPixmap pixmap = loadBitmap(bitmapId);
    runOnUserInterfaceThread([&] {
        auto* button = new GraphicButtonWidget(this, pixmap);
        button->setFocusPolicy(style.contains(BS_NOPOINTERFOCUS) ? Qt::NoFocus : Qt::StrongFocus);
        attachWidget(button, id, parent, owner, initial);
        const unsigned long commandId = id;
        QObject::connect(button, &QPushButton::clicked, button, [this, commandId] {
            // Posted, as the window system posts a button's command: it comes after the click is over.
            QMetaObject::invokeMethod(
                widget(),
                [this, commandId] {
                    try {
                        routeCommand(windowOwner(), commandId);
                    } catch (const IException&) {
                        ICurrentApplication::current().passOnException(std::current_exception());
                    }
                },
                Qt::QueuedConnection);
        });
    });
}

IGraphicPushButton& IGraphicPushButton::buttonHighlight() {
    runOnUserInterfaceThread([&] {
        if (auto* button = static_cast<GraphicButtonWidget*>(widget())) button->setHighlighted(true);
    });
    return *this;
}

IGraphicPushButton& IGraphicPushButton::buttonUnhighlight() {
    runOnUserInterfaceThread([&] {
        if (auto* button = static_cast<GraphicButtonWidget*>(widget())) button->setHighlighted(false);
    });
    return *this;
}

bool IGraphicPushButton::isHighlighted() const {
    bool on = false;
    runOnUserInterfaceThread([&] {
        if (const auto* button = static_cast<const GraphicButtonWidget*>(widget()))
            on = button->highlighted();
    });
    return on;
}
