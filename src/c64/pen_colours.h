// The pen convention's colours: which C64 colour each of the four pens of a sheet stands for, as
// the VIC-II's colour registers and each sprite's own colour register take them.
#pragma once

#include <cstdint>

#include "c64/shared_colours.h"

namespace mevrolxx {

// The C64 colour numbers (0 to 15) of the pens, palette entries 0 to 3 of a sheet; a sheet in
// colours gives the first three, and each sprite its own colour.
struct SpritePadColours {
    SharedColours shared;                // entries 0, 1 and 3
    std::uint8_t hiresSprite = 1;        // a hires sprite's own colour: entry 1
    std::uint8_t multicolourSprite = 2;  // a multicolour sprite's own colour: entry 2
};

// A sprite's own colour with pens: entry 1's for hires, entry 2's for multicolour.
inline std::uint8_t penSpriteColour(bool multicolour, const SpritePadColours& colours) {
    return multicolour ? colours.multicolourSprite : colours.hiresSprite;
}

}  // namespace mevrolxx
