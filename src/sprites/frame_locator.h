// Finds the frames of colour index 255 that mark the sprites, in scan order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "c64/frame.h"
#include "picture/pixel_buffer.h"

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

// An object's inside in sprites: 24 × columns by 21 × rows pixels. {0, 0} is no object; {1, 1}
// is never given, since that is the ordinary frame.
struct ObjectShape {
    int columns = 0;
    int rows = 0;
    bool operator==(const ObjectShape&) const = default;
    bool isObject() const { return columns != 0; }
};

// One frame the locator found: the origin of its inside, and for an object frame its shape
// ({0, 0} for an ordinary frame).
struct LocatedFrame {
    SpriteOrigin origin;
    ObjectShape shape;
};

// The locating stage, one frame at a time: moves `scan` (fresh for the first call) to the next
// corner in scan order of an object frame or, where there is none, an ordinary frame, and gives
// it; false when none is left. A picture without frames gives false at once.
bool nextFrame(const PixelBuffer& pixels, FrameScan& scan, LocatedFrame& frame);

}  // namespace mevrolxx
