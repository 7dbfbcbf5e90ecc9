#pragma once
// The title bar text of a frame, made of an object text and a view text: the frame shows
// "object text - view text", or the object text alone while the view text is empty. Any thread.
#include "platform/core/IString.h"

class IFrameWindow;

class ITitle {
public:
    // The frame must outlive the title object.
    ITitle(IFrameWindow* frame, const IString& objectText = IString(), const IString& viewText = IString());
    ITitle(const ITitle&) = delete;
    ITitle& operator=(const ITitle&) = delete;

    ITitle& setObjectText(const IString& text);
    ITitle& setViewText(const IString& text);
    IString objectText() const;
    IString viewText() const;
    // What the title bar shows.
    IString text() const;

private:
    void show();

    IFrameWindow* frame_;
    // Kept by the user-interface thread.
    IString objectText_;
    IString viewText_;
};
