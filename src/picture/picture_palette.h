// The sheet's palette: entries 0 to 3 are the pens, whose C64 colours the outputs give, and the
// preview shows every pixel in its entry's colour.
#pragma once

#include <array>
#include <cstdint>

#include "c64/pen_colours.h"
#include "c64/rgb.h"

namespace mevrolxx {

// One palette entry as the picture gives it: its colour, and `present` false when the file has
// no such entry.
struct PaletteEntry : Rgb {
    bool present = false;
};

// The 256 entries of the sheet's palette, as far as the file holds them.
using PicturePalette = std::array<PaletteEntry, 256>;

// The C64 colour nearest to `entry` in Pepto's palette (squared RGB distance, the lower number on
// a tie), or `missing` when the picture has no such entry.
std::uint8_t nearestC64Colour(const PaletteEntry& entry, std::uint8_t missing);

// The pens' C64 colours for the sheet's palette; a missing entry i stands for C64 colour i.
SpritePadColours spritePadColours(const PicturePalette& palette);

}  // namespace mevrolxx
