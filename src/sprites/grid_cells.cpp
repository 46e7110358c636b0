// Grids without frames: a picture cut into 24 × 21 cells from its top-left corner.
#include "sprites/grid_cells.h"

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

SpriteOrigin gridCellOrigin(const GridLayout& layout, std::int64_t index) {
    const std::int64_t column = index % layout.columns;
    const std::int64_t row = index / layout.columns;
    return {static_cast<std::ptrdiff_t>(column * (spriteWidth + layout.gap)),
            static_cast<std::ptrdiff_t>(row * (spriteHeight + layout.gap))};
}

std::int64_t gridCellsRead(const GridLayout& layout,
                           const std::function<bool(SpriteOrigin)>& holdsDrawing) {
    for (std::int64_t n = layout.cells(); n > 0; --n) {
        if (holdsDrawing(gridCellOrigin(layout, n - 1))) return n;
    }
    return 0;
}

namespace {

// Calls `use(row)` with each of the 21 rows of the cell at `origin`, 24 pixels each, until it
// returns true; whether one did.
template <class Use>
bool anyCellRow(const PixelBuffer& pixels, SpriteOrigin origin, Use&& use) {
    std::array<std::uint8_t, spriteWidth> row;
    for (int r = 0; r < spriteHeight; ++r) {
        const std::int64_t position =
            static_cast<std::int64_t>(origin.y + r) * pixels.width + origin.x;
        copyPixels(pixels, position, row.size(), row.data());
        if (use(row)) return true;
    }
    return false;
}

std::vector<SpriteOrigin> firstCells(const GridLayout& layout, std::int64_t count) {
    std::vector<SpriteOrigin> origins;
    origins.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) origins.push_back(gridCellOrigin(layout, i));
    return origins;
}

}  // namespace

std::vector<SpriteOrigin> gridCellOrigins(const GridLayout& layout) {
    return firstCells(layout, layout.cells());
}

std::vector<SpriteOrigin> gridPenSprites(const PixelBuffer& pixels, const GridLayout& layout) {
    const std::int64_t read = gridCellsRead(layout, [&](SpriteOrigin origin) {
        return anyCellRow(pixels, origin, [](const std::array<std::uint8_t, spriteWidth>& row) {
            for (const std::uint8_t pen : row) {
                if (pen != 0) return true;
            }
            return false;
        });
    });
    return firstCells(layout, read);
}

PictureColours gridColours(const PixelBuffer& pixels, const GridLayout& layout,
                           const PictureColours& colours) {
    PictureColours seen = colours;
    seen.seen.clear();
    if (layout.cells() == 0) return seen;
    std::array<bool, 256> occurs{};
    const std::int64_t width = layout.columns * (spriteWidth + layout.gap) - layout.gap;
    const std::int64_t height = layout.rows * (spriteHeight + layout.gap) - layout.gap;
    HeldPixels held(pixels);
    for (std::int64_t y = 0; y < height; ++y) {
        const std::int64_t start = y * pixels.width;
        held.visit(start, start + width,
                   [&](std::int64_t, const std::uint8_t* bytes, std::size_t count) {
                       for (std::size_t k = 0; k < count; ++k) occurs[bytes[k]] = true;
                   });
    }
    for (std::size_t slot = 0; slot < occurs.size(); ++slot) {
        const SlotColour& colour = colours.slots[slot];
        if (occurs[slot] && slot != frameSlot && colour.alpha == SlotColour::Alpha::opaque) {
            seen.seen.insert(packedRgb(colour));
        }
    }
    return seen;
}

std::vector<SpriteOrigin> gridColourSprites(const PixelBuffer& pixels,
                                            const PictureColours& colours, const GridLayout& layout,
                                            const GivenColours& given, std::uint8_t& background) {
    const std::vector<SpriteOrigin> all = gridCellOrigins(layout);
    if (all.empty()) return all;
    // Only the background and the slots' numbers are wanted of this first decision: a fault in
    // a cell is reported by the decision on the cells read.
    ColourDecision decision;
    decideColours(pixels, colours, all, given, decision);
    background = decision.background;
    const std::int64_t read = gridCellsRead(layout, [&](SpriteOrigin origin) {
        return anyCellRow(pixels, origin, [&](const std::array<std::uint8_t, spriteWidth>& row) {
            for (const std::uint8_t slot : row) {
                const std::uint8_t number = decision.numberOf[slot];
                if (number != background && number != transparentColour) return true;
            }
            return false;
        });
    });
    return firstCells(layout, read);
}

}  // namespace mevrolxx
