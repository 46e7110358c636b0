// Finds the pixels of the frame colour that no found frame accounts for: a frame drawn one pixel
// short, which is no frame, or a stray pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "c64/frame.h"
#include "picture/pixel_buffer.h"
#include "sprites/frame_locator.h"

namespace mevrolxx {

// The pixels of the frame colour found outside every frame's box.
struct StrayPixels {
    std::uint64_t count = 0;
    std::int64_t first = -1;  // the position of the first in scan order; -1 when there is none
};

// The 26 × 23 boxes of the frames a run found, taken one at a time in scan order. A box's
// positions are linear like the frame's tests: a box past the right edge goes on in the next row.
class FrameBoxes {
public:
    // For a picture `width` pixels wide (at least 1).
    explicit FrameBoxes(std::int64_t width) : width_(width) {}

    // The frame whose sprite origin is `sprite`; frames come in scan order. Never fails but for
    // memory, which throws.
    void add(SpriteOrigin sprite) {
        const std::int64_t row = static_cast<std::int64_t>(sprite.y) - 1;
        const std::int64_t column = static_cast<std::int64_t>(sprite.x) - 1;
        if (column + frameWidth <= width_) {
            addPart({row, column, column + frameWidth - 1});
        } else {
            addPastTheEdge(row, column, false);
        }
    }

    // The boxes of the sprites an object frame at `inside` is cut into, as one box for each:
    // together they cover its outline and nothing else. Object frames come in scan order of their
    // corners among the other frames. Never fails but for memory, which throws.
    void addObject(SpriteOrigin inside, ObjectShape shape);

    // Counts the held pixels of the frame colour that lie outside every box; with no box, every
    // held pixel of the frame colour. After a run that packed every sprite these are exactly the
    // pixels on no frame: one inside a sprite's area would have been an illegal colour. Looks only
    // at the spans of `pixels.frameColourRows`. Never fails but for memory, which throws.
    StrayPixels strayPixels(const PixelBuffer& pixels);

    // The columns first to last of the 23 rows from `top` on: the part of a box that lies in one
    // stretch of columns.
    struct Part {
        std::int64_t top = 0;
        std::int64_t first = 0;
        std::int64_t last = 0;
    };

    // The parts that start in one row, as the stretches of columns they cover, [from, to).
    struct Strip {
        std::int64_t top = 0;
        std::size_t first = 0;  // its stretches in stretches_
        std::size_t count = 0;
    };

private:
    // Parts come by top, then by first column: each joins the open stretch or closes it and
    // opens the next one.
    void addPart(const Part& part) {
        if (open_ && part.top == openTop_ && part.first <= openEnd_) {
            openEnd_ = std::max(openEnd_, part.last + 1);
            return;
        }
        closeStretch();
        open_ = true;
        openTop_ = part.top;
        openFrom_ = part.first;
        openEnd_ = part.last + 1;
    }
    void closeStretch();
    void addPastTheEdge(std::int64_t row, std::int64_t column, bool later);
    void takeInWrappedParts();

    std::int64_t width_;
    std::vector<Strip> strips_;  // by top
    std::vector<std::pair<std::int64_t, std::int64_t>> stretches_;
    // The parts of boxes that break the order: past the right edge, or an object's lower rows.
    std::vector<Part> wrapped_;
    // The stretch boxes still join, left out of the vectors while they do.
    bool open_ = false;
    std::int64_t openTop_ = 0;
    std::int64_t openFrom_ = 0;
    std::int64_t openEnd_ = 0;
};

}  // namespace mevrolxx
