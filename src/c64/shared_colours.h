// The three colours every sprite of a sheet shares on the VIC-II: the background and the two
// multicolours, as C64 colour numbers.
#pragma once

#include <cstdint>

namespace mevrolxx {

// The colour numbers (0 to 15) of the background ($D021) and of multicolour 1 ($D025, bit pair
// 01) and 2 ($D026, bit pair 11); by default pens 0, 1 and 3 as Pepto's palette numbers them.
struct SharedColours {
    std::uint8_t background = 0;
    std::uint8_t multicolour1 = 1;
    std::uint8_t multicolour2 = 3;
    friend bool operator==(const SharedColours&, const SharedColours&) = default;
};

}  // namespace mevrolxx
