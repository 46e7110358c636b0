// The pens' C64 colours, read from the sheet's palette.
#include "picture/picture_palette.h"

#include "c64/c64_palettes.h"

namespace mevrolxx {

// Matches the sheet's first four palette entries to C64 colour numbers, with each entry's own
// index as the fallback when it is absent.
std::uint8_t nearestC64Colour(const PaletteEntry& entry, std::uint8_t missing) {
    if (!entry.present) return missing;
    return nearestEntry(peptoPalette(), {entry.red, entry.green, entry.blue}).number;
}

SpritePadColours spritePadColours(const PicturePalette& palette) {
    SpritePadColours colours;
    colours.shared.background = nearestC64Colour(palette[0], 0);
    colours.shared.multicolour1 = nearestC64Colour(palette[1], 1);
    // Entry 3, not 2, is the second shared colour; entry 2 is the multicolour sprite's own.
    colours.shared.multicolour2 = nearestC64Colour(palette[3], 3);
    colours.hiresSprite = colours.shared.multicolour1;
    colours.multicolourSprite = nearestC64Colour(palette[2], 2);
    return colours;
}

}  // namespace mevrolxx
