#pragma once
// A window showing a line of text on its background. Without paint handlers it paints both itself;
// the program may also draw into it through its presentation spaces. Its background is white unless set.
#include "platform/gui/IColor.h"
#include "platform/gui/IWindow.h"

class IStaticText : public IWindow {
public:
    enum ColorArea { foreground, background };

    IStaticText(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial = IRectangle());
    // Stands for the label with the id in a dialog template inside parent (the dialog), as IEntryField stands
    // for an entry field: it neither creates nor destroys the label, and only enable, disable and isEnabled
    // reach it; the label keeps the template's text and look. Raises IException when the parent has no
    // label with the id.
    IStaticText(unsigned long id, IWindow* parent);

    // Any thread. Repaints the window.
    IStaticText& setText(const IString& text);
    IString text() const;
    // Any thread. Repaints the window.
    IStaticText& setColor(ColorArea area, const IColor& color);

protected:
    QWidget* enableTarget() const override;
    // Paints the background and the text, left-aligned and centred vertically, in the window's font.
    bool defaultProcedure(IEvent& event) override;

private:
    IString text_;
    IColor foreground_{IColor::black};
    // The label stood for; none for a window of its own.
    unsigned long templateId_ = 0;
    IWindow* templateParent_ = nullptr;
};
