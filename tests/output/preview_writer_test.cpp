// The preview ("-preview"): its pixels for a mixed sheet, an illegal colour and the example
// sheet, the PNG it is written as, its place among the outputs on every end of a run, and the
// checks of its option.
#include "output/preview_writer.h"

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "support/counted_new.h"
#include "support/golden.h"
#include "support/png_pixels.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

const std::vector<sheets::Colour> c64Palette = {
    {0x35, 0x28, 0x79}, {0xFF, 0xFF, 0xFF}, {0x68, 0x37, 0x2B}, {0xB8, 0xC7, 0x6F}};

// The mixed sheet (hires, multicolour, then the 0-and-1 sprite packed multicolour by the sticky
// flag, in frames sharing their borders) with a fourth frame that lacks one pixel of its top
// edge, in C64 colours with a magenta frame colour.
sheets::Picture brokenFramePicture() {
    sheets::Picture picture = sheets::blankPicture(108, 26, 7);
    const sheets::Picture mixed = mixedPicture();
    for (std::int32_t y = 0; y < mixed.height; ++y) {
        for (std::int32_t x = 0; x < mixed.width; ++x) {
            sheets::setPixel(picture, x, y,
                             mixed.pixels[static_cast<std::size_t>(y * mixed.width + x)]);
        }
    }
    sheets::drawFramedSprite(picture, 80, 1, hiresArt());
    sheets::setPixel(picture, 90, 1, 7);
    picture.palette = c64Palette;
    for (std::size_t i = 4; i < 255; ++i) picture.palette.push_back(sheets::paletteColour({}, i));
    picture.palette.push_back({0xFF, 0x00, 0xFF});
    return picture;
}

memory::World convert(const std::string& sheet, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"-s",      "sheet.bmp", "-d",      "out.asm",  "-b",
                                          "out.bin", "-f",        "out.spd", "-preview", "out.png"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runTool(arguments, {{"sheet.bmp", sheet}});
}

// The preview a run wrote, read back; every check of a well-formed preview of a `width` ×
// `height` sheet.
DecodedPng previewOf(const memory::World& world, std::int32_t width, std::int32_t height,
                     const std::string& name = "out.png") {
    EXPECT_EQ(world.files.count(name), 1u);
    if (world.files.count(name) == 0) return {};
    const DecodedPng png = decodePng(world.files.at(name));
    EXPECT_EQ(png.failure, "");
    EXPECT_EQ(png.toolRead, ReadFailure::none);
    EXPECT_EQ(png.toolRows, static_cast<std::uint64_t>(2 * height));
    EXPECT_EQ(png.width, static_cast<std::uint32_t>(2 * width));
    EXPECT_EQ(png.height, static_cast<std::uint32_t>(2 * height));
    EXPECT_GE(png.palette.size(), 1u);
    EXPECT_LE(png.palette.size(), 256u);
    // IHDR, PLTE, IDAT chunks, IEND: nothing else.
    EXPECT_GE(png.chunks.size(), 4u);
    if (png.chunks.size() >= 4) {
        EXPECT_EQ(png.chunks.front(), "IHDR");
        EXPECT_EQ(png.chunks[1], "PLTE");
        EXPECT_EQ(png.chunks.back(), "IEND");
        for (std::size_t k = 2; k + 1 < png.chunks.size(); ++k) EXPECT_EQ(png.chunks[k], "IDAT");
    }
    return png;
}

std::uint32_t rgb(sheets::Colour colour) {
    return static_cast<std::uint32_t>(colour[0] << 16 | colour[1] << 8 | colour[2]);
}

std::uint32_t dimmedRgb(sheets::Colour colour) {
    for (std::uint8_t& channel : colour) channel = static_cast<std::uint8_t>((channel + 128) / 2);
    return rgb(colour);
}

// Whether the 2 × 2 preview pixels of sheet pixel (x, y) all have `colour`.
::testing::AssertionResult sheetPixelIs(const DecodedPng& png, std::uint32_t x, std::uint32_t y,
                                        std::uint32_t colour) {
    for (std::uint32_t dy = 0; dy < 2; ++dy) {
        for (std::uint32_t dx = 0; dx < 2; ++dx) {
            const std::uint32_t got = png.colourAt(2 * x + dx, 2 * y + dy);
            if (got != colour) {
                return ::testing::AssertionFailure()
                       << "sheet pixel " << x << ", " << y << " holds " << std::hex << got
                       << " instead of " << colour;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

constexpr std::uint32_t green = 0x00FF00;
constexpr std::uint32_t cyan = 0x00FFFF;
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t midGrey = 0x808080;

TEST(Preview, MixedSheetWithABrokenFrame) {
    const sheets::Picture picture = brokenFramePicture();
    const std::string sheet = sheets::encodeBmp(picture);
    const memory::World world = convert(sheet);
    const DecodedPng png = previewOf(world, picture.width, picture.height);
    ASSERT_EQ(png.failure, "");
    expectGolden("preview-mixed.txt", pictureText(png));
    // The other outputs are those of the run without the preview.
    const memory::World without =
        runTool({"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin", "-f", "out.spd"},
                {{"sheet.bmp", sheet}});
    EXPECT_EQ(world.console, without.console);
    for (const char* name : {"out.asm", "out.bin", "out.spd"}) {
        EXPECT_EQ(world.files.at(name), without.files.at(name)) << name;
    }
    // Row 0 holds no frame within reach above it: not held, mid grey. Row 25 is held.
    for (std::uint32_t x = 0; x < 108; ++x) EXPECT_TRUE(sheetPixelIs(png, x, 0, midGrey));
    EXPECT_TRUE(sheetPixelIs(png, 107, 25, dimmedRgb(sheets::paletteColour(picture, 7))));
    // Frames: hires green, then two multicolour ones in cyan; the later frame is drawn over the
    // border it shares with the one before. The broken frame keeps its dimmed magenta.
    EXPECT_TRUE(sheetPixelIs(png, 0, 1, green));
    EXPECT_TRUE(sheetPixelIs(png, 25, 12, cyan));
    EXPECT_TRUE(sheetPixelIs(png, 50, 12, cyan));
    EXPECT_TRUE(sheetPixelIs(png, 75, 23, cyan));
    EXPECT_TRUE(sheetPixelIs(png, 80, 1, dimmedRgb({0xFF, 0x00, 0xFF})));
    EXPECT_TRUE(sheetPixelIs(png, 90, 1, dimmedRgb(sheets::paletteColour(picture, 7))));
    // Inside: hires pen 1 white and pen 0 blue; multicolour by pairs from the even column,
    // 01 multicolour 1 (white), 10 the sprite's colour (red), 11 multicolour 2 (yellow), each
    // pair two pixels wide.
    EXPECT_TRUE(sheetPixelIs(png, 1, 22, white));
    EXPECT_TRUE(sheetPixelIs(png, 1, 21, 0x352879));
    EXPECT_TRUE(sheetPixelIs(png, 26, 10, white));
    EXPECT_TRUE(sheetPixelIs(png, 27, 10, white));
    EXPECT_TRUE(sheetPixelIs(png, 28, 10, 0x68372B));
    EXPECT_TRUE(sheetPixelIs(png, 29, 10, 0x68372B));
    EXPECT_TRUE(sheetPixelIs(png, 30, 10, 0xB8C76F));
    EXPECT_TRUE(sheetPixelIs(png, 43, 21, white));  // the sheet's 0 in an odd column is not read
    // Numbers: a white box with black digits at each inside's top-left corner, none in the
    // broken frame.
    EXPECT_EQ(png.colourAt(2 * 1, 2 * 2), white);
    EXPECT_EQ(png.colourAt(2 * 1 + 1, 2 * 2 + 1), 0x000000);
    EXPECT_EQ(png.colourAt(2 * 81, 2 * 2), dimmedRgb(c64Palette[1]));
}

TEST(Preview, IllegalColourInTheThirdSprite) {
    // sheetWithIllegalThirdSprite(4) in C64 colours, so that the sprites show.
    sheets::Picture picture = mixedPicture();
    sheets::setPixel(picture, 51 + 5, 2 + 7, 4);
    picture.palette = c64Palette;
    EXPECT_EQ(sheets::encodeBmp(picture).substr(1078), sheetWithIllegalThirdSprite(4).substr(1078));
    const memory::World world = convert(sheets::encodeBmp(picture), {"-v"});
    expectGolden("illegal-third-sprite.console", world.console);
    const DecodedPng png = previewOf(world, 80, 26);
    ASSERT_EQ(png.failure, "");
    expectGolden("preview-illegal-third-sprite.txt", pictureText(png));
    // The failing frame in red, also on the border it shares with the sprite before it.
    EXPECT_TRUE(sheetPixelIs(png, 50, 1, red));
    EXPECT_TRUE(sheetPixelIs(png, 50, 12, red));
    EXPECT_TRUE(sheetPixelIs(png, 75, 23, red));
    // The offending pixel, row 7 and column 5 of the third sprite's area: red, with a white ring.
    EXPECT_TRUE(sheetPixelIs(png, 56, 9, red));
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(png.colourAt(111 + k, 17), white) << k;
        EXPECT_EQ(png.colourAt(111 + k, 20), white) << k;
        EXPECT_EQ(png.colourAt(111, 17 + k), white) << k;
        EXPECT_EQ(png.colourAt(114, 17 + k), white) << k;
    }
    // Its inside shows the sheet, dimmed: no sprite was packed there, and it has no number.
    EXPECT_TRUE(sheetPixelIs(png, 51, 2, dimmedRgb(c64Palette[1])));
    EXPECT_TRUE(sheetPixelIs(png, 53, 2, dimmedRgb(c64Palette[0])));
    EXPECT_TRUE(sheetPixelIs(png, 58, 9, dimmedRgb(c64Palette[0])));
}

TEST(Preview, ExampleSheet) {
    std::ifstream in(MEVROLXX_EXAMPLE_SHEET, std::ios::binary);
    const std::string sheet((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const memory::World world = convert(sheet);
    EXPECT_EQ(world.files.at("out.spd"), readGolden("demo.spd"));
    const DecodedPng png = previewOf(world, 112, 26);
    ASSERT_EQ(png.failure, "");
    expectGolden("preview-demo.txt", pictureText(png));
}

// Numbers of two digits, side by side in boxes as wide as they need: twelve sprites in a row.
TEST(Preview, NumbersOfTwoDigits) {
    sheets::Picture picture = sheets::blankPicture(304, 23);  // a BMP row is a multiple of 4
    for (int k = 0; k < 12; ++k) sheets::drawFramedSprite(picture, 25 * k, 0, hiresArt());
    const memory::World world = runTool({"-s", "sheet.bmp", "-d", "out.asm", "-preview", "out.png"},
                                        {{"sheet.bmp", sheets::encodeBmp(picture)}});
    const DecodedPng png = previewOf(world, picture.width, picture.height);
    ASSERT_EQ(png.failure, "");
    expectGolden("preview-two-digits.txt", pictureText(png));
}

// A sheet whose preview has several pieces of image data: the same file on one core and on
// several, with the picture as the tool sees it.
TEST(Preview, TheSameOnAnyNumberOfCores) {
    sheets::Picture picture = sheets::blankPicture(1024, 200, 7);
    for (int k = 0; k < 40; ++k) {
        sheets::drawFramedSprite(picture, 25 * k, 22 * (k % 8),
                                 k < 20 ? hiresArt() : multicolourArt());
    }
    const std::string sheet = sheets::encodeBmp(picture);
    std::string one;
    for (const std::size_t cores : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        SCOPED_TRACE(cores);
        memory::World world;
        world.arguments = {"-s", "sheet.bmp", "-d", "out.asm", "-preview", "out.png"};
        world.files = {{"sheet.bmp", sheet}};
        world.cores = cores;
        runWorld(world);
        ASSERT_EQ(world.exitStatus, 0);
        const std::string& file = world.files.at("out.png");
        if (cores == 1) {
            one = file;
            const DecodedPng png = previewOf(world, picture.width, picture.height);
            ASSERT_EQ(png.failure, "");
            EXPECT_TRUE(sheetPixelIs(png, 0, 0, green));
            EXPECT_TRUE(sheetPixelIs(png, 25 * 30, 22 * 6, cyan));
            EXPECT_TRUE(sheetPixelIs(png, 1023, 199, dimmedRgb(sheets::paletteColour(picture, 7))));
        } else {
            EXPECT_EQ(file, one);
        }
    }
}

// A run with the preview that ends in another error writes none; the file stays empty.
TEST(Preview, EveryEndOfTheRun) {
    const sheets::Picture mixed = mixedPicture();
    const std::string sheet = mixedSheet();
    const std::string source = readGolden("mixed-kick-dec.asm");
    const std::string console = readGolden("mixed-kick-dec.console");
    const std::string noPreviewName =
        bannerLine() + "Error: No destination file for the preview.\r\n";
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::set<std::string> uncreatable;
        std::string console;
        std::map<std::string, std::string> files;  // every file the run leaves, "*" for the preview
    };
    const Row rows[] = {
        {"-preview last",
         {"-s", "sheet.bmp", "-d", "out.asm", "-f", "out.spd", "-preview"},
         {},
         noPreviewName,
         {{"sheet.bmp", sheet}, {"out.asm", ""}, {"out.spd", ""}}},
        {"an empty name",
         {"-s", "sheet.bmp", "-d", "out.asm", "-preview", "", "-b", "out.bin"},
         {},
         noPreviewName,
         {{"sheet.bmp", sheet}, {"out.asm", ""}, {"out.bin", ""}}},
        {"the SpritePad name is checked first",
         {"-s", "sheet.bmp", "-d", "out.asm", "-preview", "out.png", "-f"},
         {},
         bannerLine() + "Error: No destination file for SpritePad output.\r\n",
         {{"sheet.bmp", sheet}, {"out.asm", ""}}},
        {"the same file as -d",
         {"-s", "sheet.bmp", "-d", "out.asm", "-preview", "out.asm"},
         {},
         bannerLine() + "Error: Two outputs name the same file: out.asm\r\n",
         {{"sheet.bmp", sheet}, {"out.asm", ""}}},
        {"the picture",
         {"-s", "sheet.bmp", "-d", "out.asm", "-preview", "sheet.bmp"},
         {},
         bannerLine() + "Error: Output file is the source picture: sheet.bmp\r\n",
         {{"sheet.bmp", sheet}}},
        {"uncreatable",
         {"-s", "sheet.bmp", "-d", "out.asm", "-preview", "dir"},
         {"dir"},
         bannerLine() + "Error: Cannot create output file: dir\r\n",
         {{"sheet.bmp", sheet}, {"out.asm", ""}}},
        {"a repeated -preview replaces the name",
         {"-s", "sheet.bmp", "-d", "out.asm", "-preview", "first.png", "-preview", "out.png"},
         {},
         console,
         {{"sheet.bmp", sheet}, {"out.asm", source}, {"out.png", "*"}}},
        {"no sprite: no output at all",
         {"-s", "blank.bmp", "-d", "out.asm", "-preview", "out.png"},
         {},
         bannerLine() + "Error: No spritedata found in source file.\r\n",
         {{"sheet.bmp", sheet}}},
    };
    // Every run also has a sheet without frames beside it.
    const std::string blank = sheets::encodeBmp(sheets::blankPicture(32, 32));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memory::World world;
        world.arguments = row.arguments;
        world.files = {{"sheet.bmp", sheet}, {"blank.bmp", blank}};
        world.uncreatable = row.uncreatable;
        runWorld(world);
        EXPECT_EQ(world.console, row.console);
        std::map<std::string, std::string> expected = row.files;
        expected["blank.bmp"] = blank;
        for (auto& [name, content] : expected) {
            if (content == "*" && world.files.count(name) != 0) {
                previewOf(world, mixed.width, mixed.height, name);
                content = world.files.at(name);
            }
        }
        EXPECT_EQ(world.files, expected);
        EXPECT_EQ(world.exitStatus, row.console == console ? 0 : 1);
    }
}

// The SpritePad 2 limit ends the run before sprite 256: the preview still shows the 256 sprites
// before it, and the 257th frame stays dim.
TEST(Preview, WrittenAfterTheSpritePad2Limit) {
    const sheets::Picture picture = framesPicture(257);
    const memory::World world = runTool(
        {"-s", "sheet.bmp", "-d", "out.asm", "-f", "out.spd", "-spd2", "-preview", "out.png"},
        {{"sheet.bmp", sheets::encodeBmp(picture)}});
    ASSERT_NE(world.console.find("Error: A SpritePad 2 file holds at most 256 sprites."),
              std::string::npos);
    EXPECT_EQ(world.exitStatus, 1);
    const DecodedPng png = previewOf(world, picture.width, picture.height);
    ASSERT_EQ(png.failure, "");
    // Sprite 255, the last of row 15, in its green frame; sprite 256 below sprite 0, dimmed.
    EXPECT_TRUE(sheetPixelIs(png, 25 * 15 + 25, 22 * 15 + 10, green));
    EXPECT_TRUE(sheetPixelIs(png, 0, 22 * 16 + 22, dimmedRgb(sheets::paletteColour({}, 255))));
    EXPECT_TRUE(sheetPixelIs(png, 0, 22 * 16, green));  // the border it shares with sprite 240
}

// A preview that cannot have its memory ends a run that was complete so far with the message of
// every lack of memory and status 1; every other output is whole, and the preview stays empty.
TEST(Preview, WithoutItsMemoryTheRunFails) {
    if (!allocationsCanFail()) {
        GTEST_SKIP() << "operator new is not the test program's own here (valgrind replaces it)";
    }
    const std::string sheet = mixedSheet();
    for (const bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "with -p" : "without -p");
        const auto run = [&](std::size_t failing) {
            memory::World world;
            world.arguments = {"-s", "sheet.bmp", "-d",       "out.asm",
                               "-b", "out.bin",   "-preview", "out.png"};
            if (pause) world.arguments.push_back("-p");
            world.files = {{"sheet.bmp", sheet}};
            world.failingAllocation = failing;
            runWorld(world);
            return world;
        };
        const memory::World complete = run(0);
        ASSERT_EQ(complete.exitStatus, 0);
        previewOf(complete, 80, 26);
        // The preview is made last: the first allocation whose failure ends the run after every
        // sprite went to the other outputs is one of its own.
        const std::string message = "Error: Out of memory.\r\n";
        const std::string sprites = readGolden("mixed-kick-dec.console") + message;
        std::size_t failing = 1;
        memory::World world = run(failing);
        while (!world.console.starts_with(sprites) && failing < complete.allocations) {
            world = run(++failing);
        }
        EXPECT_EQ(world.console, readGolden("mixed-kick-dec.console") + message +
                                     (pause ? "Press RETURN to continue....\r\n" : ""));
        EXPECT_EQ(world.exitStatus, 1);
        EXPECT_EQ(world.files.at("out.asm"), readGolden("mixed-kick-dec.asm"));
        EXPECT_EQ(world.files.at("out.bin"), readGolden("mixed.bin"));
        EXPECT_EQ(world.files.at("out.png"), "");
    }
}

TEST(Preview, SheetTooLarge) {
    struct Row {
        std::int32_t width;
        std::int32_t height;
        bool fits;
    };
    const Row rows[] = {
        {23170, 23170, true},  {23171, 23171, false},
        {1, 536870911, true},  {1, 536870912, false},
        {536870911, 1, true},  {32768, 16383, true},
        {32768, 16384, false}, {2147483647, 2147483647, false},
        {0, 2147483647, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(previewFits(row.width, row.height), row.fits) << row.width << " x " << row.height;
    }
    // A top-down BMP of 32768 × 16384 whose file holds only its first 24 rows, with a frame: the
    // run finds the sprite and stops before any output is created.
    sheets::Picture picture = sheets::blankPicture(32768, 24);
    sheets::drawFrame(picture, 3, 0);
    const std::string sheet =
        sheets::encodeBmp(picture, {.topDown = true, .paletteEntries = 0, .biHeight = -16384});
    const memory::World world =
        runTool({"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin", "-preview", "out.png"},
                {{"sheet.bmp", sheet}});
    EXPECT_EQ(world.console, bannerLine() + "Error: Sheet too large for a preview.\r\n");
    EXPECT_EQ(world.files.size(), 1u);
    // Without the preview the same sheet converts.
    const memory::World plain =
        runTool({"-s", "sheet.bmp", "-d", "out.asm"}, {{"sheet.bmp", sheet}});
    EXPECT_EQ(plain.files.count("out.asm"), 1u);
    EXPECT_NE(plain.console.find(" >> processing sprite: 0 at position 4, 1"), std::string::npos);
}

int distanceOf(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (const int shift : {16, 8, 0}) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        sum += d * d;
    }
    return sum;
}

// A palette of 256 colours that stay different when dimmed: the preview's palette then takes the
// entries the sheet uses, and when it uses more than fit beside the preview's own colours, the
// nearest colour for the rest.
TEST(Preview, SheetsOfManyColours) {
    sheets::Picture picture = sheets::blankPicture(60, 23);
    sheets::drawFramedSprite(picture, 0, 0, hiresArt());
    for (int i = 0; i < 256; ++i) {
        picture.palette.push_back({static_cast<std::uint8_t>(i),
                                   static_cast<std::uint8_t>(i * 67 % 256),
                                   static_cast<std::uint8_t>(i * 151 % 256)});
    }
    std::set<std::uint32_t> dimmedColours;
    for (const sheets::Colour& colour : picture.palette) dimmedColours.insert(dimmedRgb(colour));
    ASSERT_EQ(dimmedColours.size(), 256u);
    for (const int used : {20, 256}) {
        SCOPED_TRACE(used);
        sheets::Picture sheet = picture;
        // Index i at column 28 + i % 32, row i / 32 (rows 0 to 7, all held).
        for (int i = 0; i < used; ++i)
            sheets::setPixel(sheet, 28 + i % 32, i / 32, static_cast<std::uint8_t>(i));
        const memory::World world =
            runTool({"-s", "sheet.bmp", "-d", "out.asm", "-preview", "out.png"},
                    {{"sheet.bmp", sheets::encodeBmp(sheet)}});
        const DecodedPng png = previewOf(world, 60, 23);
        ASSERT_EQ(png.failure, "");
        int exact = 0;
        for (int i = 0; i < used; ++i) {
            const std::uint32_t expected = dimmedRgb(sheet.palette[static_cast<std::size_t>(i)]);
            const auto k = static_cast<std::uint32_t>(i);
            const std::uint32_t shown = png.colourAt(2 * (28 + k % 32), 2 * (k / 32));
            if (shown == expected) ++exact;
            // Nothing in the palette lies nearer.
            for (const std::uint32_t entry : png.palette) {
                EXPECT_GE(distanceOf(entry, expected), distanceOf(shown, expected)) << i;
            }
        }
        if (used == 20) {
            EXPECT_EQ(exact, 20);
        } else {
            EXPECT_EQ(png.palette.size(), 256u);
            // All but as many as the preview's own colours take.
            EXPECT_GE(exact, 256 - 13);
            EXPECT_LT(exact, 256);
        }
    }
}

TEST(Preview, OptionAloneShowsTheHelp) {
    const memory::World world = runTool({"-preview", "out.png"});
    expectGolden("help.console", world.console);
    EXPECT_EQ(world.files.count("out.png"), 0u);
}

// Frames whose right side runs past the sheet's right edge carry on in the next row, as the
// locator takes them; the preview draws them at the same positions, without leaving the rows.
TEST(Preview, FramesAcrossTheRightEdge) {
    sheets::Picture picture = sheets::blankPicture(40, 30);
    // A frame with its corner at column 30: columns 30 to 39 in its rows, 0 to 15 in the next.
    for (int c = 0; c < 26; ++c) {
        for (const int r : {0, 22}) {
            const int p = (2 + r) * 40 + 30 + c;
            sheets::setPixel(picture, p % 40, p / 40, 255);
        }
    }
    for (int r = 0; r <= 22; ++r) {
        for (const int c : {0, 25}) {
            const int p = (2 + r) * 40 + 30 + c;
            sheets::setPixel(picture, p % 40, p / 40, 255);
        }
    }
    const memory::World world = runTool({"-s", "sheet.bmp", "-d", "out.asm", "-preview", "out.png"},
                                        {{"sheet.bmp", sheets::encodeBmp(picture)}});
    ASSERT_NE(world.console.find(" >> processing sprite: 0 at position 31, 3"), std::string::npos);
    const DecodedPng png = previewOf(world, 40, 30);
    ASSERT_EQ(png.failure, "");
    // Its top edge: columns 30 to 39 of row 2 and 0 to 15 of row 3; its right side in column 15.
    EXPECT_TRUE(sheetPixelIs(png, 30, 2, green));
    EXPECT_TRUE(sheetPixelIs(png, 39, 2, green));
    EXPECT_TRUE(sheetPixelIs(png, 15, 3, green));
    EXPECT_TRUE(sheetPixelIs(png, 15, 20, green));
    EXPECT_TRUE(sheetPixelIs(png, 16, 20, dimmedRgb(sheets::paletteColour({}, 0))));
    // Its inside, pen 0: C64 colour 0 for the grey ramp's black.
    EXPECT_TRUE(sheetPixelIs(png, 5, 10, 0x000000));
}

}  // namespace
}  // namespace mevrolxx::testing
