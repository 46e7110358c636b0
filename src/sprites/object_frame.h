// Object frames: one frame around a × b sprites drawn side by side, and the cut into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "c64/frame.h"
#include "picture/pixel_buffer.h"
#include "sprites/frame_locator.h"

namespace mevrolxx {

// The most sprites an object holds across and down.
constexpr int objectMostColumns = 8;
constexpr int objectMostRows = 8;

// An object as the run numbers its sprites: the number of its first (top-left) sprite, and its
// shape; the rest follow left to right, then top to bottom.
struct SheetObject {
    std::ptrdiff_t firstSprite = 0;
    ObjectShape shape;
};

// The cheap look before the object test, at a pixel the locator takes for a corner: whether the
// pixels right of and below it allow an object there (the inside's first pixel is not of the
// frame colour, and the top edge goes on past one sprite's width with the inside beside the
// ordinary frame's right edge free of it, or the same downwards). False is final; true may
// still fail the full test. Pixels not held read 0, as everywhere.
bool mayBeObjectCorner(const PixelBuffer& pixels, std::int64_t position);

// How many bytes from the corner on the cheap look reads: rows 0 to 43, columns 0 to 49.
constexpr std::int64_t objectLookReach(std::int64_t width) {
    return (2 * spriteHeight + 1) * width + 2 * spriteWidth + 2;
}

// The cheap look on bytes in place, for the locator's loop: `corner` points at a frame-colour
// pixel with objectLookReach(width) bytes of its run from it on. Looks first at the two pixels
// (the right edge beside the inside's first row, the bottom edge below its first column) that
// an ordinary frame, alone or with shared borders, always has, so that its corner costs two loads.
// Wired into the locator before the ordinary test: W1 +0.44 % instructions, time within noise
// (`bench/pairs.sh A B W1 30`, median ratio 0.988); W2 +0.00 %.
inline bool mayBeObjectCornerIn(const std::uint8_t* corner, std::size_t width) {
    const bool rightEdgeBeside = corner[width + spriteWidth + 1] == frameColour;
    const bool bottomEdgeBelow = corner[(spriteHeight + 1) * width + 1] == frameColour;
    if (rightEdgeBeside && bottomEdgeBelow) return false;
    if (corner[width + 1] == frameColour) return false;
    return (!rightEdgeBeside && corner[2 * spriteWidth + 1] == frameColour) ||
           (!bottomEdgeBelow && corner[(2 * spriteHeight + 1) * width] == frameColour);
}

// Whether the frame-colour pixel at linear `position` is the top-left corner of an object frame:
// an outline of the frame colour (24a + 2) × (21b + 2), every pixel of its four edges of the
// frame colour, and no pixel of that colour inside; a and b from 1 to 8, not both 1. Positions
// are linear as the locator reads them: a column past the end of a row carries on into the next.
// At most one shape can match at a corner (the first frame-colour pixel of the inside's top row
// and of its left column must be the right and the bottom edge), so none has to win. Gives {0, 0}
// when there is no object; the result is the same on the held rows as on the whole picture,
// since every row an object reaches holds a pixel of one of its edges.
ObjectShape objectFrameAt(const PixelBuffer& pixels, std::int64_t position);

// The sprite origins of an object whose inside starts at `inside` (the corner's right-below
// neighbour, as the locator gives an ordinary frame's origin): columns × rows of them, left to
// right, then top to bottom.
std::vector<SpriteOrigin> objectSpriteOrigins(SpriteOrigin inside, ObjectShape shape);

}  // namespace mevrolxx
