#pragma once
// A push button showing a bitmap of the user resource library. A click issues WM_COMMAND with the
// button's window id to its owner; a window that leaves a command unhandled passes it on to its own
// owner, up to the first frame window. A highlighted button is shown pressed until it is unhighlighted,
// whatever the mouse does to it meanwhile.
#include "platform/gui/IWindow.h"

// A mouse click does not move the keyboard focus to the button.
inline constexpr unsigned long BS_NOPOINTERFOCUS = 0x0800;

class IGraphicPushButton : public IWindow {
public:
    class Style {
    public:
        constexpr Style(unsigned long bits = 0) : bits_(bits) {}
        constexpr unsigned long asUnsignedLong() const { return bits_; }
        constexpr bool contains(unsigned long bits) const { return (bits_ & bits) == bits; }
        friend constexpr Style operator|(const Style& a, const Style& b) { return Style(a.bits_ | b.bits_); }
        friend constexpr bool operator==(const Style&, const Style&) = default;

    private:
        unsigned long bits_;
    };
    // The graphic button style bit; every button of this class shows its bitmap, with it or without.
    static constexpr unsigned long graphicStyle = 0x0080;
    static Style defaultStyle() { return Style(); }

    // The bitmap is bitmaps/<bitmapId>.png of the user resource library, 24 x 24 pixels, with the same
    // picture drawn for scaled desktops beside it: <bitmapId>@1.5x.png and <bitmapId>@2x.png. The button
    // shows the one drawn for its screen's device pixels (the next finer one, resampled, between those
    // scales). Raises IException when one of them is missing.
    IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner, unsigned long bitmapId,
                       const IRectangle& initial, const Style& style = defaultStyle());

    // Any thread.
    IGraphicPushButton& buttonHighlight();
    IGraphicPushButton& buttonUnhighlight();
    bool isHighlighted() const;
};
