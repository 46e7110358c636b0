// Packs one framed sprite into its 63 VIC-II bytes and its row pictures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "picture/pixel_buffer.h"
#include "c64/frame.h"
#include "sprites/frame_locator.h"

namespace mevrolxx {

// One packed sprite: bytes[3r + b] is byte b of row r (columns 8b to 8b + 7), bytes[63] is
// never written; rowPictures[r] is row r drawn as one character per pixel ("." "1" "2" "3" "?").
struct SpriteRecord {
    std::array<std::uint8_t, 64> bytes{};
    std::array<std::array<char, spriteWidth>, spriteHeight> rowPictures{};
};

// The picture of row r as text.
inline std::string_view rowPicture(const SpriteRecord& record, int r) {
    return std::string_view(record.rowPictures[static_cast<std::size_t>(r)].data(), spriteWidth);
}

// What packing a sprite found out.
struct SpriteEncoding {
    // The packing of this sprite and of every later one: once one sprite uses index 2 or 3, the
    // rest of the run is multicolour.
    bool multicolour = false;
    // The first row holding a colour index above 3, which ends the run; spriteHeight when none.
    int illegalRow = spriteHeight;
    // With an illegal row: the first such pixel in it, its column and colour index.
    int illegalColumn = 0;
    std::uint8_t illegalIndex = 0;
    // Packed multicolour only because an earlier sprite was (it holds no index 2 or 3 itself),
    // and some odd column differs from the even one left of it, whose pair alone is packed.
    bool losesPixels = false;
};

// Packs the sprite whose 24 × 21 area starts at `origin` into `record`: hires (every non-zero
// index sets its bit, leftmost bit 7), or multicolour when `multicolourBefore` or the sprite uses
// index 2 or 3 (the even columns give the bit pairs: 1 -> 01, 2 -> 10, 3 -> 11, else 00). With an
// illegal colour the record still holds every row, its pixels above 3 as "?". Never fails.
SpriteEncoding encodeSprite(const PixelBuffer& pixels, SpriteOrigin origin, bool multicolourBefore,
                            SpriteRecord& record);

// Packs 21 rows of 24 pens (0 to 3 only), row after row from `pens` on, into `record` in the
// packing given, the rows pictured as encodeSprite pictures them. Never fails.
SpriteEncoding encodePens(const std::uint8_t* pens, bool multicolour, SpriteRecord& record);

}  // namespace mevrolxx
