// Grids without frames: the complete cells, their order, and how far the drawing goes.
#include "sprites/grid_cells.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/pictures.h"

namespace mevrolxx::testing {
namespace {

using Origins = std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>>;

Origins originsOf(const GridLayout& layout) {
    Origins origins;
    for (std::int64_t i = 0; i < layout.cells(); ++i) {
        const SpriteOrigin origin = gridCellOrigin(layout, i);
        origins.emplace_back(origin.x, origin.y);
    }
    return origins;
}

TEST(GridCells, CompleteCellsInReadingOrder) {
    struct Row {
        std::int64_t width;
        std::int64_t height;
        int gap;
        Origins origins;
    };
    const Row rows[] = {
        {24, 21, 0, {{0, 0}}},
        {23, 21, 0, {}},
        {24, 20, 0, {}},
        {48, 42, 0, {{0, 0}, {24, 0}, {0, 21}, {24, 21}}},
        {71, 41, 0, {{0, 0}, {24, 0}}},
        {72, 21, 0, {{0, 0}, {24, 0}, {48, 0}}},
        {49, 43, 1, {{0, 0}, {25, 0}, {0, 22}, {25, 22}}},
        {48, 42, 1, {{0, 0}}},
        {74, 21, 1, {{0, 0}, {25, 0}, {50, 0}}},
        {73, 21, 1, {{0, 0}, {25, 0}}},
        {56, 50, 8, {{0, 0}, {32, 0}, {0, 29}, {32, 29}}},
        {55, 49, 8, {{0, 0}}},
        {0, 0, 0, {}},
        {100, 100, 9, {}},
        {100, 100, -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height) + " gap " +
                     std::to_string(row.gap));
        EXPECT_EQ(originsOf(gridLayout(row.width, row.height, row.gap)), row.origins);
    }
}

TEST(GridCells, LargePicture) {
    // An export of 256 sprites, 16 across with gap 1 and none after the last; and the cells of
    // the largest sheet the benchmark reads, counted without a list of them.
    const GridLayout layout = gridLayout(16 * 25 - 1, 16 * 22 - 1, 1);
    EXPECT_EQ(layout.columns, 16);
    EXPECT_EQ(layout.rows, 16);
    const SpriteOrigin last = gridCellOrigin(layout, 255);
    EXPECT_EQ(last.x, 15 * 25);
    EXPECT_EQ(last.y, 15 * 22);
    const GridLayout wide = gridLayout(16384, 16384, 0);
    EXPECT_EQ(wide.cells(), std::int64_t{682} * 780);
}

TEST(GridCells, ReadUpToTheLastDrawnCell) {
    // A 3 × 2 grid with gap 1 and a partial column and row: a pixel that is not the background
    // (0) in the cells named, and one in the partial cells, which counts for nothing.
    struct Row {
        const char* name;
        std::set<int> drawn;
        std::int64_t read;
    };
    const Row rows[] = {
        {"every cell drawn", {0, 1, 2, 3, 4, 5}, 6},
        {"trailing empty cells", {0, 2}, 3},
        {"an empty cell before a drawn one", {0, 4}, 5},
        {"only the last cell", {5}, 6},
        {"only the first cell", {0}, 1},
        {"nothing drawn", {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sheets::Picture picture = sheets::blankPicture(3 * 25 + 10, 2 * 22 + 12, 0);
        const GridLayout layout = gridLayout(picture.width, picture.height, 1);
        ASSERT_EQ(layout.cells(), 6);
        for (const int cell : row.drawn) {
            // The cell's bottom-right pixel: the last one the cell holds.
            const SpriteOrigin origin = gridCellOrigin(layout, cell);
            sheets::setPixel(picture, static_cast<std::int32_t>(origin.x + 23),
                             static_cast<std::int32_t>(origin.y + 20), 3);
        }
        sheets::setPixel(picture, 3 * 25 + 5, 10, 2);
        sheets::setPixel(picture, 5, 2 * 22 + 5, 2);
        // Pixels in the gaps belong to no cell.
        sheets::setPixel(picture, 24, 0, 1);
        sheets::setPixel(picture, 0, 2 * 22 - 1, 1);
        const PixelBuffer pixels = bufferOf(picture);
        std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> asked;
        const std::int64_t read = gridCellsRead(layout, [&](SpriteOrigin origin) {
            asked.emplace_back(origin.x, origin.y);
            for (int r = 0; r < 21; ++r) {
                std::uint8_t line[24];
                copyPixels(pixels, (origin.y + r) * std::int64_t{picture.width} + origin.x, 24,
                           line);
                for (const std::uint8_t pixel : line) {
                    if (pixel != 0) return true;
                }
            }
            return false;
        });
        EXPECT_EQ(read, row.read);
        // Only the cells after the last drawn one, and that one, are asked, from the end.
        EXPECT_EQ(asked.size(), static_cast<std::size_t>(6 - std::max<std::int64_t>(read - 1, 0)));
        EXPECT_EQ(asked.front(), std::make_pair(std::ptrdiff_t{50}, std::ptrdiff_t{22}));
    }
}

TEST(GridCells, EachFrameAGridOfItsOwn) {
    // Three frames of 49 x 43 (four cells with gap 1), 23 rows apart: a pixel in the cells named
    // of each frame; each frame is read up to its own last drawn cell, frame after frame.
    struct Row {
        const char* name;
        std::vector<std::set<int>> drawn;  // per frame, its cells
        Origins origins;
    };
    const std::ptrdiff_t step = 43 + 23;
    const Row rows[] = {
        {"trailing empty cells dropped frame by frame",
         {{0, 1}, {1}, {}},
         {{0, 0}, {25, 0}, {0, step}, {25, step}}},
        {"an empty frame between drawn ones",
         {{2}, {}, {0}},
         {{0, 0}, {25, 0}, {0, 22}, {0, 2 * step}}},
        {"every cell of the last frame",
         {{}, {}, {3}},
         {{0, 2 * step}, {25, 2 * step}, {0, 2 * step + 22}, {25, 2 * step + 22}}},
        {"nothing drawn", {{}, {}, {}}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sheets::Picture picture = sheets::blankPicture(49, 3 * step - 23, 0);
        const GridLayout layout = frameGridLayout(49, 43, 1, 3, step);
        ASSERT_EQ(layout.cells(), 12);
        for (std::size_t f = 0; f < row.drawn.size(); ++f) {
            for (const int cell : row.drawn[f]) {
                const SpriteOrigin origin =
                    gridCellOrigin(layout, static_cast<std::int64_t>(f) * 4 + cell);
                sheets::setPixel(picture, static_cast<std::int32_t>(origin.x + 23),
                                 static_cast<std::int32_t>(origin.y + 20), 1);
            }
        }
        // Pixels in the rows between frames belong to no cell.
        sheets::setPixel(picture, 3, 43 + 5, 2);
        Origins origins;
        for (const SpriteOrigin origin : gridPenSprites(bufferOf(picture), layout)) {
            origins.emplace_back(origin.x, origin.y);
        }
        EXPECT_EQ(origins, row.origins);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
