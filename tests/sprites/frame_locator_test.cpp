// The frame locator: which pixels are frame corners, and the order of the origins.
#include "sprites/frame_locator.h"

#include <array>
#include <random>

#include <gtest/gtest.h>

#include "support/pictures.h"

namespace mevrolxx::testing {
namespace {

using Origins = std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>>;

sheets::Picture withFrames(std::int32_t width, std::int32_t height,
                           std::vector<std::pair<int, int>> corners) {
    sheets::Picture picture = sheets::blankPicture(width, height);
    for (const auto& [column, row] : corners) sheets::drawFrame(picture, column, row);
    return picture;
}

// A frame with the pixel `gap` columns right of the corner on the top edge set to 0.
sheets::Picture topEdgeGap(int gap) {
    sheets::Picture picture = withFrames(32, 32, {{2, 3}});
    sheets::setPixel(picture, 2 + gap, 3, 0);
    return picture;
}

sheets::Picture bottomEdgeMissing() {
    sheets::Picture picture = withFrames(32, 32, {{2, 3}});
    for (int i = 1; i < 25; ++i) sheets::setPixel(picture, 2 + i, 3 + 22, 0);
    return picture;
}

// An outline of colour 255, `width` × `height`, with its corner at (4, 2).
sheets::Picture outline(int width, int height) {
    sheets::Picture picture = sheets::blankPicture(64, 40);
    for (int i = 0; i < width; ++i) {
        sheets::setPixel(picture, 4 + i, 2, 255);
        sheets::setPixel(picture, 4 + i, 2 + height - 1, 255);
    }
    for (int j = 0; j < height; ++j) {
        sheets::setPixel(picture, 4, 2 + j, 255);
        sheets::setPixel(picture, 4 + width - 1, 2 + j, 255);
    }
    return picture;
}

// Two bands of frames sharing their borders, flush with the bottom, and a last row all of the
// frame colour, where no frame can start.
sheets::Picture framesOverFrameColourRow() {
    sheets::Picture picture = withFrames(52, 46, {{0, 0}, {25, 0}, {0, 22}, {25, 22}});
    for (int i = 0; i < 52; ++i) sheets::setPixel(picture, i, 45, 255);
    return picture;
}

sheets::Picture solidArea() {
    sheets::Picture picture = sheets::blankPicture(48, 40);
    for (int j = 0; j < 25; ++j) {
        for (int i = 0; i < 30; ++i) sheets::setPixel(picture, 4 + i, 4 + j, 255);
    }
    return picture;
}

// A 40-wide picture with the twelve tested pixels of a corner at column 30, row 2 set on the
// linear positions, so that the right-hand ones wrap into the following rows.
sheets::Picture wrappedFrame(bool complete) {
    sheets::Picture picture = sheets::blankPicture(40, 30);
    const int p = 2 * 40 + 30;
    const int offsets[] = {0,  1,  2,       10,           18,           25,
                           40, 80, 22 * 40, 22 * 40 + 25, 18 * 40 + 25, 10 * 40 + 25};
    for (const int offset : offsets) {
        if (!complete && offset == 10 * 40 + 25) continue;
        picture.pixels[static_cast<std::size_t>(p + offset)] = 255;
    }
    return picture;
}

// Object frames of `columns` × `rows` sprites with their corners at the given places, and the
// ordinary frames.
sheets::Picture withObjects(std::int32_t width, std::int32_t height,
                            std::vector<std::array<int, 4>> objects,
                            std::vector<std::pair<int, int>> frames = {}) {
    sheets::Picture picture = withFrames(width, height, frames);
    for (const auto& [column, row, columns, rows] : objects) {
        sheets::drawObjectFrame(picture, column, row, columns, rows);
    }
    return picture;
}

// A 1 × 2 object whose left edge has a gap at the row between its sprites: the ordinary frame's
// test still passes at its corner.
sheets::Picture objectWithGap() {
    sheets::Picture picture = withObjects(32, 48, {{{2, 1, 1, 2}}});
    sheets::setPixel(picture, 2, 1 + 30, 0);
    return picture;
}

TEST(FrameLocator, OriginsInScanOrder) {
    struct Row {
        const char* name;
        sheets::Picture picture;
        Origins origins;
    };
    const Row rows[] = {
        {"no frame colour", sheets::blankPicture(32, 32, 3), {}},
        {"one frame", withFrames(32, 32, {{2, 3}}), {{3, 4}}},
        {"higher frame first", withFrames(72, 60, {{0, 30}, {40, 0}}), {{41, 1}, {1, 31}}},
        {"shared borders",
         withFrames(52, 45, {{0, 0}, {25, 0}, {0, 22}, {25, 22}}),
         {{1, 1}, {26, 1}, {1, 23}, {26, 23}}},
        {"corner on the last pixel", withFrames(28, 24, {{2, 1}}), {{3, 2}}},
        {"frame colour in the last row",
         framesOverFrameColourRow(),
         {{1, 1}, {26, 1}, {1, 23}, {26, 23}}},
        {"cut by the bottom", withFrames(28, 23, {{2, 1}}), {}},
        {"bottom edge missing", bottomEdgeMissing(), {{3, 4}}},
        {"gap at the sixth top pixel", topEdgeGap(5), {{3, 4}}},
        {"gap at the eleventh top pixel", topEdgeGap(10), {}},
        {"tall outline", outline(26, 30), {{5, 3}}},
        {"wide outline", outline(27, 23), {}},
        {"solid area",
         solidArea(),
         {{5, 5},
          {6, 5},
          {7, 5},
          {8, 5},
          {9, 5},
          {5, 6},
          {6, 6},
          {7, 6},
          {8, 6},
          {9, 6},
          {5, 7},
          {6, 7},
          {7, 7},
          {8, 7},
          {9, 7}}},
        {"wrapped at the right edge", wrappedFrame(true), {{31, 3}}},
        {"wrapped, one test pixel missing", wrappedFrame(false), {}},
        {"1 x 2 object filling its picture",
         withObjects(26, 44, {{{0, 0, 1, 2}}}),
         {{1, 1}, {1, 22}}},
        {"2 x 1 object beside a frame",
         withObjects(80, 30, {{{25, 0, 2, 1}}}, {{0, 0}}),
         {{1, 1}, {26, 1}, {50, 1}}},
        {"2 x 2 object under a frame",
         withObjects(120, 100, {{{3, 22, 2, 2}}}, {{3, 0}}),
         {{4, 1}, {4, 23}, {28, 23}, {4, 44}, {28, 44}}},
        {"1 x 2 object with a gap in its left edge", objectWithGap(), {{3, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(originsOf(bufferOf(row.picture)), row.origins);
    }
}

TEST(FrameLocator, FileCutInsideTheFrame) {
    // A bottom-up file that ends inside the frame's top row: the rows below it are whole, and of
    // the top row only the first pixels are there, the rest read 0.
    const sheets::Picture picture = withFrames(40, 30, {{0, 5}});
    const std::size_t rowsBelow = 1078 + 24 * 40;
    struct Row {
        std::size_t topPixels;
        Origins origins;
    };
    const Row rows[] = {{40, {{1, 6}}}, {26, {{1, 6}}}, {25, {}}, {0, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.topPixels);
        const PixelBuffer pixels =
            loadPixels(sheets::encodeBmp(picture, {.truncateAt = rowsBelow + row.topPixels}));
        EXPECT_EQ(originsOf(pixels), row.origins);
    }
}

TEST(FrameLocator, ReaderHoldsEveryPixelAFrameUses) {
    // Random sheets, drawn whole in memory, then written as a file in both row orders: the
    // reader holds only the rows a frame can reach, and must give the same origins and the same
    // sprite pixels as the whole picture. Frames wrap past the right edge in narrow pictures; in
    // the wide ones a bottom-up file passes through the reader's row ring several times over.
    std::mt19937 random(1234);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    constexpr std::array<std::int32_t, 9> widths = {4, 8, 12, 24, 28, 32, 60, 1000, 3000};
    for (int round = 0; round < 72; ++round) {
        const std::int32_t width = widths[static_cast<std::size_t>(round) % widths.size()];
        const std::int32_t height = 40 + below(120);
        sheets::Picture picture = sheets::blankPicture(width, height, 0);
        for (auto& pixel : picture.pixels) pixel = static_cast<std::uint8_t>(below(4));
        for (int frames = below(4); frames >= 0; --frames) {
            // Set the frame on linear positions, as the locator reads them: a whole border, or
            // only the twelve pixels the locator tests, which leaves rows of the sprite without
            // any pixel of the frame colour.
            const std::int64_t corner = below(width * height);
            const bool whole = below(2) == 0;
            for (int j = 0; j < 23; ++j) {
                for (int i = 0; i < 26; ++i) {
                    const std::int64_t p = corner + j * width + i;
                    const bool border = j == 0 || j == 22 || i == 0 || i == 25;
                    const bool tested =
                        (j == 0 && (i == 0 || i == 1 || i == 2 || i == 10 || i == 18 || i == 25)) ||
                        (i == 0 && (j == 1 || j == 2 || j == 22)) ||
                        (i == 25 && (j == 10 || j == 18 || j == 22));
                    if ((whole ? border : tested) && p < width * height) {
                        picture.pixels[static_cast<std::size_t>(p)] = 255;
                    }
                }
            }
        }
        for (int stray = below(3); stray > 0; --stray) {
            picture.pixels[static_cast<std::size_t>(below(width * height))] = 255;
        }
        const PixelBuffer whole = bufferOf(picture);
        const Origins expected = originsOf(whole);
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE("round " + std::to_string(round) + (topDown ? " top-down" : " bottom-up"));
            const PixelBuffer read = loadPixels(sheets::encodeBmp(picture, {.topDown = topDown}));
            ASSERT_EQ(originsOf(read), expected);
            for (const auto& [x, y] : expected) {
                for (int r = 0; r < 21; ++r) {
                    std::uint8_t fromWhole[24];
                    std::uint8_t fromRead[24];
                    const std::int64_t start = (y + r) * static_cast<std::int64_t>(width) + x;
                    copyPixels(whole, start, 24, fromWhole);
                    copyPixels(read, start, 24, fromRead);
                    ASSERT_EQ(0, std::memcmp(fromWhole, fromRead, 24))
                        << "sprite at " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace mevrolxx::testing
