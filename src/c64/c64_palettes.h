// The C64's 16 colours as the palettes in common use give them, and how near a colour must lie to
// one of them to count as that colour.
//
// Design: a sheet read as colours is matched against every palette of the table (palette_table.h);
// the one that fits its colours best says which C64 number each colour is (palette_choice.h). The
// pen convention only ever uses the first row, Pepto's, for the SpritePad colours and the preview.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "c64/rgb.h"

namespace mevrolxx {

// One published set of the 16 colours, by colour number, and the name the console gives it.
struct C64Palette {
    std::string_view name;
    std::array<Rgb, 16> colours;
};

// Pepto's palette, the first of the table (palette_table.h): the pen convention's colours.
const C64Palette& peptoPalette();

// C64 colour `number` (0 to 15; only the low four bits count) in Pepto's palette, the pen
// convention's.
inline Rgb c64Rgb(std::uint8_t number) {
    return peptoPalette().colours[number & 0x0F];
}

// The square of the RGB distance between two colours.
int squaredDistance(Rgb a, Rgb b);

// A palette's entry nearest to a colour: its number (the lower one on a tie) and how far it is.
struct NearestEntry {
    std::uint8_t number = 0;
    int squaredDistance = 0;
};
NearestEntry nearestEntry(const C64Palette& palette, Rgb colour);

// How far (RGB distance) a colour may lie from its nearest entry and still be that C64 colour:
// enough for small differences between published versions of one palette (8 in every channel
// is 13.9), and below the distance of the closest two entries of any one palette of the table
// (bright-vice-old's white and light grey, 22.5 apart).
constexpr int c64ColourLimit = 16;

inline bool withinC64Limit(int squared) {
    return squared <= c64ColourLimit * c64ColourLimit;
}

// The RGB distance for a squared one, in sixteenths and rounded down: whole numbers, so that the
// totals the palettes are compared by come out the same on every build.
std::uint32_t distanceInSixteenths(int squared);

}  // namespace mevrolxx
