// Grids without frames: a picture cut into 24 × 21 cells from its top-left corner.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "picture/picture_colours.h"
#include "picture/pixel_buffer.h"
#include "sprites/frame_locator.h"
#include "sprites/sprite_colours.h"

namespace mevrolxx {

// The widest gap between cells.
constexpr int gridMostGap = 8;

// The complete cells of a picture: `columns` across and `rows` down, `gap` pixels between them.
// A cell that the right or bottom edge cuts is not one of them. The frames of an Aseprite file
// stand one under the other, `frameStep` rows from one frame's top to the next: each is a grid
// of its own, and its cells follow those of the frame above.
struct GridLayout {
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    int gap = 0;
    std::int64_t frames = 1;
    std::int64_t frameStep = 0;
    std::int64_t cellsPerFrame() const { return columns * rows; }
    std::int64_t cells() const { return cellsPerFrame() * frames; }
};

// The grid of a `width` × `height` picture with `gap` (0 to gridMostGap) pixels between cells;
// no cells when the picture is smaller than one cell, or the gap out of range.
GridLayout gridLayout(std::int64_t width, std::int64_t height, int gap);

// The grid of `frames` frames of `width` × `height` pixels standing one under the other,
// `frameStep` rows apart, each a grid of its own.
GridLayout frameGridLayout(std::int64_t width, std::int64_t height, int gap, std::int64_t frames,
                           std::int64_t frameStep);

// The top-left pixel of cell `index` (0 to cells() - 1), counted left to right, then top to
// bottom, frame after frame.
SpriteOrigin gridCellOrigin(const GridLayout& layout, std::int64_t index);

// How many cells are read: up to and with the last one, in the order of gridCellOrigin, for which
// `holdsDrawing` is true (it holds a pixel that is not the background); 0 when none does. Asks
// from the last cell backwards, so the cells before the last drawn one are not asked.
std::int64_t gridCellsRead(const GridLayout& layout,
                           const std::function<bool(SpriteOrigin)>& holdsDrawing);

// The cells a sheet of pens is read as: up to the last one holding an index other than 0 (in
// each frame, up to that frame's last one), and
// before the first one the file does not hold whole (a file cut short: a cell it ends before
// ends the grid, as one the picture's edge cuts). Works from the held pixels, so that a picture
// whose file holds few of the pixels its header claims takes no longer than the pixels it holds
// (the cells gridCellsRead would ask in turn).
std::vector<SpriteOrigin> gridPenSprites(const PixelBuffer& pixels, const GridLayout& layout);

// The cells a sheet of colours is read as: the background is decided on the edges of the cells
// the file holds whole, from the first on, the empty ones after the last drawn one included (into
// `background`, unless given); the cells read are those up to the last one holding a pixel of
// another colour than the background or transparency (in each frame, up to that frame's last
// one), and before the first one the file does not
// hold whole. The palette is that of `setting`, or chosen by the colours of those cells alone,
// so that an incomplete cell at the right or bottom edge, or a gap, has no say in it.
std::vector<SpriteOrigin> gridColourSprites(const PixelBuffer& pixels,
                                            const PictureColours& colours, const GridLayout& layout,
                                            const GivenColours& given,
                                            const PaletteSetting& setting,
                                            std::uint8_t& background);

}  // namespace mevrolxx
