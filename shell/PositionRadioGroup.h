#pragma once
// The nine radio buttons that place a text in its box, and their position letters: "tl", "t", "tr",
// "l", "" (centre), "r", "bl", "b", "br".
#include "platform/core/IString.h"
#include "platform/gui/IRadioButton.h"

class IWindow;

class PositionRadioGroup {
public:
    explicit PositionRadioGroup(IWindow* parent);

    // The letters of the first selected button other than the centre; "" when none of them is selected.
    IString selectedPosition() const;
    // Selects the button of the letters (compared case-sensitively), or the centre for any others.
    void selectPosition(const IString& position);

    IRadioButton topLeft;
    IRadioButton top;
    IRadioButton topRight;
    IRadioButton left;
    IRadioButton centre;
    IRadioButton right;
    IRadioButton bottomLeft;
    IRadioButton bottom;
    IRadioButton bottomRight;

private:
    struct Place {
        IRadioButton PositionRadioGroup::*button;
        const char* letters;
    };
    // Every button but the centre, in the order they are asked and compared.
    static constexpr Place kPlaces[] = {
        {&PositionRadioGroup::topLeft, "tl"},  {&PositionRadioGroup::top, "t"},
        {&PositionRadioGroup::topRight, "tr"}, {&PositionRadioGroup::left, "l"},
        {&PositionRadioGroup::right, "r"},     {&PositionRadioGroup::bottomLeft, "bl"},
        {&PositionRadioGroup::bottom, "b"},    {&PositionRadioGroup::bottomRight, "br"},
    };
};
