#pragma once
// The property dialogs live in the user interface, which the model does not link. The user interface
// installs an editor at start-up; the kinds with a dialog hand themselves to it through editProperties.
// Without an installed editor no dialog can be shown: editProperties then does nothing and answers false.
class IWindow;
class PictureObject;
class BoxObject;
class TextBoxObject;
class TextObject;
class BezierCurve;

class PropertyEditor {
public:
    virtual ~PropertyEditor() = default;

    // Each runs its dialog modally, owned by `owner`, and answers true only when the dialog ended with
    // OK and the new values were stored in the object.
    virtual bool editBox(BoxObject& box, IWindow* owner) = 0;
    virtual bool editTextBox(TextBoxObject& textBox, IWindow* owner) = 0;
    // Texts and framed texts.
    virtual bool editText(TextObject& text, IWindow* owner) = 0;
    virtual bool editBezier(BezierCurve& curve, IWindow* owner) = 0;
    // The message box for kinds that have nothing to edit, titled with the object's kind name.
    virtual void showNoProperties(const PictureObject& object, IWindow* owner) = 0;
};

// The editor is not owned; it must outlive its installation. Null removes it.
void installPropertyEditor(PropertyEditor* editor);
PropertyEditor* propertyEditor();
