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
#include <QTransform>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/IException.h"
#include "platform/core/ResourceLibrary.h"
#include "platform/core/UiThread.h"
#include "platform/gui/ICurrentApplication.h"
#include "platform/gui/IFrameWindow.h"
#include "platform/gui/WindowWidget.h"

namespace {

// A bitmap drawn for the device pixels of one scale: `scale` device pixels per window pixel.
struct ScaledBitmap {
    double scale;
    QPixmap pixmap;
};

// The bitmap for a scale: the least of those drawn at it or finer, else the finest. Sorted by scale.
const ScaledBitmap& bitmapFor(const std::vector<ScaledBitmap>& bitmaps, double scale) {
    for (const ScaledBitmap& b : bitmaps)
        if (b.scale >= scale - 1e-6) return b;
    return bitmaps.back();
}

class GraphicButtonWidget : public WindowWidget<QPushButton> {
public:
    GraphicButtonWidget(IWindow* window, std::vector<ScaledBitmap> bitmaps)
        : WindowWidget<QPushButton>(window), bitmaps_(std::move(bitmaps)) {}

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
        const ScaledBitmap& base = bitmaps_.front();
        const QSizeF size = QSizeF(base.pixmap.size()) / base.scale;
        const QPointF at((r.width() - int(size.width())) / 2 + shift, (r.height() - int(size.height())) / 2 + shift);
        // The bitmap drawn for the device's pixels, placed on whole ones and copied pixel for pixel; one
        // drawn for another scale is resampled smoothly rather than in uneven rows and columns.
        const double scale = p.deviceTransform().m11();
        const ScaledBitmap& bitmap = bitmapFor(bitmaps_, scale);
        const QRect target(qRound(at.x() * scale), qRound(at.y() * scale), qRound(size.width() * scale),
                           qRound(size.height() * scale));
        p.save();
        // The painter then works in the device's pixels.
        p.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
        if (bitmap.pixmap.size() == target.size()) {
            p.drawPixmap(target.topLeft(), bitmap.pixmap);
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(target, bitmap.pixmap);
        }
        p.restore();
        const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
        p.setPen(pressed ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(pressed ? light : dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }

private:
    std::vector<ScaledBitmap> bitmaps_;
    bool highlighted_ = false;
};

QPixmap loadBitmap(const IString& path) {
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
    QPixmap pixmap = QPixmap::fromImage(image);
    // Drawn by device pixels (paintEvent), never scaled by Qt on its own.
    pixmap.setDevicePixelRatio(1);
    return pixmap;
}

// bitmaps/<id>.png, and the same drawn for scaled desktops: <id>@1.5x.png and <id>@2x.png at 1.5 and 2
// times its size.
std::vector<ScaledBitmap> loadBitmaps(unsigned long bitmapId) {
    const IString base = "bitmaps/" + IString::fromInt(static_cast<long long>(bitmapId));
    return {{1, loadBitmap(base + ".png")}, {1.5, loadBitmap(base + "@1.5x.png")}, {2, loadBitmap(base + "@2x.png")}};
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
    std::vector<ScaledBitmap> bitmaps = loadBitmaps(bitmapId);
    runOnUserInterfaceThread([&] {
        auto* button = new GraphicButtonWidget(this, std::move(bitmaps));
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
