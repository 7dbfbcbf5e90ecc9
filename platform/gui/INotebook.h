#pragma once
// A notebook control of a dialog template: a row of tabs over a stack of pages, one page showing at a
// time. A page is a window of its own, usually a frame built from a dialog template with the notebook as
// its owner; adding it moves its window into the notebook. Commands that a page does not take itself
// (the Enter and Escape keys pressed on it, say) go on to the window the notebook lies in, so the
// dialog's OK and Cancel work from every page. User-interface thread only.
#include <cstdint>
#include <memory>

#include "platform/core/ISize.h"
#include "platform/core/IString.h"
#include "platform/gui/IWindow.h"

// Page attributes. Every page here has a major tab, and the notebook always takes the size of its
// largest page, so both are accepted as given.
inline constexpr unsigned long BKA_MAJOR = 0x0040;
inline constexpr unsigned long BKA_AUTOPAGESIZE = 0x0100;

// What a window's font measures, in pixels: the average character width and the em height (the
// font's size).
struct FONTMETRICS {
    std::int32_t lAveCharWidth;
    std::int32_t lEmHeight;
};
FONTMETRICS queryFontMetrics(const IWindow& window);

class INotebook : public IWindow {
public:
    class PageSettings {
    public:
        explicit PageSettings(unsigned long attributes = 0) : attributes_(attributes) {}
        PageSettings& setTabText(const IString& text) {
            tabText_ = text;
            return *this;
        }
        const IString& tabText() const { return tabText_; }
        unsigned long attributes() const { return attributes_; }

    private:
        unsigned long attributes_;
        IString tabText_;
    };

    // Takes the place of the notebook control with the id in the parent's template. Raises IException
    // when the parent has no notebook with the id.
    INotebook(unsigned long id, IWindow* parent);
    ~INotebook() override;

    // Every major tab gets this size; a text that does not fit is cut. Until it is set, each tab is as
    // large as its text.
    INotebook& setMajorTabSize(const ISize& size);
    // (0, 0) until it is set.
    ISize majorTabSize() const;

    // The page goes after the last one, under a tab with the settings' text; the first page added is
    // the one on top. The page's window is destroyed with the page object, or with the notebook.
    INotebook& addLastPage(IWindow* page, const PageSettings& settings);
    unsigned long totalPages() const;

private:
    class PageCommands;
    class NotebookWidget;

    NotebookWidget* notebookWidget() const;

    std::unique_ptr<PageCommands> pageCommands_;
};
