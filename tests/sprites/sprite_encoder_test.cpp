// The sprite encoder: hires and multicolour packing of rows, and the row pictures.
#include "sprites/sprite_encoder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_state.h"
#include "platform/platform_memory.h"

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
            EXPECT_EQ(packHires(pixels.data() + 8 * b), row.hires[static_cast<std::size_t>(b)])
                << "byte " << b;
            EXPECT_EQ(packMulticolour(pixels.data() + 8 * b),
                      row.multicolour[static_cast<std::size_t>(b)])
                << "byte " << b;
        }
    }
}

// The packing and picture rules applied one pixel at a time, to a 24-pixel row.
RowCode referenceRow(const std::array<std::uint8_t, spriteWidth>& pixels) {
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

// Every colour index in every column, among neighbours chosen to provoke carries and borrows
// between the pixels of one word, and then pseudo-random rows, mostly of colours 0 to 3 as real
// sprites have them: rows with and without an illegal pixel take different paths.
TEST(SpriteEncoder, RowsAgreeWithThePixelByPixelRules) {
    const std::uint8_t neighbours[] = {0, 1, 2, 3, 4, 0x7F, 0x80, 0xFC, 0xFE, 0xFF};
    std::array<std::uint8_t, spriteWidth> pixels{};
    int mismatches = 0;
    const auto check = [&] {
        const RowCode code = encodeRow(pixels.data());
        const RowCode expected = referenceRow(pixels);
        const bool same = code.picture == expected.picture && code.hires == expected.hires &&
                          code.multicolour == expected.multicolour &&
                          code.twoOrThree == expected.twoOrThree &&
                          code.illegal == expected.illegal;
        if (!same && ++mismatches <= 5) {
            ADD_FAILURE() << "row " << std::string(expected.picture.data(), spriteWidth) << " "
                          << ::testing::PrintToString(pixels);
        }
    };
    for (const std::uint8_t neighbour : neighbours) {
        for (std::size_t column = 0; column < spriteWidth; ++column) {
            for (int value = 0; value < 256; ++value) {
                pixels.fill(neighbour);
                pixels[column] = static_cast<std::uint8_t>(value);
                check();
            }
        }
    }
    std::uint32_t state = 12345;
    for (unsigned i = 0; i < 50000; ++i) {
        const unsigned kind = i % 8u;  // 0 to 5: colours 0 to 3, 6: 0 to 5, 7: any
        for (std::uint8_t& p : pixels) {
            state = state * 1103515245u + 12345u;
            const auto random = static_cast<std::uint8_t>(state >> 24);
            p = kind < 6 ? random % 4u : kind == 6 ? random % 6u : random;
        }
        check();
    }
    EXPECT_EQ(mismatches, 0);
}

// A sprite whose area the picture holds in two runs gets the same bytes, pictures, packing
// and console lines as from one run, and those agree with the row rules. Split anywhere:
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
        const auto encode = [&](std::int64_t split, SpriteRecord& record, std::string& console) {
            memory::World world;
            memory::enterWorld(world);
            RunState run;
            run.settings.verbose = true;
            run.multicolourMode = c.multicolourBefore;
            run.pixels.width = width;
            run.pixels.height = height;
            const std::size_t first = static_cast<std::size_t>(split);
            run.pixels.runs.push_back({0, first, picture.data()});
            if (first < picture.size()) {
                run.pixels.runs.push_back({split, picture.size() - first, picture.data() + first});
            }
            encodeSprite(run, 0, x, y);
            memory::leaveWorld();
            record = run.record;
            console = world.console;
            return run.multicolourMode;
        };
        SCOPED_TRACE(::testing::Message()
                     << c.colours << " colours, multicolour before " << c.multicolourBefore);
        SpriteRecord whole;
        std::string wholeConsole;
        const bool multicolour =
            encode(static_cast<std::int64_t>(picture.size()), whole, wholeConsole);
        EXPECT_EQ(multicolour, c.multicolourBefore || c.colours > 2);
        for (int r = 0; r < spriteHeight; ++r) {
            const RowCode code = encodeRow(picture.data() + (y + r) * width + x);
            const auto& bytes = multicolour ? code.multicolour : code.hires;
            for (std::size_t b = 0; b < 3; ++b) {
                EXPECT_EQ(whole.bytes[3 * static_cast<std::size_t>(r) + b], bytes[b]);
            }
            EXPECT_EQ(whole.rowPictures[static_cast<std::size_t>(r)], code.picture);
        }
        for (const std::int64_t split : splits) {
            SCOPED_TRACE(split);
            SpriteRecord parted;
            std::string partedConsole;
            EXPECT_EQ(encode(split, parted, partedConsole), multicolour);
            EXPECT_EQ(parted.bytes, whole.bytes);
            EXPECT_EQ(parted.rowPictures, whole.rowPictures);
            EXPECT_EQ(partedConsole, wholeConsole);
        }
    }
}

}  // namespace
}  // namespace mevrolxx
