// Grids without frames: a picture cut into 24 × 21 cells from its top-left corner.
#include "sprites/grid_cells.h"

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

}  // namespace mevrolxx
