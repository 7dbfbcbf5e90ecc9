/*
 * Builds the information line as a static text owned by the frame, sizes it to one font line plus
 * four pixels, and registers it with the frame as an extension below the client.
 */
#include "platform/gui/IInfoArea.h"

#include <QFontMetrics>
#include <QWidget>

#include "platform/core/ResourceLibrary.h"
#include "platform/core/UiThread.h"
#include "platform/gui/IFrameWindow.h"

IInfoArea::IInfoArea(IFrameWindow* frame, unsigned long id) : IStaticText(id, frame, frame) {
    runOnUserInterfaceThread([&] {
        // A font 16 pixels high gives a thickness of 20: two pixels above the text and two below.
        const int thickness = static_cast<int>(fontMaxCharHeight()) + 4;
        // Where the frame looks for a window's own thickness when it is added at its default size.
        widget()->setProperty(IFrameWindow::defaultThicknessProperty, thickness);
        if (frame)
            frame->addExtension(this, IFrameWindow::belowClient, static_cast<unsigned long>(thickness));
    });
}

IInfoArea& IInfoArea::setText(unsigned long resourceId) {
    IStaticText::setText(loadString(resourceId));
    return *this;
}

unsigned long IInfoArea::fontMaxCharHeight() const {
    int height = 0;
    runOnUserInterfaceThread([&] {
        // Zero when the window has no widget yet.
        if (widget()) height = QFontMetrics(widget()->font()).height();
    });
    return static_cast<unsigned long>(height);
}
