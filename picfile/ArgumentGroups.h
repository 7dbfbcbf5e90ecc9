#pragma once
// The groups of one kind of delimiter found in a text: how many were stored (at most three) and their
// contents without the delimiters, in the order found. Texts beyond the count are empty.
#include <cstdint>

#include "platform/core/IString.h"

struct ArgumentGroups {
    std::int32_t count = 0;
    IString text[3];

    // Group n (1 to 3); the empty text for any other n.
    const IString& group(int n) const {
        static const IString none;
        return n >= 1 && n <= 3 ? text[n - 1] : none;
    }
};
