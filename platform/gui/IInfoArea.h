#pragma once
// The information line of a frame: a line of text that places itself as a frame extension below the
// client, at its own default thickness (a line of its font with two pixels above and below), with a
// separator line. Texts may be set from any thread.
#include "platform/gui/IStaticText.h"

class IFrameWindow;

class IInfoArea : public IStaticText {
public:
    explicit IInfoArea(IFrameWindow* frame, unsigned long id = 0);

    using IStaticText::setText;
    // The text with this id of the user resource library (raises IException when it has none).
    IInfoArea& setText(unsigned long resourceId);
    // The maximum character height of the window's font, in pixels. Any thread.
    unsigned long fontMaxCharHeight() const;
};
