// The SpritePad file: its colours, its blocks and flag bytes, and its place among the other
// outputs on every end of a run; in the headerless layout and in the SPD
// version 1 layout ("-spd2").
#include "output/spritepad_writer.h"

#include <map>
#include <optional>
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

// The SPD version 1 file of the same sprites as a headerless file: "SPD", version 1, the sprites
// minus 1, one animation (0), the colour bytes and blocks as they stand, then the animation's
// first sprite 0, last sprite 0, timer 1 and flags 0. Empty for a file without a sprite.
std::string spritePad2Of(const std::string& headerless) {
    const std::size_t sprites = (headerless.size() - 3) / 64;
    if (sprites == 0) return "";
    std::string file = {'S', 'P', 'D', 1, static_cast<char>(sprites - 1), 0};
    file += headerless;
    file += std::string({0, 0, 1, 0});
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
        // The SPD version 1 layout takes the same colours.
        EXPECT_EQ(convert(sheets::encodeBmp(picture, row.options), {"-spd2"}).files.at("out.spd"),
                  spritePad2Of(row.expected));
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
        {"no -d: the SpritePad file alone",
         {"-s", "sheet.bmp", "-f", "out.spd"},
         {},
         console,
         {{"sheet.bmp", sheet}, {"out.spd", spritePad}}},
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

// An SPD file read field by field, with the counts its header gives.
struct SpritePad2Content {
    std::uint8_t version = 0;
    std::uint8_t colours[3] = {};     // background, multicolour 1, multicolour 2
    std::vector<std::string> blocks;  // 64 bytes each: 63 data bytes and the flag byte
    struct Animation {
        std::uint8_t first, last, timer, flags;
        bool operator==(const Animation&) const = default;
    };
    std::vector<Animation> animations;
};

// Reads `file` in the SPD version 1 layout into `content`; returns what does not fit the layout,
// or an empty text.
std::string readSpritePad2(const std::string& file, SpritePad2Content& content) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(file[at]); };
    if (file.size() < 9) return "shorter than the header";
    if (file.compare(0, 3, "SPD") != 0) return "no SPD at the start";
    content.version = byte(3);
    const std::size_t sprites = byte(4) + 1u;
    const std::size_t animations = byte(5) + 1u;
    for (std::size_t k = 0; k < 3; ++k) content.colours[k] = byte(6 + k);
    if (file.size() != 9 + 64 * sprites + 4 * animations) return "not the size the counts give";
    for (std::size_t n = 0; n < sprites; ++n) content.blocks.push_back(file.substr(9 + 64 * n, 64));
    // Four arrays, one entry per animation each: first sprites, last sprites, timers, flags.
    const std::size_t at = 9 + 64 * sprites;
    for (std::size_t a = 0; a < animations; ++a) {
        content.animations.push_back({byte(at + a), byte(at + animations + a),
                                      byte(at + 2 * animations + a),
                                      byte(at + 3 * animations + a)});
    }
    return "";
}

TEST(SpritePad2File, MeansWhatTheSheetShows) {
    sheets::Picture picture = mixedPicture();
    picture.palette = {
        {0x35, 0x28, 0x79}, {0xFF, 0xFF, 0xFF}, {0x68, 0x37, 0x2B}, {0xB8, 0xC7, 0x6F}};
    const memory::World world = convert(sheets::encodeBmp(picture), {"-spd2"});
    SpritePad2Content content;
    ASSERT_EQ(readSpritePad2(world.files.at("out.spd"), content), "");
    EXPECT_EQ(content.version, 1);
    EXPECT_EQ(content.colours[0], 6);  // blue
    EXPECT_EQ(content.colours[1], 1);  // white
    EXPECT_EQ(content.colours[2], 7);  // yellow
    ASSERT_EQ(content.blocks.size(), 3u);
    const bool packedMulticolour[3] = {false, true, true};
    // A hires sprite in white (entry 1), a multicolour one in red (entry 2).
    const std::uint8_t flags[3] = {0x01, 0x82, 0x82};
    for (std::size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const std::string& block = content.blocks[n];
        EXPECT_EQ(decodeSprite(block),
                  sheetSprite(picture, static_cast<int>(n), packedMulticolour[n]));
        EXPECT_EQ(static_cast<std::uint8_t>(block[63]), flags[n]);
    }
    ASSERT_EQ(content.animations.size(), 1u);
    EXPECT_EQ(content.animations[0], (SpritePad2Content::Animation{0, 0, 1, 0}));
}

TEST(SpritePad2File, GoldenAndTheSameBlocksAsTheHeaderlessFile) {
    const memory::World world = convert(mixedSheet(), {"-spd2"});
    const std::string& file = world.files.at("out.spd");
    expectGolden("mixed.spd2", file);
    EXPECT_EQ(file.size(), 9u + 64u * 3u + 4u);
    EXPECT_EQ(file, spritePad2Of(readGolden("mixed.spd")));
    // The other outputs and the console do not change with the layout.
    EXPECT_EQ(world.console, readGolden("mixed-kick-dec.console"));
    EXPECT_EQ(world.files.at("out.asm"), readGolden("mixed-kick-dec.asm"));
    EXPECT_EQ(world.files.at("out.bin"), readGolden("mixed.bin"));
}

std::string sheetWithIllegalFirstSprite() {
    sheets::Picture picture = mixedPicture();
    sheets::setPixel(picture, 1 + 5, 2 + 7, 9);  // row 7, column 5 of the first sprite
    return sheets::encodeBmp(picture);
}

// Each end with and without "-spd2" (put first, so that a "-f" at the end stays without a name):
// the console and every other file are the same, and the SpritePad file is what the row says.
TEST(SpritePad2File, EveryEndOfTheRun) {
    const std::vector<std::string> all = {"-s", "sheet.bmp", "-d", "out.asm",
                                          "-b", "out.bin",   "-f", "out.spd"};
    const std::string whole = spritePad2Of(expectedFile(0, 0, 0, 0, 0));
    struct Row {
        const char* name;
        std::string sheet;
        std::vector<std::string> arguments;
        std::set<std::string> uncreatable;
        std::optional<std::string> spritePad;  // nullopt: no such file
    };
    const Row rows[] = {
        {"complete", mixedSheet(), all, {}, whole},
        {"complete, every other option",
         mixedSheet(),
         {"-s", "sheet.bmp", "-d", "out.asm", "-f", "out.spd", "-acme", "-hex", "-v", "-p"},
         {},
         whole},
        {"illegal colour in the first sprite", sheetWithIllegalFirstSprite(), all, {}, ""},
        {"illegal colour in the third sprite",
         sheetWithIllegalThirdSprite(4),
         all,
         {},
         spritePad2Of(expectedFile(0, 0, 0, 0, 0, 2))},
        {"frame colour in the third sprite, -v",
         sheetWithIllegalThirdSprite(255),
         {"-v", "-s", "sheet.bmp", "-d", "out.asm", "-f", "out.spd"},
         {},
         spritePad2Of(expectedFile(0, 0, 0, 0, 0, 2))},
        {"no -f", mixedSheet(), {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin"}, {}, {}},
        {"-f last",
         mixedSheet(),
         {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin", "-f"},
         {},
         {}},
        {"-f alone shows the help", mixedSheet(), {"-f", "out.spd"}, {}, {}},
        {"the same file as -d",
         mixedSheet(),
         {"-s", "sheet.bmp", "-d", "out.asm", "-f", "out.asm"},
         {},
         {}},
        {"uncreatable", mixedSheet(), all, {"out.spd"}, {}},
        {"no picture", "", all, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memory::World headerless;
        headerless.arguments = row.arguments;
        headerless.files = {{"sheet.bmp", row.sheet}};
        headerless.uncreatable = row.uncreatable;
        if (row.sheet.empty()) headerless.files.clear();
        memory::World world = headerless;
        world.arguments.insert(world.arguments.begin(), "-spd2");
        testing::runWorld(headerless);
        testing::runWorld(world);
        EXPECT_EQ(world.console, headerless.console);
        EXPECT_EQ(world.exitStatus, headerless.exitStatus);
        std::map<std::string, std::string> others = world.files;
        others.erase("out.spd");
        headerless.files.erase("out.spd");
        EXPECT_EQ(others, headerless.files);
        if (row.spritePad) {
            ASSERT_EQ(world.files.count("out.spd"), 1u);
            EXPECT_EQ(world.files.at("out.spd"), *row.spritePad);
        } else {
            EXPECT_EQ(world.files.count("out.spd"), 0u);
        }
    }
    // The picture as the SpritePad file: refused before anything is written, the picture kept.
    const memory::World picture =
        runTool({"-spd2", "-s", "sheet.bmp", "-d", "out.asm", "-f", "sheet.bmp"},
                {{"sheet.bmp", mixedSheet()}});
    EXPECT_EQ(picture.files.at("sheet.bmp"), mixedSheet());
    EXPECT_EQ(picture.exitStatus, 1);
}

// `count` framed sprites, 16 to a row in frames that share their borders, in a picture 404 wide
// (a BMP width is a multiple of 4). Sprite n shows its number in binary in its top row and a line
// in row 1 + n % 20; from sprite 200 on each one is multicolour.
sheets::Picture gridPicture(int count) {
    sheets::Picture picture = sheets::blankPicture(16 * 25 + 4, (count + 15) / 16 * 22 + 1, 7);
    for (int n = 0; n < count; ++n) {
        std::vector<std::string> art(21, std::string(24, '.'));
        for (int bit = 0; bit < 9; ++bit) {
            if (n >> bit & 1) art[0][static_cast<std::size_t>(bit)] = '1';
        }
        art[static_cast<std::size_t>(1 + n % 20)] = std::string(24, '1');
        if (n >= 200) art[20][0] = '2';
        sheets::drawFramedSprite(picture, 25 * (n % 16), 22 * (n / 16), art);
    }
    return picture;
}

std::size_t progressLines(const std::string& console) {
    std::size_t count = 0;
    for (std::size_t at = console.find(" >> processing sprite: "); at != std::string::npos;
         at = console.find(" >> processing sprite: ", at + 1)) {
        ++count;
    }
    return count;
}

TEST(SpritePad2File, AtMost256Sprites) {
    const std::string sheet256 = sheets::encodeBmp(gridPicture(256));
    const std::string sheet257 = sheets::encodeBmp(gridPicture(257));
    const std::vector<std::string> all = {"-s", "sheet.bmp", "-d", "out.asm",
                                          "-b", "out.bin",   "-f", "out.spd"};
    const std::string tooMany = "Error: A SpritePad 2 file holds at most 256 sprites.\r\n";
    std::vector<std::string> spd2 = all;
    spd2.push_back("-spd2");

    // 256 sprites: a complete run, the other outputs as without "-spd2".
    const memory::World reference = runTool(all, {{"sheet.bmp", sheet256}});
    ASSERT_EQ(progressLines(reference.console), 256u) << reference.console;
    ASSERT_EQ(reference.files.at("out.bin").size(), 256u * 64u);
    const memory::World full = runTool(spd2, {{"sheet.bmp", sheet256}});
    EXPECT_EQ(full.console, reference.console);
    EXPECT_EQ(full.files.at("out.asm"), reference.files.at("out.asm"));
    EXPECT_EQ(full.files.at("out.bin"), reference.files.at("out.bin"));
    const std::string& file = full.files.at("out.spd");
    EXPECT_EQ(file, spritePad2Of(reference.files.at("out.spd")));
    SpritePad2Content content;
    ASSERT_EQ(readSpritePad2(file, content), "");
    EXPECT_EQ(static_cast<std::uint8_t>(file[4]), 255);
    ASSERT_EQ(content.blocks.size(), 256u);
    const std::string& raw = reference.files.at("out.bin");
    for (std::size_t n = 0; n < 256; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(content.blocks[n].substr(0, 63), raw.substr(64 * n, 63));
        EXPECT_EQ(static_cast<std::uint8_t>(content.blocks[n][63]), n >= 200 ? 0x80 : 0x00);
    }

    // 257: the run ends before the 257th progress line; every file holds the first 256 sprites.
    const memory::World over = runTool(spd2, {{"sheet.bmp", sheet257}});
    EXPECT_EQ(over.console, reference.console + tooMany);
    EXPECT_EQ(over.files.at("out.asm"), reference.files.at("out.asm"));
    EXPECT_EQ(over.files.at("out.bin"), reference.files.at("out.bin"));
    EXPECT_EQ(over.files.at("out.spd"), file);
    // With "-v" the rows of sprite 255 come last before the message, and with "-p" the prompt
    // follows it.
    std::vector<std::string> verbose = spd2;
    verbose.insert(verbose.end(), {"-v", "-p"});
    std::vector<std::string> verboseAll = all;
    verboseAll.push_back("-v");
    const std::string verboseConsole = runTool(verboseAll, {{"sheet.bmp", sheet256}}).console;
    EXPECT_EQ(runTool(verbose, {{"sheet.bmp", sheet257}}, "\n").console,
              verboseConsole + tooMany + "Press RETURN to continue....\r\n");
    // An SPD file that cannot be created ends the run before any sprite, as every output does.
    memory::World uncreatable;
    uncreatable.arguments = spd2;
    uncreatable.files = {{"sheet.bmp", sheet257}};
    uncreatable.uncreatable = {"out.spd"};
    runWorld(uncreatable);
    EXPECT_EQ(uncreatable.console, bannerLine() + "Error: Cannot create output file: out.spd\r\n");
    EXPECT_EQ(uncreatable.files.count("out.spd"), 0u);
    EXPECT_EQ(uncreatable.files.at("out.bin"), "");
    EXPECT_EQ(uncreatable.exitStatus, 1);

    // Without "-spd2", or without "-f", all 257 sprites are written.
    const std::vector<std::vector<std::string>> unlimited = {
        all, {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin", "-spd2"}};
    for (const std::vector<std::string>& arguments : unlimited) {
        const memory::World world = runTool(arguments, {{"sheet.bmp", sheet257}});
        EXPECT_EQ(progressLines(world.console), 257u);
        EXPECT_EQ(world.console.find("Error"), std::string::npos);
        EXPECT_EQ(world.files.at("out.bin").size(), 257u * 64u);
    }
    EXPECT_EQ(runTool(all, {{"sheet.bmp", sheet257}}).files.at("out.spd").size(), 3u + 257u * 64u);
}

}  // namespace
}  // namespace mevrolxx::testing
