// The pens' C64 colours from the sheet's palette: the nearest colour of Pepto's palette to each
// entry, the lower number on a tie, and what a missing entry stands for.
#include "picture/picture_palette.h"

#include <gtest/gtest.h>

namespace mevrolxx::testing {
namespace {

PaletteEntry entry(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {{red, green, blue}, true};
}

TEST(PicturePalette, NearestC64Colour) {
    struct Row {
        const char* name;
        PaletteEntry entry;
        std::uint8_t expected;
    };
    const Row rows[] = {
        {"black", entry(0x00, 0x00, 0x00), 0},
        {"white", entry(0xFF, 0xFF, 0xFF), 1},
        {"red", entry(0x68, 0x37, 0x2B), 2},
        {"yellow", entry(0xB8, 0xC7, 0x6F), 7},
        {"light blue", entry(0x6C, 0x5E, 0xB5), 14},
        {"light grey", entry(0x95, 0x95, 0x95), 15},
        {"near blue", entry(0x30, 0x2A, 0x80), 6},
        {"near white", entry(0xF0, 0xF0, 0xE8), 1},
        {"pure red", entry(0xFF, 0x00, 0x00), 2},
        {"pure green", entry(0x00, 0xFF, 0x00), 5},
        // Halfway between two colours: the lower number wins.
        {"between dark grey and grey", entry(0x58, 0x58, 0x58), 11},
        {"between cyan and light green", entry(0x85, 0xBB, 0x9B), 3},
        {"between yellow and light red", entry(0xA9, 0x97, 0x64), 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(nearestC64Colour(row.entry, 9), row.expected);
    }
    // A missing entry takes the colour it stands for, whatever its bytes say.
    EXPECT_EQ(nearestC64Colour({{0xFF, 0xFF, 0xFF}, false}, 3), 3);
}

TEST(PicturePalette, PenColoursOfEntriesZeroToThree) {
    PicturePalette palette;
    palette[0] = entry(0x35, 0x28, 0x79);  // blue
    palette[1] = entry(0xFF, 0xFF, 0xFF);  // white
    palette[2] = entry(0x68, 0x37, 0x2B);  // red
    palette[3] = entry(0xB8, 0xC7, 0x6F);  // yellow
    SpritePadColours colours = spritePadColours(palette);
    EXPECT_EQ(colours.shared.background, 6);
    EXPECT_EQ(colours.shared.multicolour1, 1);
    EXPECT_EQ(colours.shared.multicolour2, 7);
    EXPECT_EQ(colours.hiresSprite, 1);
    EXPECT_EQ(colours.multicolourSprite, 2);
    // Missing entries stand for C64 colours 0 to 3.
    colours = spritePadColours(PicturePalette{});
    EXPECT_EQ(colours.shared.background, 0);
    EXPECT_EQ(colours.shared.multicolour1, 1);
    EXPECT_EQ(colours.shared.multicolour2, 3);
    EXPECT_EQ(colours.hiresSprite, 1);
    EXPECT_EQ(colours.multicolourSprite, 2);
}

}  // namespace
}  // namespace mevrolxx::testing
