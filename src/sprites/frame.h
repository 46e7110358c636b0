// The geometry of a framed sprite on the sheet, shared by the locator, the encoder, the writers
// and the code that draws sheets.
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
