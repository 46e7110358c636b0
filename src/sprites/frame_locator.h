// Finds the frames of colour index 255 that mark the sprites, in scan order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/pixel_buffer.h"

namespace mevrolxx {

struct RunState;

constexpr std::uint8_t frameColour = 255;

// The top-left pixel of one sprite's 24 × 21 area, the row counted from the top.
struct SpriteOrigin {
    std::ptrdiff_t x = 0;
    std::ptrdiff_t y = 0;
};

// Where the scan stands: the next candidate corner is byte `offset` of run `run`. The origins
// are produced one at a time in scan order, so that no list of them has to be held in memory.
struct FrameScan {
    std::size_t run = 0;
    std::size_t offset = 0;
};

// Moves `scan` to the next frame corner and gives its sprite origin; false when none is left.
bool nextSpriteOrigin(const PixelBuffer& pixels, FrameScan& scan, SpriteOrigin& origin);

// The locating stage: returns when the picture holds at least one frame, with run.firstOrigin
// set and run.frameScan just past it; otherwise reports "no sprite data" and ends the run.
void locateFrames(RunState& run);

}  // namespace mevrolxx
