// Sheets in C64 colours as whole runs: which palette of the table is chosen, the warning when
// two palettes fit, "-palette" in its three kinds, frames near magenta, transparency, the
// messages that name a pixel, the hint for a colour sheet read as pens, and the preview of a
// sheet that fails a check.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "c64/palette_table.h"
#include "sprites/palette_choice.h"
#include "support/colour_sheets.h"
#include "support/golden.h"
#include "support/png_pixels.h"
#include "support/runs.h"

namespace mevrolxx::testing {
namespace {

const C64Palette& named(std::string_view name) {
    return findPublishedPalette(name)->palette;
}

// The console of a run after its banner.
std::string afterBanner(const memory::World& world) {
    return world.console.substr(std::min(world.console.size(), bannerLine().size()));
}

std::string firstLine(const memory::World& world) {
    const std::string console = afterBanner(world);
    return console.substr(0, console.find("\r\n"));
}

// A run on `sheet` (sheet.png, or sheet.bmp when it begins with "BM") asking for the source and
// SpritePad files, with more files beside it.
memory::World convert(const std::string& sheet, std::vector<std::string> extra = {},
                      std::map<std::string, std::string> files = {}) {
    const std::string name = sheet.rfind("BM", 0) == 0 ? "sheet.bmp" : "sheet.png";
    std::vector<std::string> arguments = {"-s", name, "-d", "out.asm", "-f", "out.spd"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    files[name] = sheet;
    return runTool(arguments, files);
}

// The SpritePad file's three colour bytes and each sprite's flag byte, as numbers.
std::vector<int> spritePadColours(const memory::World& world) {
    std::vector<int> bytes;
    if (world.files.count("out.spd") == 0) return bytes;
    const std::string& spd = world.files.at("out.spd");
    for (std::size_t at = 0; at < 3 && at < spd.size(); ++at) {
        bytes.push_back(static_cast<unsigned char>(spd[at]));
    }
    for (std::size_t at = 3 + 63; at < spd.size(); at += 64) {
        bytes.push_back(static_cast<unsigned char>(spd[at]));
    }
    return bytes;
}

// 21 rows of 24 pixels of colour `c` (a hex digit), with `ink` in a box at columns 4 to 11,
// rows 3 to 10 when `ink` is not 0.
std::vector<std::string> boxArt(char c, char ink = 0) {
    std::vector<std::string> art(21, std::string(24, c));
    if (ink != 0) {
        for (int r = 3; r <= 10; ++r) art[static_cast<std::size_t>(r)].replace(4, 8, 8, ink);
    }
    return art;
}

// Fifteen hires sprites on blue (6), one of each other C64 colour, in `palette`'s colours (each
// channel moved by `shift`, kept within 0 to 255): every colour of the palette inside a frame.
sheets::Picture everyColour(const C64Palette& palette, int shift = 0) {
    sheets::Picture picture = c64Picture(376, 25, 0, palette);
    for (std::size_t i = 0; i < 16; ++i) {
        for (std::uint8_t& channel : picture.palette[i]) {
            channel = static_cast<std::uint8_t>(std::clamp(channel + shift, 0, 255));
        }
    }
    int k = 0;
    for (std::uint8_t colour = 0; colour < 16; ++colour) {
        if (colour == 6) continue;
        sheets::drawFramedSprite(picture, 25 * k++, 1, boxArt('6', "0123456789ABCDEF"[colour]));
    }
    return picture;
}

// What a run of everyColour gives when it reads the sheet right: background 6, and each sprite
// hires in its colour.
std::vector<int> everyColourBytes() {
    std::vector<int> bytes = {6, 0, 1};  // the multicolours: the lowest besides the background
    for (int colour = 0; colour < 16; ++colour) {
        if (colour != 6) bytes.push_back(colour);
    }
    return bytes;
}

// The colours line for these numbers and the palette's name.
std::string coloursLine(int background, int multicolour1, int multicolour2,
                        const std::string& palette) {
    const auto number = [](int n) {
        return std::to_string(n) + " (" + std::string(c64ColourNames[static_cast<std::size_t>(n)]) +
               ")";
    };
    return " >> colours: background " + number(background) + ", multicolour 1 " +
           number(multicolour1) + ", multicolour 2 " + number(multicolour2) + " (" + palette + ")";
}

// Sheets in palettes the tool once refused, Pepto's a little off, and a photograph beside the
// sprites: the palette that holds every colour inside the frames is chosen.
TEST(Palettes, ChoiceOverTheColoursInsideTheFrames) {
    sheets::Picture photograph = everyColour(named("pepto"));
    // 230 colours on a row beside the frames, beyond their reach.
    photograph.height = 40;
    photograph.pixels.resize(static_cast<std::size_t>(photograph.width) * 40, 0);
    for (std::int32_t x = 0; x < 230; ++x) {
        photograph.palette[static_cast<std::size_t>(16 + x)] = {static_cast<std::uint8_t>(x), 200,
                                                                static_cast<std::uint8_t>(255 - x)};
        sheets::setPixel(photograph, x, 38, static_cast<std::uint8_t>(16 + x));
    }
    const struct {
        const char* name;
        sheets::Picture picture;
        const char* palette;
    } rows[] = {
        {"lospec", everyColour(named("lospec")), "lospec"},
        {"petmate", everyColour(named("petmate")), "petmate"},
        {"vice-3.7", everyColour(named("vice-3.7")), "vice-3.7"},
        {"ccs64, its black 101010", everyColour(named("ccs64")), "ccs64"},
        {"pepto, +9 in every channel", everyColour(named("pepto"), 9), "pepto"},
        {"a photograph beside the frames", photograph, "pepto"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const memory::World world = convert(rgbPng(row.picture));
        EXPECT_EQ(world.exitStatus, 0) << world.console;
        EXPECT_EQ(firstLine(world), coloursLine(6, 0, 1, row.palette));
        EXPECT_EQ(spritePadColours(world), everyColourBytes());
        EXPECT_EQ(world.errors, "");
    }
}

// A sheet of black and one grey: grey 12 in Pepto's palette, dark grey 11 in Perplex 2's, both
// within the limit. The warning names the colour and both palettes; -palette settles it.
TEST(Palettes, AmbiguityWarning) {
    const auto sheet = [](std::uint8_t ink) {
        sheets::Picture picture = c64Picture(28, 25, 0);
        sheets::drawFramedSprite(picture, 1, 1, boxArt('0', "0123456789ABCDEF"[ink]));
        return rgbPng(picture);
    };
    const struct {
        const char* name;
        std::string sheet;
        std::vector<std::string> extra;
        std::string line;
        std::vector<int> bytes;
        std::string errors;
    } rows[] = {
        {"two palettes number grey otherwise",
         sheet(12),
         {},
         coloursLine(0, 1, 2, "pepto"),
         {0, 1, 2, 12},
         "mevrolxx: colour #6C6C6C is C64 colour 12 in pepto but 11 in perplex-2; pepto was "
         "chosen (-palette names the palette)\n"},
        {"-palette names the one",
         sheet(12),
         {"-palette", "pepto"},
         coloursLine(0, 1, 2, "pepto"),
         {0, 1, 2, 12},
         ""},
        {"-palette names the other, in capitals",
         sheet(12),
         {"-palette", "PERPLEX-2"},
         coloursLine(0, 1, 2, "perplex-2"),
         {0, 1, 2, 11},
         ""},
        {"blue: every fitting palette numbers it 6",
         sheet(6),
         {},
         coloursLine(0, 1, 2, "pepto"),
         {0, 1, 2, 6},
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const memory::World world = convert(row.sheet, row.extra);
        EXPECT_EQ(world.exitStatus, 0) << world.console;
        EXPECT_EQ(firstLine(world), row.line);
        EXPECT_EQ(spritePadColours(world), row.bytes);
        EXPECT_EQ(world.errors, row.errors);
    }
}

// A palette file for -palette: the sheet drawn in an unlisted palette (Pepto's, 20 off in red:
// too far for the table), in each form, and each fault a file can have.
TEST(Palettes, PaletteFiles) {
    C64Palette unlisted = named("pepto");
    for (Rgb& colour : unlisted.colours) {
        colour.red =
            static_cast<std::uint8_t>(colour.red >= 128 ? colour.red - 20 : colour.red + 20);
    }
    const std::string sheet = rgbPng(everyColour(unlisted));
    std::string gimp = "GIMP Palette\nName: unlisted\nColumns: 16\n#\n";
    std::string vice = "# VICE palette file\n\n";
    std::string plain;
    const auto hex = [](std::uint8_t v) {
        const char* digits = "0123456789ABCDEF";
        return std::string{digits[v >> 4], digits[v & 15]};
    };
    for (const Rgb c : unlisted.colours) {
        gimp += std::to_string(c.red) + " " + std::to_string(c.green) + " " +
                std::to_string(c.blue) + "\tcolour\n";
        vice += hex(c.red) + " " + hex(c.green) + " " + hex(c.blue) + " 0\n";
        plain += "#" + hex(c.red) + hex(c.green) + hex(c.blue) + "\r\n";
    }
    const std::string holds16 = "Error: A palette file holds 16 colours, C64 colour 0 first: ";
    const struct {
        const char* name;
        std::string file;  // the palette file's bytes, none when empty
        std::string value;
        std::string console;  // the first line after the banner
    } rows[] = {
        {"GIMP", gimp, "c64.gpl", coloursLine(6, 0, 1, "c64.gpl")},
        {"GIMP, with magenta after the 16", gimp + "255 0 255\tframes\n", "c64.gpl",
         coloursLine(6, 0, 1, "c64.gpl")},
        {"VICE", vice, "c64.vpl", coloursLine(6, 0, 1, "c64.vpl")},
        {"plain text", plain, "c64.txt", coloursLine(6, 0, 1, "c64.txt")},
        {"missing", "", "none.gpl", "Error: Cannot read palette file: none.gpl"},
        {"15 colours", plain.substr(0, plain.size() - 9), "c64.txt", holds16 + "c64.txt"},
        {"a line of no kind", plain + "white\n", "c64.txt", holds16 + "c64.txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::map<std::string, std::string> files;
        if (!row.file.empty()) files[row.value] = row.file;
        const memory::World world = convert(sheet, {"-palette", row.value}, files);
        EXPECT_EQ(firstLine(world), row.console);
        if (row.console.rfind("Error", 0) == 0) {
            EXPECT_EQ(world.exitStatus, 1);
            EXPECT_EQ(world.files.count("out.asm"), 0u);
        } else {
            EXPECT_EQ(world.exitStatus, 0) << world.console;
            EXPECT_EQ(spritePadColours(world), everyColourBytes());
        }
    }
    // Without the file the sheet is refused: its colours are in no palette of the table.
    EXPECT_EQ(convert(sheet).exitStatus, 1);
}

// -palette index: an indexed sheet's index n is C64 colour n, whatever colours its palette gives
// them; -palette implies -colours.
TEST(Palettes, PaletteIndex) {
    sheets::Picture picture = everyColour(named("pepto"));
    for (std::size_t i = 0; i < 16; ++i) {
        picture.palette[i] = {static_cast<std::uint8_t>(16 * i), 40, 200};
    }
    const memory::World world = convert(sheets::encodeBmp(picture), {"-palette", "index"});
    EXPECT_EQ(world.exitStatus, 0) << world.console;
    EXPECT_EQ(firstLine(world), coloursLine(6, 0, 1, "index"));
    EXPECT_EQ(spritePadColours(world), everyColourBytes());
    // An index above 15 is no C64 colour, named by its entry's colour.
    sheets::setPixel(picture, 30, 4, 20);
    picture.palette[20] = {1, 2, 3};
    EXPECT_EQ(afterBanner(convert(sheets::encodeBmp(picture), {"-palette", "index"})),
              coloursLine(6, 0, 1, "index") +
                  "\r\nError: Colour #010203 at 30, 4 is not a C64 colour.\r\n");
    EXPECT_EQ(afterBanner(convert(rgbPng(everyColour(named("pepto"))), {"-palette", "index"})),
              "Error: -palette index needs an indexed picture.\r\n");
}

// Frames within 16 of magenta are frames: colour management's #FE00FE, a sheet shifted by +6 in
// every channel, an indexed sheet whose frame entry is a little off.
TEST(Palettes, FramesNearMagenta) {
    const auto withFrame = [](sheets::Colour frame, int shift) {
        sheets::Picture picture = everyColour(named("pepto"), shift);
        picture.palette[frameIndex] = frame;
        return picture;
    };
    const struct {
        const char* name;
        std::string sheet;
        std::vector<std::string> extra;
    } rows[] = {
        {"#FE00FE", rgbPng(withFrame({0xFE, 0x00, 0xFE}, 0)), {}},
        {"everything +6", rgbPng(withFrame({0xFF, 0x06, 0xFF}, 6)), {}},
        {"indexed, #F8 08 F8", sheets::encodeBmp(withFrame({0xF8, 0x08, 0xF8}, 0)), {"-colours"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const memory::World world = convert(row.sheet, row.extra);
        EXPECT_EQ(world.exitStatus, 0) << world.console;
        EXPECT_EQ(spritePadColours(world), everyColourBytes());
    }
    // 17 away is no frame.
    EXPECT_EQ(afterBanner(convert(rgbPng(withFrame({0xFF, 0x11, 0xFF}, 0)))),
              "Error: No spritedata found in source file.\r\n");
}

// Transparency: alpha 0 is the background; with -bg N, transparent and opaque N pixels are one
// background; a sprite of the background colour alone on such a sheet is warned of.
TEST(Palettes, Transparency) {
    // Sprite 0: light green (13) on blue (6), sprite 1 blue alone; then every second blue pixel
    // transparent.
    sheets::Picture picture = c64Picture(56, 25, 0);
    sheets::drawFramedSprite(picture, 0, 1, boxArt('6', 'D'));
    sheets::drawFramedSprite(picture, 25, 1, boxArt('6'));
    for (std::int32_t y = 2; y < 23; ++y) {
        for (std::int32_t x = 1; x < 50; ++x) {
            std::uint8_t& pixel = picture.pixels[static_cast<std::size_t>(y * 56 + x)];
            // Every second pixel of the blue ones becomes transparent.
            if (pixel == 6 && (x + y) % 2 == 0) pixel = transparentIndex;
        }
    }
    const memory::World given = convert(rgbaPng(picture), {"-bg", "6"});
    EXPECT_EQ(given.exitStatus, 0) << given.console;
    EXPECT_EQ(firstLine(given), coloursLine(6, 0, 1, "pepto"));
    EXPECT_EQ(spritePadColours(given), (std::vector<int>{6, 0, 1, 13, 6}));
    EXPECT_EQ(given.errors, "mevrolxx: sprite 1 holds only the background colour\n");
}

// Each message that names a pixel, and the checks of the numbers given.
TEST(Palettes, Messages) {
    // Sprite 0 hires in 13 on blue; sprite 1 as each row draws it.
    const auto sheet = [](const std::vector<std::string>& art, bool rgba = false) {
        sheets::Picture picture = c64Picture(56, 25, 6);
        sheets::drawFramedSprite(picture, 0, 1, boxArt('6', 'D'));
        sheets::drawFramedSprite(picture, 25, 1, art);
        return rgba ? rgbaPng(picture) : rgbPng(picture);
    };
    std::vector<std::string> stray = boxArt('6', '5');
    stray[12][9] = '2';  // one pixel of red in a hires sprite
    std::vector<std::string> four = boxArt('6', '5');
    four[15].replace(2, 2, "DD");
    four[16].replace(2, 2, "EE");
    four[17].replace(2, 2, "22");
    const struct {
        const char* name;
        std::string sheet;
        std::vector<std::string> extra;
        std::string console;
    } rows[] = {
        {"a stray pixel makes it multicolour",
         sheet(stray),
         {},
         coloursLine(6, 2, 5, "pepto") +
             "\r\nError: Sprite 1 is multicolour (colours 2 and 5 besides the background), but "
             "its pixels at 34, 14 do not pair."},
        {"too many colours",
         sheet(four),
         {"-mc1", "13", "-mc2", "14"},
         coloursLine(6, 13, 14, "pepto") +
             "\r\nError: Sprite 1 uses more colours than multicolour 1 (13), multicolour 2 (14) "
             "and one of its own: colour 2 at 28, 19."},
        {"-bg 5 -mc1 5",
         sheet(stray),
         {"-bg", "5", "-mc1", "5"},
         "Error: The background and multicolours 1 and 2 must be different colours."},
        {"-mc1 3 -mc2 03",
         sheet(stray),
         {"-mc1", "3", "-mc2", "03"},
         "Error: The background and multicolours 1 and 2 must be different colours."},
        {"equal numbers before the palette file",
         sheet(stray),
         {"-palette", "none.gpl", "-bg", "1", "-mc2", "1"},
         "Error: The background and multicolours 1 and 2 must be different colours."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const memory::World world = convert(row.sheet, row.extra);
        EXPECT_EQ(afterBanner(world), row.console + "\r\n");
        EXPECT_EQ(world.exitStatus, 1);
        EXPECT_EQ(world.files.size(), 1u);
    }
    sheets::Picture partly = c64Picture(28, 25, 6);
    sheets::drawFramedSprite(partly, 1, 1, boxArt('6', 'D'));
    sheets::setPixel(partly, 9, 7, halfIndex);
    EXPECT_EQ(afterBanner(convert(rgbaPng(partly))),
              coloursLine(6, 0, 1, "pepto") +
                  "\r\nError: The pixel at 9, 7 is partly transparent (alpha 128): use alpha 0 "
                  "or 255.\r\n");
}

// A sheet in C64 colours whose frames are a magenta entry other than 255, read as pens, is told
// how to read it; a pen sheet without frames is not.
TEST(Palettes, FramesInMagentaHint) {
    sheets::Picture picture = everyColour(named("pepto"));
    std::replace(picture.pixels.begin(), picture.pixels.end(), frameIndex, std::uint8_t{16});
    picture.palette[16] = {0xFF, 0x00, 0xFF};
    picture.palette[frameIndex] = {0x00, 0x00, 0x00};
    const std::string noSprites = "Error: No spritedata found in source file.\r\n";
    const memory::World hinted = convert(sheets::encodeBmp(picture));
    EXPECT_EQ(afterBanner(hinted), noSprites);
    EXPECT_EQ(hinted.errors,
              "mevrolxx: Error: No spritedata found in source file.\n"
              "mevrolxx: the picture has frames in magenta; -colours reads it as a sheet in C64 "
              "colours\n");
    EXPECT_EQ(convert(sheets::encodeBmp(picture), {"-colours"}).exitStatus, 0);
    const memory::World pens = convert(sheets::encodeBmp(sheets::blankPicture(28, 25, 1)));
    EXPECT_EQ(afterBanner(pens), noSprites);
    EXPECT_EQ(pens.errors, "mevrolxx: Error: No spritedata found in source file.\n");
}

// A colour sheet that fails a check gets its preview, the only output: sprite 0 converted,
// sprite 1's frame in red, its failing pixel marked.
TEST(Palettes, PreviewOfAFailingSheet) {
    sheets::Picture picture = c64Picture(56, 25, 6);
    sheets::drawFramedSprite(picture, 0, 1, boxArt('6', 'D'));
    std::vector<std::string> art = boxArt('6', '5');
    art[12][9] = '2';
    sheets::drawFramedSprite(picture, 25, 1, art);
    const memory::World world =
        runTool({"-s", "sheet.png", "-d", "out.asm", "-f", "out.spd", "-preview", "out.png"},
                {{"sheet.png", rgbPng(picture)}});
    EXPECT_EQ(world.exitStatus, 1);
    ASSERT_EQ(world.files.count("out.png"), 1u);
    EXPECT_EQ(world.files.size(), 2u);
    expectGolden("preview-colours-failing.txt", pictureText(decodePng(world.files.at("out.png"))));
    // A preview named as the pipe standard output or standard error writes into is left out,
    // as the output stage refuses it: the console lines would be mixed into it.
    for (const bool errors : {false, true}) {
        SCOPED_TRACE(errors ? "standard error's pipe" : "standard output's pipe");
        memory::World piped;
        piped.arguments = {"-s", "sheet.png", "-d", "out.asm", "-preview", "pipe"};
        piped.files = {{"sheet.png", rgbPng(picture)}, {"pipe", ""}};
        piped.streams = {"pipe"};
        (errors ? piped.errorsFile : piped.consoleFile) = "pipe";
        runWorld(piped);
        EXPECT_EQ(piped.exitStatus, 1);
        EXPECT_EQ(piped.files.size(), 2u);
        EXPECT_EQ(piped.files.at("pipe"), "");
    }
}

}  // namespace
}  // namespace mevrolxx::testing
