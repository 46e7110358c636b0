// The sprite encoder: hires and multicolour packing of rows, and the row pictures.
#include "sprites/sprite_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// The packing and picture rules applied one pixel at a time, to a 24-pixel row.
struct RowCode {
    std::array<char, spriteWidth> picture{};
    std::array<std::uint8_t, 3> hires{};
    std::array<std::uint8_t, 3> multicolour{};
    bool twoOrThree = false;  // a pixel has colour index 2 or 3
    bool illegal = false;     // a pixel has a colour index above 3
};

RowCode referenceRow(const std::uint8_t* pixels) {
    RowCode code;
    for (std::size_t c = 0; c < spriteWidth; ++c) {
        const std::uint8_t p = pixels[c];
        code.picture[c] = p == 0 ? '.' : p > 3 ? '?' : static_cast<char>('0' + p);
        code.twoOrThree |= p == 2 || p == 3;
        code.illegal |= p > 3;
        std::uint8_t& hires = code.hires[c / 8];
        hires = static_cast<std::uint8_t>(hires << 1 | (p != 0 ? 1 : 0));
        if (c % 2 == 0) {
            std::uint8_t& multicolour = code.multicolour[c / 8];
            multicolour = static_cast<std::uint8_t>(multicolour << 2 | (p < 4 ? p : 0));
        }
    }
    return code;
}

// The rules themselves, against bytes worked out by hand.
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
        const RowCode code = referenceRow(pixelsOf(row.pixels).data());
        for (std::size_t b = 0; b < 3; ++b) {
            EXPECT_EQ(code.hires[b], row.hires[b]) << "byte " << b;
            EXPECT_EQ(code.multicolour[b], row.multicolour[b]) << "byte " << b;
        }
    }
}

// A picture holding one sprite area at (0, 0), 24 pixels wide, in one run.
struct OneSprite {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(spriteWidth * spriteHeight);
    PixelBuffer picture() const {
        PixelBuffer buffer;
        buffer.width = spriteWidth;
        buffer.height = spriteHeight;
        buffer.runs.push_back({0, pixels.size(), pixels.data()});
        return buffer;
    }
    std::uint8_t* row(int r) { return pixels.data() + r * spriteWidth; }
};

// Checks the encoder's record and packing for the sprite against the rules, row by row; counts
// the mismatches and reports the first few.
void expectEncodedByTheRules(OneSprite& sprite, bool multicolourBefore, int& mismatches) {
    SpriteRecord record;
    const SpriteEncoding encoding =
        encodeSprite(sprite.picture(), SpriteOrigin{0, 0}, multicolourBefore, record);
    bool twoOrThree = false;
    int illegalRow = spriteHeight;
    bool pairsDiffer = false;  // an odd column differs from the even one left of it
    std::vector<RowCode> codes;
    for (int r = 0; r < spriteHeight; ++r) {
        codes.push_back(referenceRow(sprite.row(r)));
        twoOrThree |= codes.back().twoOrThree;
        if (codes.back().illegal && illegalRow == spriteHeight) illegalRow = r;
        for (int c = 0; c < spriteWidth; c += 2)
            pairsDiffer |= sprite.row(r)[c] != sprite.row(r)[c + 1];
    }
    const bool multicolour = multicolourBefore || twoOrThree;
    bool same = encoding.multicolour == multicolour && encoding.illegalRow == illegalRow;
    // Pixels lost to a packing the sprite does not need itself; a sprite that ends the run is not
    // looked at.
    same = same && encoding.losesPixels == (illegalRow == spriteHeight && multicolourBefore &&
                                            !twoOrThree && pairsDiffer);
    if (illegalRow < spriteHeight) {
        const std::uint8_t* row = sprite.row(illegalRow);
        const auto first =
            std::find_if(row, row + spriteWidth, [](std::uint8_t p) { return p > 3; });
        same = same && encoding.illegalColumn == first - row && encoding.illegalIndex == *first;
    }
    for (int r = 0; r < spriteHeight; ++r) {
        const RowCode& code = codes[static_cast<std::size_t>(r)];
        const auto& bytes = multicolour ? code.multicolour : code.hires;
        for (std::size_t b = 0; b < 3; ++b) {
            same = same && record.bytes[3 * static_cast<std::size_t>(r) + b] == bytes[b];
        }
        same = same && record.rowPictures[static_cast<std::size_t>(r)] == code.picture;
    }
    if (!same && ++mismatches <= 5) {
        ADD_FAILURE() << "sprite " << ::testing::PrintToString(sprite.pixels)
                      << (multicolourBefore ? ", multicolour before" : "");
    }
}

// Every colour index in every column, among neighbours chosen to provoke carries and borrows
// between the pixels of one word, and then pseudo-random rows, mostly of colours 0 to 3 as real
// sprites have them: sprites with and without an illegal pixel, hires and multicolour, take
// different paths. The rows go into sprites 21 at a time, each sprite encoded as the first of a
// run and after a multicolour one.
TEST(SpriteEncoder, SpritesAgreeWithThePixelByPixelRules) {
    const std::uint8_t neighbours[] = {0, 1, 2, 3, 4, 0x7F, 0x80, 0xFC, 0xFE, 0xFF};
    OneSprite sprite;
    int rowsFilled = 0;
    int mismatches = 0;
    const auto addRow = [&](const std::array<std::uint8_t, spriteWidth>& pixels) {
        std::copy(pixels.begin(), pixels.end(), sprite.row(rowsFilled));
        if (++rowsFilled < spriteHeight) return;
        expectEncodedByTheRules(sprite, false, mismatches);
        expectEncodedByTheRules(sprite, true, mismatches);
        rowsFilled = 0;
    };
    std::array<std::uint8_t, spriteWidth> pixels{};
    for (const std::uint8_t neighbour : neighbours) {
        for (std::size_t column = 0; column < spriteWidth; ++column) {
            for (int value = 0; value < 256; ++value) {
                pixels.fill(neighbour);
                pixels[column] = static_cast<std::uint8_t>(value);
                addRow(pixels);
            }
        }
    }
    std::uint32_t state = 12345;
    for (unsigned i = 0; i < 50400; ++i) {
        // Sprite by sprite: colours 0 and 1, 0 to 3 (mostly), 0 to 5, or any.
        const unsigned kind = i / spriteHeight % 8u;
        for (std::uint8_t& p : pixels) {
            state = state * 1103515245u + 12345u;
            const auto random = static_cast<std::uint8_t>(state >> 24);
            p = kind < 2 ? random % 2u : kind < 6 ? random % 4u : kind == 6 ? random % 6u : random;
        }
        addRow(pixels);
    }
    EXPECT_EQ(mismatches, 0);
}

// A sprite whose area the picture holds in two runs gets the same bytes, pictures and packing
// as from one run, and those agree with the row rules. Split anywhere:
// inside the first row, at a row start, inside a middle row, in the last row's pixels.
TEST(SpriteEncoder, AreaSplitOverTwoRunsEncodesLikeOneRun) {
    constexpr std::int32_t width = 30;
    constexpr std::int32_t height = 25;
    constexpr std::ptrdiff_t x = 3;
    constexpr std::ptrdiff_t y = 2;
    const std::int64_t areaStart = y * width + x;
    const std::int64_t splits[] = {areaStart + 5, areaStart + 4 * width,
                                   areaStart + 10 * width + 17, areaStart + 20 * width + 23};
    struct Case {
        unsigned colours;        // pixels are 0 to colours - 1
        bool multicolourBefore;  // an earlier sprite already set multicolour
    };
    const Case cases[] = {{2, false}, {2, true}, {4, false}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> picture(static_cast<std::size_t>(width * height));
        std::uint32_t state = 777u + c.colours;
        for (std::uint8_t& p : picture) {
            state = state * 1103515245u + 12345u;
            p = static_cast<std::uint8_t>((state >> 24) % c.colours);
        }
        const auto encode = [&](std::int64_t split, SpriteRecord& record) {
            PixelBuffer pixels;
            pixels.width = width;
            pixels.height = height;
            const std::size_t first = static_cast<std::size_t>(split);
            pixels.runs.push_back({0, first, picture.data()});
            if (first < picture.size()) {
                pixels.runs.push_back({split, picture.size() - first, picture.data() + first});
            }
            return encodeSprite(pixels, SpriteOrigin{x, y}, c.multicolourBefore, record);
        };
        SCOPED_TRACE(::testing::Message()
                     << c.colours << " colours, multicolour before " << c.multicolourBefore);
        SpriteRecord whole;
        const SpriteEncoding wholeEncoding =
            encode(static_cast<std::int64_t>(picture.size()), whole);
        EXPECT_EQ(wholeEncoding.multicolour, c.multicolourBefore || c.colours > 2);
        EXPECT_EQ(wholeEncoding.illegalRow, spriteHeight);
        for (int r = 0; r < spriteHeight; ++r) {
            const RowCode code = referenceRow(picture.data() + (y + r) * width + x);
            const auto& bytes = wholeEncoding.multicolour ? code.multicolour : code.hires;
            for (std::size_t b = 0; b < 3; ++b) {
                EXPECT_EQ(whole.bytes[3 * static_cast<std::size_t>(r) + b], bytes[b]);
            }
            EXPECT_EQ(whole.rowPictures[static_cast<std::size_t>(r)], code.picture);
        }
        for (const std::int64_t split : splits) {
            SCOPED_TRACE(split);
            SpriteRecord parted;
            const SpriteEncoding partedEncoding = encode(split, parted);
            EXPECT_EQ(partedEncoding.multicolour, wholeEncoding.multicolour);
            EXPECT_EQ(parted.bytes, whole.bytes);
            EXPECT_EQ(parted.rowPictures, whole.rowPictures);
        }
    }
}

}  // namespace
}  // namespace mevrolxx
