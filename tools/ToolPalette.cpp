/*
 * Builds the button strip: one graphic push button per index, with its command id and bitmap id
 * both derived from that index. The buttons are laid out in rows of three from the top at every
 * resize. currentButton tracks the pressed tool button apart from the two switch buttons, whose
 * pressed look follows their switches.
 */
#include "tools/ToolPalette.h"

#include "platform/gui/IColor.h"
#include "platform/gui/IGraphicPushButton.h"
#include "platform/gui/IResizeEvent.h"

namespace {

constexpr unsigned long kPaletteId = 5006;
constexpr unsigned long kFirstCommand = 7000;
constexpr unsigned long kFirstBitmap = 6000;
// Square buttons 24 pixels wide, so with the one-pixel gap each row of three spans 75 pixels.
constexpr std::int32_t kButtonSide = 24;
// A button and the pixel that separates it from the next.
constexpr std::int32_t kPitch = 25;
constexpr std::int32_t kLeftMargin = 2;
constexpr std::int32_t kRasterButton = 22;
constexpr std::int32_t kSnapButton = 23;

}  // namespace

ToolPalette::ToolPalette(IWindow* parent, IWindow* owner) : ICanvas(kPaletteId, parent, owner, IRectangle()) {
    setColor(ICanvas::background, IColor(IColor::paleGray));
    const IGraphicPushButton::Style style = IGraphicPushButton::defaultStyle() |
                                            IGraphicPushButton::Style(BS_NOPOINTERFOCUS) |
                                            IGraphicPushButton::Style(IGraphicPushButton::graphicStyle);
    for (int i = 0; i < buttonCount; ++i) {
        const unsigned long n = static_cast<unsigned long>(i);
        // Button i issues command 7000 + i and shows bitmap 6000 + i.
        buttons[n] = new IGraphicPushButton(kFirstCommand + n, this, this, kFirstBitmap + n,
                                            IRectangle(0, 0, kButtonSide, kButtonSide), style);
        // Child windows of the palette: they go with its window.
        buttons[n]->setAutoDeleteObject();
    }
    // Button 0 starts pressed and current, matching the tool in slot 0 of the palette tools.
    buttons[0]->buttonHighlight();
    currentButton = 0;
    handleEventsFor(this);
}

ToolPalette::~ToolPalette() = default;

bool ToolPalette::layoutButtons(IResizeEvent& event) {
    const std::int32_t h = event.resizeEventNewSize().height();
    for (int i = 0; i < buttonCount; ++i)
        buttons[static_cast<std::size_t>(i)]->windowMoveTo(
            IPoint((i % 3) * kPitch + kLeftMargin, h - (i / 3) * kPitch - kPitch));
    return true;
}

void ToolPalette::highlightButton(std::int32_t i) {
    buttons[static_cast<std::size_t>(i)]->buttonHighlight();
    // A switch never becomes current, so unhighlightCurrentButton cannot release a switch that is
    // on.
    if (i != kRasterButton && i != kSnapButton) currentButton = i;
}

void ToolPalette::unhighlightButton(std::int32_t i) {
    buttons[static_cast<std::size_t>(i)]->buttonUnhighlight();
}

// currentButton keeps its value; the caller highlights the next button, which then becomes
// current.
void ToolPalette::unhighlightCurrentButton() {
    buttons[static_cast<std::size_t>(currentButton)]->buttonUnhighlight();
}
