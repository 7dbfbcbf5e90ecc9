#pragma once
// The strip of 24 bitmap buttons beside the drawing area, in three columns from the top. A click on
// button i issues command 7000 + i to the palette's owner. The palette shows the current tool's button
// pressed, and the raster and snapping switches (buttons 22 and 23) pressed while they are on.
#include <array>
#include <cstdint>

#include "platform/gui/ICanvas.h"
#include "platform/gui/ResizeHandler.h"

class IGraphicPushButton;
class IResizeEvent;

class ToolPalette : public ICanvas, public ResizeHandler {
public:
    static constexpr int buttonCount = 24;
    // The switch buttons: raster dots shown, points snapped to the raster.
    static constexpr std::int32_t rasterButton = 22;
    static constexpr std::int32_t snapButton = 23;

    ToolPalette(IWindow* parent, IWindow* owner);
    ~ToolPalette() override;

    // Places the buttons from the palette's top edge; its width does not enter. Always true.
    bool layoutButtons(IResizeEvent& event);
    // Makes i the current button unless i is one of the two switches.
    void highlightButton(std::int32_t i);
    void unhighlightButton(std::int32_t i);
    // A switch button shows pressed while its switch is on.
    void showSwitch(std::int32_t i, bool on) { on ? highlightButton(i) : unhighlightButton(i); }
    void unhighlightCurrentButton();

    // Child windows of the palette, going with its window.
    std::array<IGraphicPushButton*, buttonCount> buttons{};
    // Never 22 or 23.
    std::int32_t currentButton = 0;

protected:
    bool handleResize(IResizeEvent& event) override { return layoutButtons(event); }
};
