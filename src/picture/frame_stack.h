// How the frames of an Aseprite file lie in the one picture the tool reads of them, the stacked
// sheet, and where a place of that sheet lies in its frame.
//
// A canvas of 24a x 21b pixels (a, b from 1 to 8) is one sprite or one object: the frames stand
// in one row, frame f inside a frame of the frame colour whose corner is at column f x (24a + 3),
// so that no two share a border. Any other canvas is a sheet of its own: the frames stand one
// under the other, `frameGap` transparent rows between them. Read as grids, the frames of any
// canvas stand one under the other so.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/aseprite_reader.h"

namespace mevrolxx {

struct FrameStack {
    static constexpr std::uint32_t frameGap = 23;

    std::uint32_t frames = 0;
    std::uint32_t width = 0;  // one frame, after a 2:1 pixel ratio doubled its columns
    std::uint32_t height = 0;
    std::uint32_t columns = 0;  // a sprite or object canvas: its sprites across; else 0
    std::vector<AsepriteTag> tags;
    std::vector<AsepriteBlendNote> blendNotes;
    // Read at a scale: the top-left pixel of the first block of two colours, in its frame as drawn
    // (2:1 doubled); frame -1 for none.
    struct {
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::int64_t frame = -1;
    } mixedBlock;

    bool framed() const { return columns != 0; }
    // Columns from one framed frame's corner to the next one's.
    std::int64_t stride() const { return framed() ? std::int64_t{width} + 3 : 0; }
    std::int64_t sheetWidth() const;
    std::int64_t sheetHeight() const;
};

// The stack of `frames` frames of `width` x `height` pixels (the pixel ratio applied); with
// `down`, one under the other whatever the canvas.
FrameStack stackOf(std::uint32_t frames, std::uint32_t width, std::uint32_t height,
                   bool down = false);

// A place of the stacked sheet in its frame.
struct FramePlace {
    std::uint32_t frame = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// The frame that column `x`, row `y` of the stacked sheet lies in (or next to, in the gaps) and
// the place within it; a framed frame's border lies at -1 or at its width or height.
FramePlace placeInFrame(const FrameStack& stack, std::int64_t x, std::int64_t y);

}  // namespace mevrolxx
