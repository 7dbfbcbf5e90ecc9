#pragma once
// The slopes LaTeX can draw lines and vectors at. The ratio is what the pointer's steepness is compared
// with: y/x rounded to two decimals where it has more (0.33, not one third), 9.0 for the vertical slope.
#include <array>
#include <cstdint>

struct SlopeEntry {
    std::int32_t x;
    std::int32_t y;
    double ratio;
};

using SlopeTable = std::array<SlopeEntry, 25>;

// Every coprime pair in 0 to 6.
extern const SlopeTable lineSlopeTable;
// Every coprime pair in 0 to 4, then copies of the vertical entry, so that both tables are searched alike.
extern const SlopeTable vectorSlopeTable;
