// The first four palette entries of the sheet: the only colours the tool ever looks at, for the
// SpritePad file's colour bytes.
#pragma once

#include <array>
#include <cstdint>

namespace mevrolxx {

// One palette entry as the picture gives it; `present` is false when the file has no such entry.
struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool present = false;
};

// Entries 0 to 3 of the sheet's palette, as far as the file holds them.
using SheetPalette = std::array<PaletteEntry, 4>;

}  // namespace mevrolxx
