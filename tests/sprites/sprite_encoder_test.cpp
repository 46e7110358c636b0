// The sprite encoder: hires and multicolour packing of rows, and the row pictures.
#include "sprites/sprite_encoder.h"

#include <gtest/gtest.h>

namespace mevrolxx {
namespace {

// Pixels of a row written as text: "." is 0, digits are their index, "#" is 255.
std::vector<std::uint8_t> pixelsOf(const std::string& row) {
    std::vector<std::uint8_t> pixels;
    for (const char c : row) {
        pixels.push_back(c == '.' ? 0 : c == '#' ? 255 : static_cast<std::uint8_t>(c - '0'));
    }
    return pixels;
}

TEST(SpriteEncoder, RowPacking) {
    struct Row {
        const char* pixels;
        std::vector<int> hires;
        std::vector<int> multicolour;
    };
    const Row rows[] = {
        {"11111111........1.1.1.1.", {255, 0, 170}, {85, 0, 85}},
        {"112233..................", {252, 0, 0}, {108, 0, 0}},
        {".1.1.1.1.1.1.1.1.1.1.1.1", {85, 85, 85}, {0, 0, 0}},
        {"1..............1.......1", {128, 1, 1}, {64, 0, 0}},
        {"3.2.1...33333333.3.3.3.3", {168, 255, 85}, {228, 255, 0}},
        {"..............2.......3.", {0, 2, 2}, {0, 2, 3}},
        {"4.5.#.9.1.1.1.1.........", {170, 170, 0}, {0, 85, 0}},
        {"........................", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pixels);
        const std::vector<std::uint8_t> pixels = pixelsOf(row.pixels);
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(packHires(pixels.data() + 8 * b), row.hires[static_cast<std::size_t>(b)]) << "byte " << b;
            EXPECT_EQ(packMulticolour(pixels.data() + 8 * b), row.multicolour[static_cast<std::size_t>(b)])
                << "byte " << b;
        }
    }
}

}  // namespace
}  // namespace mevrolxx
