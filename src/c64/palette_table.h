// Every published set of the C64's 16 colours that a sheet in colours is matched against, what
// each is and where its values come from, and the names of the 16 colours.
//
// Design: the table is written by tools/palette-table.py from src/c64/palette_table.tsv, which
// holds the values as gathered from the published files; its order is the order of preference
// when two palettes fit a sheet equally well (palette_choice.h).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "c64/c64_palettes.h"

namespace mevrolxx {

// One palette of the table: its name and colours, and the two texts the README lists it with.
struct PublishedPalette {
    C64Palette palette;       // the name the console gives it (lower case) and its 16 colours
    std::string_view what;    // what it is
    std::string_view source;  // where its values are published
};

constexpr std::size_t publishedPaletteCount = 38;

// Every palette, in the order that decides a tie; Pepto's first.
extern const std::array<PublishedPalette, publishedPaletteCount> publishedPalettes;

// The C64's colours by number, as the colours line names them.
constexpr std::array<std::string_view, 16> c64ColourNames = {
    "black", "white",       "red",        "cyan",       "purple",    "green",
    "blue",  "yellow",      "orange",     "brown",      "light red", "dark grey",
    "grey",  "light green", "light blue", "light grey",
};

}  // namespace mevrolxx
