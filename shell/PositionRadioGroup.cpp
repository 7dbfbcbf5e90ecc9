/*
 * Wraps the nine placement buttons of the parent by their ids and maps them to and from position
 * letters. The mapping goes through kPlaces, which leaves out the centre, so the centre stands for
 * the empty string both ways.
 */
#include "shell/PositionRadioGroup.h"

PositionRadioGroup::PositionRadioGroup(IWindow* parent)
    : topLeft(5301, parent),
      top(5308, parent),
      topRight(5311, parent),
      left(5304, parent),
      centre(5309, parent),
      right(5312, parent),
      bottomLeft(5306, parent),
      bottom(5310, parent),
      bottomRight(5307, parent) {}

IString PositionRadioGroup::selectedPosition() const {
    for (const Place& place : kPlaces)
        if ((this->*place.button).settingButtonIsSelected()) return place.letters;
    return IString();
}

void PositionRadioGroup::selectPosition(const IString& position) {
    for (const Place& place : kPlaces) {
        if (position == place.letters) {
            (this->*place.button).settingButtonSelect(true);
            return;
        }
    }
    // Letters matching no entry, the empty string among them, select the centre.
    centre.settingButtonSelect(true);
}
