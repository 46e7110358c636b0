// The sprite encoder: hires and multicolour packing of rows, and the row pictures.
#include "sprites/sprite_encoder.h"

#include <array>
#include <cstdint>
#include <string>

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

// The packing and picture rules applied one pixel at a time.
std::uint8_t referenceHires(const std::array<std::uint8_t, 8>& pixels) {
    unsigned value = 0;
    for (const std::uint8_t p : pixels) value = value << 1u | (p != 0 ? 1u : 0u);
    return static_cast<std::uint8_t>(value);
}

std::uint8_t referenceMulticolour(const std::array<std::uint8_t, 8>& pixels) {
    unsigned value = 0;
    for (std::size_t q = 0; q < 4; ++q) {
        const std::uint8_t p = pixels[2 * q];
        value = value << 2u | (p < 4 ? p : 0u);
    }
    return static_cast<std::uint8_t>(value);
}

std::string referencePicture(const std::array<std::uint8_t, 8>& pixels) {
    std::string picture;
    for (const std::uint8_t p : pixels) {
        picture += p == 0 ? '.' : p > 3 ? '?' : static_cast<char>('0' + p);
    }
    return picture;
}

// Every colour index in every column, among neighbours chosen to provoke carries and borrows
// between the pixels of one word, and then a long stream of pseudo-random words.
TEST(SpriteEncoder, EightPixelsAgreeWithThePixelByPixelRules) {
    const std::uint8_t neighbours[] = {0, 1, 2, 3, 4, 0x7F, 0x80, 0xFC, 0xFE, 0xFF};
    std::array<std::uint8_t, 8> pixels{};
    int mismatches = 0;
    const auto check = [&] {
        char picture[8];
        drawPixels(pixels.data(), picture);
        const bool same = packHires(pixels.data()) == referenceHires(pixels) &&
                          packMulticolour(pixels.data()) == referenceMulticolour(pixels) &&
                          std::string(picture, 8) == referencePicture(pixels);
        if (!same && ++mismatches <= 5) {
            ADD_FAILURE() << "pixels " << testing::PrintToString(pixels);
        }
    };
    for (const std::uint8_t neighbour : neighbours) {
        for (std::size_t column = 0; column < 8; ++column) {
            for (int value = 0; value < 256; ++value) {
                pixels.fill(neighbour);
                pixels[column] = static_cast<std::uint8_t>(value);
                check();
            }
        }
    }
    std::uint32_t state = 12345;
    for (int i = 0; i < 100000; ++i) {
        for (std::uint8_t& p : pixels) {
            state = state * 1103515245u + 12345u;
            // Mostly colours 0 to 5, so that legal and illegal pixels sit side by side.
            const std::uint8_t random = static_cast<std::uint8_t>(state >> 24);
            p = (state & 0x10000u) != 0 ? random : static_cast<std::uint8_t>(random % 6u);
        }
        check();
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace mevrolxx
