#pragma once
// The drag that is over a target window, or is being dropped on it: the items it carries, in order.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/gui/IDMItem.h"

class IDMTargetOperation {
public:
    explicit IDMTargetOperation(std::vector<IDMItem> items) : items_(std::move(items)) {}

    std::size_t numberOfItems() const { return items_.size(); }
    // The item at a 1-based position; null outside 1..numberOfItems.
    const IDMItem* item(std::size_t position) const {
        return position >= 1 && position <= items_.size() ? &items_[position - 1] : nullptr;
    }

private:
    std::vector<IDMItem> items_;
};
