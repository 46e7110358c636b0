// Overlay pairs: one drawn sprite of more colours than a sprite holds, split into a multicolour
// sprite and a hires sprite of one colour that lies over it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "c64/frame.h"
#include "sprites/sprite_colours.h"

namespace mevrolxx {

// A sprite's inside as C64 colour numbers, 24 a row for 21 rows: 0 to 15, transparentColour
// (the background, whichever it is) or foreignColour.
using SpriteColourNumbers = std::array<std::uint8_t, spriteWidth * spriteHeight>;

// The sheet's shared colours the split works with.
struct SharedColours {
    std::uint8_t background = 0;
    std::uint8_t multicolour1 = 1;
    std::uint8_t multicolour2 = 2;
};

// The two sprites of a pair, as the encoder packs them. The multicolour one comes first and the
// hires one lies over it; the hires one holds the pixels of `hiresColour`.
struct OverlayPair {
    std::uint8_t hiresColour = 0;
    std::uint8_t multicolourOwn = 0;  // the background's number when it uses no own colour
    SpritePens multicolourPens{};     // 0 background, 1 multicolour 1, 2 own, 3 multicolour 2
    SpritePens hiresPens{};           // 1 where the hires colour stands, else 0
};

// Tries `numbers` as an overlay pair: for each colour h besides the background, fewest pixels
// first and the lower number on a tie, h's pixels are taken out (a pixel pair with one h pixel
// takes the other pixel's colour, a pair of two h pixels the background); the first h whose rest
// is a valid multicolour sprite (every pixel pair of one colour; no colours besides the
// background, multicolour 1 and 2 and at most one own colour) gives the pair. Nothing when no h
// works, or when a pixel is foreignColour. Meant for a sprite the single-sprite checks reject: a
// sprite that is valid alone splits too (into a multicolour sprite without h and a hires one).
std::optional<OverlayPair> splitOverlay(const SpriteColourNumbers& numbers,
                                        const SharedColours& shared);

}  // namespace mevrolxx
