#include "platform/gui/QuickStart.h"

#include <dlfcn.h>

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QProxyStyle>
#include <system_error>
#include <thread>

namespace {

std::thread& fontConfigurationThread() {
    static std::thread thread;
    return thread;
}

// The library is the one Qt is linked against; the program does not link it itself. Initialising it
// twice is harmless: the second caller finds the configuration in place.
void loadFontConfiguration() {
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return;
    if (void* init = dlsym(library, "FcInit")) reinterpret_cast<int (*)()>(init)();
    dlclose(library);
}

// Two arrowheads pointing along the bar: right for a horizontal bar, down for a vertical one.
QIcon chevronIcon(bool horizontal) {
    constexpr int kSize = 16;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    for (int offset : {4, 8}) {
        QPolygon head;
        if (horizontal)
            head << QPoint(offset, 4) << QPoint(offset + 4, 8) << QPoint(offset, 12);
        else
            head << QPoint(4, offset) << QPoint(8, offset + 4) << QPoint(12, offset);
        painter.drawPolyline(head);
    }
    painter.end();
    return QIcon(pixmap);
}

class ApplicationStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton) return chevronIcon(true);
        if (icon == SP_ToolBarVerticalExtensionButton) return chevronIcon(false);
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

}  // namespace

void startFontConfigurationLoad() {
    std::thread& thread = fontConfigurationThread();
    if (thread.joinable()) return;
    try {
        thread = std::thread(loadFontConfiguration);
    } catch (const std::system_error&) {
        // No thread: the first font asked for loads the configuration, as it would anyway.
    }
}

void finishFontConfigurationLoad() {
    std::thread& thread = fontConfigurationThread();
    if (thread.joinable()) thread.join();
}

QStyle* makeApplicationStyle() { return new ApplicationStyle; }
