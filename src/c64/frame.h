// The geometry of a framed sprite on the sheet, shared by the locator, the encoder, the writers
// and the code that draws sheets.
//
// Design: the sprite stage works on the picture as the reader left it. The locator hands out one
// frame at a time in scan order (no list of them is held), and the encoder packs one sprite from
// its origin into a record and says what it found: the packing, and the row of an illegal
// colour. Neither prints or ends the run; the run sequence decides what follows.
#pragma once

#include <cstdint>

namespace mevrolxx {

// The colour index of the frames that mark the sprites.
constexpr std::uint8_t frameColour = 255;

// A sprite's inside: the VIC-II's 24 × 21 pixels.
constexpr int spriteWidth = 24;
constexpr int spriteHeight = 21;

// The frame around it: one pixel on every side, so 26 × 23 with the corner at the top left.
constexpr int frameWidth = spriteWidth + 2;
constexpr int frameHeight = spriteHeight + 2;

// A sprite packed for the VIC-II: three bytes a row.
constexpr int spriteDataBytes = 3 * spriteHeight;

}  // namespace mevrolxx
