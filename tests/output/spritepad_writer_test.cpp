// The SpritePad file: its colours from the sheet's palette, its blocks and flag bytes, and its
// place among the other outputs on every end of a run.
#include "output/spritepad_writer.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "platform/platform_memory.h"
#include "support/golden.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

using sheets::BmpOptions;
using sheets::Colour;

PaletteEntry entry(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {red, green, blue, true};
}

TEST(SpritePadColours, NearestC64Colour) {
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
    EXPECT_EQ(nearestC64Colour({0xFF, 0xFF, 0xFF, false}, 3), 3);
}

TEST(SpritePadColours, EntriesZeroToThree) {
    SheetPalette palette;
    palette[0] = entry(0x35, 0x28, 0x79);  // blue
    palette[1] = entry(0xFF, 0xFF, 0xFF);  // white
    palette[2] = entry(0x68, 0x37, 0x2B);  // red
    palette[3] = entry(0xB8, 0xC7, 0x6F);  // yellow
    SpritePadColours colours = spritePadColours(palette);
    EXPECT_EQ(colours.background, 6);
    EXPECT_EQ(colours.multicolour1, 1);
    EXPECT_EQ(colours.multicolour2, 7);
    EXPECT_EQ(colours.hiresSprite, 1);
    EXPECT_EQ(colours.multicolourSprite, 2);
    // Missing entries stand for C64 colours 0 to 3.
    colours = spritePadColours(SheetPalette{});
    EXPECT_EQ(colours.background, 0);
    EXPECT_EQ(colours.multicolour1, 1);
    EXPECT_EQ(colours.multicolour2, 3);
    EXPECT_EQ(colours.hiresSprite, 1);
    EXPECT_EQ(colours.multicolourSprite, 2);
}

// What the file must hold for the mixed sheet: the colour bytes, then each raw block with the
// flag byte in place of the padding. The mixed sheet is hires, multicolour, then multicolour by
// the sticky flag although it uses 1 alone.
std::string expectedFile(std::uint8_t background, std::uint8_t multicolour1,
                         std::uint8_t multicolour2, std::uint8_t hires, std::uint8_t ownMulticolour,
                         int blocks = 3) {
    const std::string raw = readGolden("mixed.bin");
    std::string file = {static_cast<char>(background), static_cast<char>(multicolour1),
                        static_cast<char>(multicolour2)};
    const std::uint8_t flags[3] = {hires, static_cast<std::uint8_t>(0x80 | ownMulticolour),
                                   static_cast<std::uint8_t>(0x80 | ownMulticolour)};
    for (int n = 0; n < blocks; ++n) {
        file += raw.substr(64 * static_cast<std::size_t>(n), 63);
        file += static_cast<char>(flags[n]);
    }
    return file;
}

memory::World convert(const std::string& sheet, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"-s", "sheet.bmp", "-d", "out.asm",
                                          "-b", "out.bin",   "-f", "out.spd"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runTool(arguments, {{"sheet.bmp", sheet}});
}

TEST(SpritePadFile, ColoursFromThePalette) {
    const std::vector<Colour> c64 = {
        {0x35, 0x28, 0x79}, {0xFF, 0xFF, 0xFF}, {0x68, 0x37, 0x2B}, {0xB8, 0xC7, 0x6F}};
    const std::vector<Colour> near = {
        {0x00, 0x00, 0x30}, {0x60, 0x60, 0x60}, {0x9A, 0xD0, 0x80}, {0x70, 0x50, 0x20}};
    struct Row {
        const char* name;
        std::vector<Colour> palette;
        BmpOptions options;
        std::string expected;
    };
    BmpOptions shortPalette;
    shortPalette.paletteEntries = 2;
    BmpOptions noPalette;
    noPalette.paletteEntries = 0;
    BmpOptions longHeader;
    longHeader.infoHeaderSize = 124;
    BmpOptions oneUsed;
    oneUsed.biClrUsed = 1;
    BmpOptions allUsed;
    allUsed.biClrUsed = 300;  // out of range: all 256 count
    const Row rows[] = {
        {"grey ramp", {}, {}, expectedFile(0, 0, 0, 0, 0)},
        {"exact C64 colours", c64, {}, expectedFile(6, 1, 7, 1, 2)},
        {"near colours", near, {}, expectedFile(0, 12, 8, 12, 13)},
        {"two entries", c64, shortPalette, expectedFile(6, 1, 3, 1, 2)},
        {"no palette", c64, noPalette, expectedFile(0, 1, 3, 1, 2)},
        {"124-byte info header", c64, longHeader, expectedFile(6, 1, 7, 1, 2)},
        {"biClrUsed 1", c64, oneUsed, expectedFile(6, 1, 3, 1, 2)},
        {"biClrUsed 300", c64, allUsed, expectedFile(6, 1, 7, 1, 2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sheets::Picture picture = mixedPicture();
        picture.palette = row.palette;
        const memory::World world = convert(sheets::encodeBmp(picture, row.options));
        EXPECT_EQ(world.files.at("out.spd"), row.expected);
        // The other outputs do not change with the palette or the extra file.
        EXPECT_EQ(world.console, readGolden("mixed-kick-dec.console"));
        EXPECT_EQ(world.files.at("out.asm"), readGolden("mixed-kick-dec.asm"));
        EXPECT_EQ(world.files.at("out.bin"), readGolden("mixed.bin"));
    }
    // The golden file of the plain mixed sheet, which the program tests compare with.
    expectGolden("mixed.spd", convert(mixedSheet()).files.at("out.spd"));
}

TEST(SpritePadFile, EveryEndOfTheRun) {
    const std::string sheet = mixedSheet();
    const std::string source = readGolden("mixed-kick-dec.asm");
    const std::string raw = readGolden("mixed.bin");
    const std::string spritePad = expectedFile(0, 0, 0, 0, 0);
    const std::string console = readGolden("mixed-kick-dec.console");
    const std::string noSpritePadName =
        bannerLine() + "Error: No destination file for SpritePad output.\r\n";
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::set<std::string> uncreatable;
        std::string console;
        std::map<std::string, std::string> files;  // every file the run leaves
    };
    const Row rows[] = {
        {"-f last",
         {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin", "-f"},
         {},
         noSpritePadName,
         {{"sheet.bmp", sheet}, {"out.asm", ""}, {"out.bin", ""}}},
        {"-f last, no -b",
         {"-s", "sheet.bmp", "-d", "out.asm", "-f"},
         {},
         noSpritePadName,
         {{"sheet.bmp", sheet}, {"out.asm", ""}}},
        {"the raw name is checked first",
         {"-s", "sheet.bmp", "-d", "out.asm", "-f", "out.spd", "-b"},
         {},
         bannerLine() + "Error: No destination file for raw output.\r\n",
         {{"sheet.bmp", sheet}, {"out.asm", ""}}},
        {"no -d",
         {"-s", "sheet.bmp", "-f", "out.spd"},
         {},
         bannerLine() + "Error: No destination file for sourcecode output.\r\n",
         {{"sheet.bmp", sheet}}},
        {"the same file as -d",
         {"-s", "sheet.bmp", "-d", "out.asm", "-f", "out.asm"},
         {},
         bannerLine() + "Error: Two outputs name the same file: out.asm\r\n",
         {{"sheet.bmp", sheet}, {"out.asm", ""}}},
        {"the same file as -b",
         {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin", "-f", "out.bin"},
         {},
         bannerLine() + "Error: Two outputs name the same file: out.bin\r\n",
         {{"sheet.bmp", sheet}, {"out.asm", ""}, {"out.bin", ""}}},
        {"the picture",
         {"-s", "sheet.bmp", "-d", "out.asm", "-f", "sheet.bmp"},
         {},
         bannerLine() + "Error: Output file is the source picture: sheet.bmp\r\n",
         {{"sheet.bmp", sheet}}},
        {"uncreatable",
         {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin", "-f", "dir"},
         {"dir"},
         bannerLine() + "Error: Cannot create output file: dir\r\n",
         {{"sheet.bmp", sheet}, {"out.asm", ""}, {"out.bin", ""}}},
        {"a repeated -f replaces the name",
         {"-s", "sheet.bmp", "-d", "out.asm", "-f", "first.spd", "-f", "out.spd"},
         {},
         console,
         {{"sheet.bmp", sheet}, {"out.asm", source}, {"out.spd", spritePad}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memory::World world;
        world.arguments = row.arguments;
        world.files = {{"sheet.bmp", sheet}};
        world.uncreatable = row.uncreatable;
        testing::runWorld(world);
        EXPECT_EQ(world.console, row.console);
        EXPECT_EQ(world.files, row.files);
        // Every row but the complete runs ends on an error.
        EXPECT_EQ(world.exitStatus, row.console == console ? 0 : 1);
    }
}

TEST(SpritePadFile, IllegalColourInTheThirdSpriteKeepsTheFirstTwoBlocks) {
    const memory::World world = convert(sheetWithIllegalThirdSprite(4));
    EXPECT_EQ(world.files.at("out.spd"), expectedFile(0, 0, 0, 0, 0, 2));
    EXPECT_EQ(world.files.at("out.bin"), readGolden("mixed.bin").substr(0, 128));
}

// The pen of each pixel as SpritePad shows it: hires, whether its bit is set (pen 1 or 0);
// multicolour, the bit pair of its double-wide pixel (pens 0 to 3).
std::vector<std::string> decodeSprite(const std::string& block) {
    const bool multicolour = (static_cast<std::uint8_t>(block[63]) & 0x80) != 0;
    std::vector<std::string> rows;
    for (int r = 0; r < 21; ++r) {
        std::string row;
        for (int c = 0; c < 24; ++c) {
            const auto byte =
                static_cast<std::uint8_t>(block[static_cast<std::size_t>(3 * r + c / 8)]);
            const int pen =
                multicolour ? byte >> (6 - (c % 8) / 2 * 2) & 3 : byte >> (7 - c % 8) & 1;
            row += static_cast<char>('0' + pen);
        }
        rows.push_back(row);
    }
    return rows;
}

// What the sheet shows in sprite n's area: the colour index of each pixel, and for a
// multicolour sprite that of the even column of its pair.
std::vector<std::string> sheetSprite(const sheets::Picture& picture, int n, bool multicolour) {
    std::vector<std::string> rows;
    for (int r = 0; r < 21; ++r) {
        std::string row;
        for (int c = 0; c < 24; ++c) {
            const int column = 1 + 25 * n + (multicolour ? c & ~1 : c);
            const std::uint8_t index =
                picture.pixels[static_cast<std::size_t>((2 + r) * picture.width + column)];
            row += static_cast<char>('0' + index);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(SpritePadFile, MeansWhatTheSheetShows) {
    const sheets::Picture picture = mixedPicture();
    const std::string file = convert(sheets::encodeBmp(picture)).files.at("out.spd");
    ASSERT_EQ(file.size(), 3u + 3u * 64u);
    const bool packedMulticolour[3] = {false, true, true};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const std::string block = file.substr(3 + 64 * static_cast<std::size_t>(n), 64);
        EXPECT_EQ(decodeSprite(block), sheetSprite(picture, n, packedMulticolour[n]));
    }
}

}  // namespace
}  // namespace mevrolxx::testing
