// Finds the frames of colour index 255 that mark the sprites, in scan order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/pixel_buffer.h"
#include "c64/frame.h"

namespace mevrolxx {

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

// The locating stage, one frame at a time: moves `scan` (fresh for the first call) to the next
// frame corner in scan order and gives its sprite origin; false when none is left. A picture
// without frames gives false at once.
bool nextSpriteOrigin(const PixelBuffer& pixels, FrameScan& scan, SpriteOrigin& origin);

}  // namespace mevrolxx
