// Grids without frames: a picture cut into 24 × 21 cells from its top-left corner.
#include "sprites/grid_cells.h"

#include <algorithm>
#include <array>

#include "c64/frame.h"

namespace mevrolxx {

namespace {

// Cells of `size` with `gap` between them that fit in `length`: n cells take n × size +
// (n - 1) × gap pixels.
std::int64_t cellsAlong(std::int64_t length, int size, int gap) {
    return length < size ? 0 : (length - size) / (size + gap) + 1;
}

}  // namespace

GridLayout gridLayout(std::int64_t width, std::int64_t height, int gap) {
    if (gap < 0 || gap > gridMostGap) return {};
    GridLayout layout;
    layout.gap = gap;
    layout.columns = cellsAlong(width, spriteWidth, gap);
    layout.rows = cellsAlong(height, spriteHeight, gap);
    if (layout.columns == 0 || layout.rows == 0) layout.columns = layout.rows = 0;
    return layout;
}

GridLayout frameGridLayout(std::int64_t width, std::int64_t height, int gap, std::int64_t frames,
                           std::int64_t frameStep) {
    GridLayout layout = gridLayout(width, height, gap);
    if (layout.cells() == 0 || frames < 1) return GridLayout{};
    layout.frames = frames;
    layout.frameStep = frameStep;
    return layout;
}

SpriteOrigin gridCellOrigin(const GridLayout& layout, std::int64_t index) {
    const std::int64_t frame = index / layout.cellsPerFrame();
    const std::int64_t within = index % layout.cellsPerFrame();
    const std::int64_t column = within % layout.columns;
    const std::int64_t row = within / layout.columns;
    return {
        static_cast<std::ptrdiff_t>(column * (spriteWidth + layout.gap)),
        static_cast<std::ptrdiff_t>(frame * layout.frameStep + row * (spriteHeight + layout.gap))};
}

std::int64_t gridCellsRead(const GridLayout& layout,
                           const std::function<bool(SpriteOrigin)>& holdsDrawing) {
    for (std::int64_t n = layout.cells(); n > 0; --n) {
        if (holdsDrawing(gridCellOrigin(layout, n - 1))) return n;
    }
    return 0;
}

namespace {

// Calls `use(frame, cell, bytes, count)` for every stretch of held pixels in one row of one
// complete cell, with the frame's number and the cell's number within it, in position order: a
// stretch at a time, not a pixel, so that a large grid is not divided pixel by pixel.
template <class Use>
void forEachCellStretch(const PixelBuffer& pixels, const GridLayout& layout, Use&& use) {
    if (layout.cells() == 0 || pixels.width <= 0) return;
    const std::int64_t width = pixels.width;
    const std::int64_t pitchX = spriteWidth + layout.gap;
    const std::int64_t pitchY = spriteHeight + layout.gap;
    for (const PixelRun& run : pixels.runs) {
        const std::int64_t end = run.start + static_cast<std::int64_t>(run.length);
        for (std::int64_t p = run.start; p < end;) {
            const std::int64_t y = p / width;
            const std::int64_t rowEnd = std::min(end, (y + 1) * width);
            const std::int64_t frame = layout.frameStep > 0 ? y / layout.frameStep : 0;
            const std::int64_t inFrame = y - frame * layout.frameStep;
            const std::int64_t cellRow = inFrame / pitchY;
            if (frame < layout.frames && cellRow < layout.rows && inFrame % pitchY < spriteHeight) {
                // Columns x to xEnd - 1 of row y are held here.
                const std::int64_t x = p - y * width;
                const std::int64_t xEnd = x + (rowEnd - p);
                for (std::int64_t c = x / pitchX; c < layout.columns && c * pitchX < xEnd; ++c) {
                    const std::int64_t from = std::max(x, c * pitchX);
                    const std::int64_t to = std::min(xEnd, c * pitchX + spriteWidth);
                    if (from < to) {
                        use(frame, cellRow * layout.columns + c,
                            run.bytes + (p - run.start) + (from - x),
                            static_cast<std::size_t>(to - from));
                    }
                }
            }
            p = rowEnd;
        }
    }
}

// For each frame, one more than the highest number within it of a cell holding a held pixel for
// which `drawn(byte)` is true; 0 when none does.
template <class Drawn>
std::vector<std::int64_t> cellsUpToTheLast(const PixelBuffer& pixels, const GridLayout& layout,
                                           Drawn&& drawn) {
    std::vector<std::int64_t> counts(static_cast<std::size_t>(layout.frames), 0);
    if (layout.cells() == 0) return counts;
    forEachCellStretch(
        pixels, layout,
        [&](std::int64_t frame, std::int64_t within, const std::uint8_t* bytes, std::size_t count) {
            std::int64_t& last = counts[static_cast<std::size_t>(frame)];
            if (within >= last && std::any_of(bytes, bytes + count, drawn)) {
                last = within + 1;
            }
        });
    return counts;
}

// Whether every pixel of the cell at `origin` is held.
bool heldWhole(const PixelBuffer& pixels, SpriteOrigin origin) {
    for (int r = 0; r < spriteHeight; ++r) {
        const std::int64_t start =
            static_cast<std::int64_t>(origin.y + r) * pixels.width + origin.x;
        const PixelRun* run = runAt(pixels, start);
        if (run == nullptr ||
            run->start + static_cast<std::int64_t>(run->length) < start + spriteWidth) {
            return false;
        }
    }
    return true;
}

// The cells from the first on that the file holds whole: one it ends before, or holds only a
// part of, ends the grid as a cell the picture's edge cuts does. Each costs the file a cell's
// pixels, so that the cells read follow what the file holds, never the size its header claims.
std::int64_t wholeCells(const PixelBuffer& pixels, const GridLayout& layout) {
    std::int64_t count = 0;
    while (count < layout.cells() && heldWhole(pixels, gridCellOrigin(layout, count))) ++count;
    return count;
}

std::vector<SpriteOrigin> firstCells(const GridLayout& layout, std::int64_t count) {
    std::vector<SpriteOrigin> origins;
    origins.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) origins.push_back(gridCellOrigin(layout, i));
    return origins;
}

// The cells of each frame up to its last drawn one (`drawn`, per frame), of those before cell
// `held`.
std::vector<SpriteOrigin> drawnCells(const GridLayout& layout,
                                     const std::vector<std::int64_t>& drawn, std::int64_t held) {
    std::vector<SpriteOrigin> origins;
    for (std::int64_t f = 0; f < layout.frames; ++f) {
        const std::int64_t first = f * layout.cellsPerFrame();
        const std::int64_t end = std::min(first + drawn[static_cast<std::size_t>(f)], held);
        for (std::int64_t i = first; i < end; ++i) origins.push_back(gridCellOrigin(layout, i));
    }
    return origins;
}

}  // namespace

std::vector<SpriteOrigin> gridPenSprites(const PixelBuffer& pixels, const GridLayout& layout) {
    const std::vector<std::int64_t> drawn =
        cellsUpToTheLast(pixels, layout, [](std::uint8_t pen) { return pen != 0; });
    if (std::all_of(drawn.begin(), drawn.end(), [](std::int64_t n) { return n == 0; })) return {};
    return drawnCells(layout, drawn, wholeCells(pixels, layout));
}

std::vector<SpriteOrigin> gridColourSprites(const PixelBuffer& pixels,
                                            const PictureColours& colours, const GridLayout& layout,
                                            const GivenColours& given,
                                            const PaletteSetting& setting,
                                            std::uint8_t& background) {
    const std::int64_t held = wholeCells(pixels, layout);
    if (held == 0) return {};
    // Only the background and the slots' numbers are wanted here: the whole decision, and a
    // fault in a cell, come with the cells read.
    ColourDecision decision;
    decideBackground(pixels, colours, firstCells(layout, held), given, setting, decision);
    background = decision.shared.background;
    const std::vector<std::int64_t> drawn =
        cellsUpToTheLast(pixels, layout, [&](std::uint8_t slot) {
            const std::uint8_t number = decision.numberOf[slot];
            return number != background && number != transparentColour;
        });
    return drawnCells(layout, drawn, held);
}

}  // namespace mevrolxx
