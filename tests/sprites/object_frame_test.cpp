// Object frames: which corners start one, of what shape, and the cut into sprite origins.
#include "sprites/object_frame.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/pictures.h"

namespace mevrolxx::testing {
namespace {

// The outline of an object of columns × rows sprites with its corner at (x, y), on the linear
// positions of the picture, as the locator reads them.
void drawOutline(sheets::Picture& picture, std::int64_t x, std::int64_t y, int columns, int rows) {
    const std::int64_t width = 24 * columns + 2;
    const std::int64_t height = 21 * rows + 2;
    const std::int64_t corner = y * picture.width + x;
    for (std::int64_t r = 0; r < height; ++r) {
        for (std::int64_t c = 0; c < width; ++c) {
            if (r != 0 && r != height - 1 && c != 0 && c != width - 1) continue;
            const std::int64_t p = corner + r * picture.width + c;
            if (p < static_cast<std::int64_t>(picture.pixels.size())) {
                picture.pixels[static_cast<std::size_t>(p)] = 255;
            }
        }
    }
}

sheets::Picture withOutline(std::int32_t width, std::int32_t height, int columns, int rows) {
    sheets::Picture picture = sheets::blankPicture(width, height, 1);
    drawOutline(picture, 3, 2, columns, rows);
    return picture;
}

sheets::Picture withPixel(sheets::Picture picture, int x, int y, std::uint8_t colour) {
    sheets::setPixel(picture, x, y, colour);
    return picture;
}

// The plain rule, without any shortcut: every shape in turn, every pixel of its edges and its
// inside; the first shape that holds, or {0, 0}.
ObjectShape plainObjectAt(const sheets::Picture& picture, std::int64_t corner) {
    const auto at = [&](std::int64_t p) -> std::uint8_t {
        return p < static_cast<std::int64_t>(picture.pixels.size())
                   ? picture.pixels[static_cast<std::size_t>(p)]
                   : 0;
    };
    for (int rows = 1; rows <= 8; ++rows) {
        for (int columns = 1; columns <= 8; ++columns) {
            if (columns == 1 && rows == 1) continue;
            const std::int64_t width = 24 * columns + 2;
            const std::int64_t height = 21 * rows + 2;
            bool holds = true;
            for (std::int64_t r = 0; r < height && holds; ++r) {
                for (std::int64_t c = 0; c < width && holds; ++c) {
                    const bool edge = r == 0 || r == height - 1 || c == 0 || c == width - 1;
                    holds = (at(corner + r * picture.width + c) == 255) == edge;
                }
            }
            if (holds) return {columns, rows};
        }
    }
    return {};
}

TEST(ObjectFrame, ShapeAtTheCorner) {
    struct Row {
        const char* name;
        sheets::Picture picture;
        int x;
        int y;
        ObjectShape shape;
    };
    sheets::Picture ordinary = sheets::blankPicture(40, 30, 1);
    sheets::drawFrame(ordinary, 3, 2);
    sheets::Picture sharedBorders = sheets::blankPicture(60, 50, 1);
    for (const auto& [x, y] : {std::pair{0, 0}, {25, 0}, {0, 22}, {25, 22}}) {
        sheets::drawFrame(sharedBorders, x, y);
    }
    // An object whose left edge wraps: its corner stands 10 columns from the right edge.
    sheets::Picture wrapped = sheets::blankPicture(40, 60, 1);
    drawOutline(wrapped, 30, 2, 1, 2);
    const Row rows[] = {
        {"2 x 1", withOutline(60, 30, 2, 1), 3, 2, {2, 1}},
        {"1 x 2", withOutline(40, 50, 1, 2), 3, 2, {1, 2}},
        {"2 x 2", withOutline(60, 50, 2, 2), 3, 2, {2, 2}},
        {"3 x 2", withOutline(80, 50, 3, 2), 3, 2, {3, 2}},
        {"8 x 8: 192 x 168 inside", withOutline(200, 175, 8, 8), 3, 2, {8, 8}},
        {"8 x 1", withOutline(200, 30, 8, 1), 3, 2, {8, 1}},
        {"1 x 8", withOutline(30, 175, 1, 8), 3, 2, {1, 8}},
        {"ordinary frame", ordinary, 3, 2, {}},
        {"shared borders, top left", sharedBorders, 0, 0, {}},
        {"shared borders, top right", sharedBorders, 25, 0, {}},
        {"shared borders, bottom left", sharedBorders, 0, 22, {}},
        {"not the corner: top edge", withOutline(60, 30, 2, 1), 4, 2, {}},
        {"not the corner: left edge", withOutline(40, 50, 1, 2), 3, 3, {}},
        {"not the frame colour", withOutline(60, 30, 2, 1), 1, 1, {}},
        {"top edge gap between the corners",
         withPixel(withOutline(60, 30, 2, 1), 30, 2, 1),
         3,
         2,
         {}},
        {"bottom edge gap", withPixel(withOutline(60, 30, 2, 1), 40, 24, 1), 3, 2, {}},
        {"left edge gap", withPixel(withOutline(40, 50, 1, 2), 3, 30, 1), 3, 2, {}},
        {"right edge gap", withPixel(withOutline(40, 50, 1, 2), 28, 40, 1), 3, 2, {}},
        {"frame colour inside", withPixel(withOutline(60, 50, 2, 2), 30, 24, 255), 3, 2, {}},
        {"frame colour in the inside's last pixel",
         withPixel(withOutline(60, 50, 2, 2), 51, 44, 255),
         3,
         2,
         {}},
        {"nine across", withOutline(240, 30, 9, 1), 3, 2, {}},
        {"nine down", withOutline(30, 200, 1, 9), 3, 2, {}},
        {"cut by the bottom", withOutline(40, 45, 1, 2), 3, 2, {}},
        {"wrapped past the right edge", wrapped, 30, 2, {1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PixelBuffer pixels = bufferOf(row.picture);
        const std::int64_t position = std::int64_t{row.y} * row.picture.width + row.x;
        EXPECT_EQ(objectFrameAt(pixels, position), row.shape);
        EXPECT_EQ(plainObjectAt(row.picture, position), row.shape);
    }
}

TEST(ObjectFrame, WrongDistanceToTheEdges) {
    // Outlines whose right or bottom edge is not a whole number of sprites from the corner.
    struct Row {
        int width;
        int height;
    };
    const Row rows[] = {{51, 23}, {49, 23}, {26, 45}, {26, 43}, {51, 44}, {74, 67}, {27, 44}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        sheets::Picture picture = sheets::blankPicture(90, 80, 1);
        for (int i = 0; i < row.width; ++i) {
            sheets::setPixel(picture, 2 + i, 1, 255);
            sheets::setPixel(picture, 2 + i, row.height, 255);
        }
        for (int j = 0; j < row.height; ++j) {
            sheets::setPixel(picture, 2, 1 + j, 255);
            sheets::setPixel(picture, 1 + row.width, 1 + j, 255);
        }
        EXPECT_EQ(objectFrameAt(bufferOf(picture), 90 + 2), ObjectShape{});
    }
}

TEST(ObjectFrame, AgreesWithThePlainRuleOnHeldRows) {
    // Random sheets with objects, ordinary frames, broken outlines and stray frame-colour
    // pixels: at every frame-colour pixel the shortcut test (with its cheap look first) gives
    // what the plain rule gives on the whole picture, and so does the buffer the reader makes of
    // the sheet's file in both row orders, which holds only the rows a frame can reach; the cut
    // sprites' pixels are the whole picture's too. The cheap look on bytes in place agrees with
    // the one that reads through the buffer.
    std::mt19937 random(36);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int objects = 0;
    for (int round = 0; round < 40; ++round) {
        // Widths of whole words: the reader takes BMP rows as they stand, without row padding.
        const std::int32_t width = 4 * (5 + below(60));
        const std::int32_t height = 60 + below(200);
        sheets::Picture picture = sheets::blankPicture(width, height, 0);
        for (auto& pixel : picture.pixels) pixel = static_cast<std::uint8_t>(below(3));
        for (int n = below(4); n >= 0; --n) {
            const int columns = 1 + below(below(2) == 0 ? 2 : 8);
            const int rows = 1 + below(below(2) == 0 ? 2 : 8);
            const int x = below(width);
            const int y = below(height);
            // Clear the inside first, so that the outline stands on its own.
            for (int r = 1; r < 21 * rows + 1; ++r) {
                for (int c = 1; c < 24 * columns + 1; ++c) {
                    const std::int64_t p = std::int64_t{y + r} * width + x + c;
                    if (p < width * height) picture.pixels[static_cast<std::size_t>(p)] = 1;
                }
            }
            drawOutline(picture, x, y, columns, rows);
            if (below(3) == 0) {
                const std::int64_t p = std::int64_t{y} * width + x +
                                       below(21 * rows + 2) * std::int64_t{width} +
                                       below(24 * columns + 2);
                if (p < width * height) {
                    picture.pixels[static_cast<std::size_t>(p)] =
                        picture.pixels[static_cast<std::size_t>(p)] == 255 ? 2 : 255;
                }
            }
        }
        const PixelBuffer whole = bufferOf(picture);
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE("round " + std::to_string(round) + (topDown ? " top-down" : " bottom-up"));
            const PixelBuffer read = loadPixels(sheets::encodeBmp(picture, {.topDown = topDown}));
            for (std::int64_t p = 0; p < std::int64_t{width} * height; ++p) {
                if (picture.pixels[static_cast<std::size_t>(p)] != 255) continue;
                if (p + objectLookReach(width) <= std::int64_t{width} * height) {
                    ASSERT_EQ(mayBeObjectCornerIn(picture.pixels.data() + p,
                                                  static_cast<std::size_t>(width)),
                              mayBeObjectCorner(whole, p))
                        << "at " << p;
                }
                const ObjectShape expected = plainObjectAt(picture, p);
                ASSERT_EQ(objectFrameAt(whole, p), expected) << "at " << p;
                ASSERT_EQ(objectFrameAt(read, p), expected) << "at " << p;
                if (expected == ObjectShape{}) continue;
                ++objects;
                const SpriteOrigin inside = {static_cast<std::ptrdiff_t>(p % width + 1),
                                             static_cast<std::ptrdiff_t>(p / width + 1)};
                for (const SpriteOrigin origin : objectSpriteOrigins(inside, expected)) {
                    for (int r = 0; r < 21; ++r) {
                        std::uint8_t fromWhole[24];
                        std::uint8_t fromRead[24];
                        const std::int64_t start = (origin.y + r) * std::int64_t{width} + origin.x;
                        copyPixels(whole, start, 24, fromWhole);
                        copyPixels(read, start, 24, fromRead);
                        ASSERT_EQ(0, std::memcmp(fromWhole, fromRead, 24));
                    }
                }
            }
        }
    }
    // The rounds must have met objects, or they tested nothing but their absence.
    EXPECT_GT(objects, 20);
}

TEST(ObjectFrame, CheapLookRejectsOrdinaryCorners) {
    // The ordinary frames of a sheet, alone and with shared borders, never get the full test.
    sheets::Picture picture = sheets::blankPicture(120, 80, 1);
    for (const auto& [x, y] : {std::pair{0, 0}, {25, 0}, {0, 22}, {25, 22}, {70, 10}}) {
        sheets::drawFrame(picture, x, y);
    }
    const PixelBuffer pixels = bufferOf(picture);
    for (const auto& [x, y] : {std::pair{0, 0}, {25, 0}, {0, 22}, {25, 22}, {70, 10}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_FALSE(mayBeObjectCorner(pixels, std::int64_t{y} * 120 + x));
    }
}

TEST(ObjectFrame, CutLeftToRightThenTopToBottom) {
    using Origins = std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>>;
    struct Row {
        ObjectShape shape;
        Origins origins;
    };
    const Row rows[] = {
        {{2, 1}, {{5, 7}, {29, 7}}},
        {{1, 2}, {{5, 7}, {5, 28}}},
        {{3, 2}, {{5, 7}, {29, 7}, {53, 7}, {5, 28}, {29, 28}, {53, 28}}},
        {{}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.shape.columns) + " x " + std::to_string(row.shape.rows));
        Origins origins;
        for (const SpriteOrigin origin : objectSpriteOrigins({5, 7}, row.shape)) {
            origins.emplace_back(origin.x, origin.y);
        }
        EXPECT_EQ(origins, row.origins);
    }
    EXPECT_EQ(objectSpriteOrigins({0, 0}, {8, 8}).size(), 64u);
    EXPECT_EQ(objectSpriteOrigins({0, 0}, {8, 8}).back().x, 7 * 24);
    EXPECT_EQ(objectSpriteOrigins({0, 0}, {8, 8}).back().y, 7 * 21);
}

}  // namespace
}  // namespace mevrolxx::testing
