// The sheet's palette: entries 0 to 3 give the SpritePad file's colour bytes, and the preview
// shows every pixel in its entry's colour.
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

// The 256 entries of the sheet's palette, as far as the file holds them.
using PicturePalette = std::array<PaletteEntry, 256>;

}  // namespace mevrolxx
