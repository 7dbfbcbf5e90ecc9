#pragma once
// The number of points a Bezier curve is written with (template 5800). The suggestion button puts the
// length of the curve's control polygon into the field; OK takes only a number above 0.
#include "shell/ObjectDialog.h"
#include "shell/ValueFieldGroup.h"

class BezierCurve;

class ValueDialog : public ObjectDialog {
public:
    // The curve is only asked for its control polygon's length; it is not owned.
    ValueDialog(IWindow* owner, const BezierCurve* curve);
    ~ValueDialog() override;

    ValueFieldGroup valueGroup;

protected:
    bool command(ICommandEvent& event) override;

private:
    const BezierCurve* curve_;
};
