// Grids without frames: a picture cut into 24 × 21 cells from its top-left corner.
#pragma once

#include <cstdint>
#include <functional>

#include "sprites/frame_locator.h"

namespace mevrolxx {

// The widest gap between cells.
constexpr int gridMostGap = 8;

// The complete cells of a picture: `columns` across and `rows` down, `gap` pixels between them.
// A cell that the right or bottom edge cuts is not one of them.
struct GridLayout {
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    int gap = 0;
    std::int64_t cells() const { return columns * rows; }
};

// The grid of a `width` × `height` picture with `gap` (0 to gridMostGap) pixels between cells;
// no cells when the picture is smaller than one cell, or the gap out of range.
GridLayout gridLayout(std::int64_t width, std::int64_t height, int gap);

// The top-left pixel of cell `index` (0 to cells() - 1), counted left to right, then top to
// bottom.
SpriteOrigin gridCellOrigin(const GridLayout& layout, std::int64_t index);

// How many cells are read: up to and with the last one, in the order of gridCellOrigin, for which
// `holdsDrawing` is true (it holds a pixel that is not the background); 0 when none does. Asks
// from the last cell backwards, so the cells before the last drawn one are not asked.
std::int64_t gridCellsRead(const GridLayout& layout,
                           const std::function<bool(SpriteOrigin)>& holdsDrawing);

}  // namespace mevrolxx
