#pragma once
// The property editor the user interface installs for the picture objects: boxes, text boxes, texts and
// framed texts, and Bezier curves are edited in their dialogs, owned by the given window; kinds without a
// dialog get the message that they have nothing to edit, titled with their kind name.
#include "model/PropertyEditor.h"

class DialogPropertyEditor : public PropertyEditor {
public:
    bool editBox(BoxObject& box, IWindow* owner) override;
    bool editTextBox(TextBoxObject& textBox, IWindow* owner) override;
    bool editText(TextObject& text, IWindow* owner) override;
    bool editBezier(BezierCurve& curve, IWindow* owner) override;
    void showNoProperties(const PictureObject& object, IWindow* owner) override;
};
