#pragma once
// An item provider whose target items are of the program's class T, each a copy of its dropped item.
#include <concepts>
#include <memory>

#include "platform/gui/IDMItemProvider.h"

template <class T>
requires std::derived_from<T, IDMItem> && std::constructible_from<T, const IDMItem&>
class IDMItemProviderFor : public IDMItemProvider {
public:
    std::unique_ptr<IDMItem> makeTargetItem(const IDMItem& dropped) override {
        return std::make_unique<T>(dropped);
    }
};
