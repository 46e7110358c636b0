// Sheets in C64 colours ("-colours", RGB and RGBA PNGs), as whole runs: the example sheet's
// outputs, the same sheet in every file form, the decisions and every message.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "c64/palette_table.h"
#include "support/colour_sheets.h"
#include "support/golden.h"
#include "support/png_pixels.h"
#include "support/runs.h"

namespace mevrolxx::testing {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string exampleFile(const std::string& name) {
    return readFile(std::string(MEVROLXX_EXAMPLES_DIR) + "/" + name);
}

// The console of a run after its banner.
std::string afterBanner(const memory::World& world) {
    return world.console.substr(std::min(world.console.size(), bannerLine().size()));
}

// The first line after the banner, without its CR LF.
std::string firstLine(const memory::World& world) {
    const std::string console = afterBanner(world);
    return console.substr(0, console.find("\r\n"));
}

// A run on `sheet` named `name` that asks for the source, raw and SpritePad files.
memory::World convert(const std::string& name, const std::string& sheet,
                      std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"-s", name,      "-d", "out.asm",
                                          "-b", "out.bin", "-f", "out.spd"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runTool(arguments, {{name, sheet}});
}

// The example sheet as Pillow, GIMP and ImageMagick save it (tools/make-paint-fixtures.sh), as
// RGB, RGBA on transparency and indexed (8 bits, and 4 from ImageMagick), gives the example's
// outputs.
TEST(Colours, SheetsSavedByPaintPrograms) {
    const struct {
        const char* file;
        std::vector<std::string> extra;
    } rows[] = {
        {"colours-pillow-rgb.png", {}},
        {"colours-pillow-rgba.png", {"-bg", "6"}},
        {"colours-gimp-rgb.png", {}},
        {"colours-gimp-indexed.png", {"-colours"}},
        {"colours-magick-indexed.png", {"-colours"}},
        {"colours-magick-rgb.png", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        std::vector<std::string> extra = row.extra;
        extra.push_back("-v");
        const memory::World world = convert(
            "sheet.png", readFile(std::string(MEVROLXX_FIXTURE_DIR) + "/" + row.file), extra);
        expectSameText(readGolden("colours-verbose.console"), world.console);
        expectSameText(readGolden("colours-kick-dec.asm"), world.files.at("out.asm"));
        EXPECT_EQ(world.files.at("out.bin"), readGolden("colours.bin"));
        EXPECT_EQ(world.files.at("out.spd"), readGolden("colours.spd"));
    }
}

// 21 rows of 24 pixels of colour `c`.
std::vector<std::string> filledArt(char c) {
    return std::vector<std::string>(21, std::string(24, c));
}

// Art in the background colour 6 with `c` in a box from (left, top) to (right, bottom).
std::vector<std::string> boxArt(char c, int left, int top, int right, int bottom) {
    std::vector<std::string> art = filledArt('6');
    for (int r = top; r <= bottom; ++r) {
        for (int k = left; k <= right; ++k)
            art[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] = c;
    }
    return art;
}

// Three sprites on blue (6): hires in light green (13); multicolour in light blue (14), white (1)
// and its own red (2); multicolour in light blue and its own green (5). Decided: background 6,
// multicolour 1 14 (two sprites use it), multicolour 2 1 (the lowest of the colours one uses).
sheets::Picture threeSprites() {
    sheets::Picture picture = c64Picture(76, 25, 0);
    sheets::drawFramedSprite(picture, 0, 1, boxArt('D', 3, 2, 20, 18));
    std::vector<std::string> art = boxArt('E', 2, 2, 21, 5);
    for (int r = 6; r <= 12; ++r)
        art[static_cast<std::size_t>(r)].replace(4, 16, std::string(16, '2'));
    for (int r = 13; r <= 18; ++r)
        art[static_cast<std::size_t>(r)].replace(8, 8, std::string(8, '1'));
    sheets::drawFramedSprite(picture, 25, 1, art);
    art = boxArt('5', 0, 10, 23, 19);
    art[4].replace(6, 4, "EEEE");
    sheets::drawFramedSprite(picture, 50, 1, art);
    return picture;
}

// Sheet column and row of pixel (x, y) inside sprite k of threeSprites.
std::int32_t columnIn(int k, int x) {
    return 25 * k + 1 + x;
}
std::int32_t rowIn(int y) {
    return 2 + y;
}

// The colours line for these numbers and the palette's name.
std::string coloursLine(int background, int multicolour1, int multicolour2,
                        const std::string& palette = "pepto") {
    const auto named = [](int number) {
        return std::to_string(number) + " (" +
               std::string(c64ColourNames[static_cast<std::size_t>(number)]) + ")";
    };
    return " >> colours: background " + named(background) + ", multicolour 1 " +
           named(multicolour1) + ", multicolour 2 " + named(multicolour2) + " (" + palette + ")";
}

const std::string threeSpritesLine = coloursLine(6, 14, 1);

// The indexed example with "-colours" and the RGB one as it is give every output the same, and
// those are the golden files.
TEST(Colours, ExampleSheet) {
    const struct {
        const char* file;
        std::vector<std::string> flag;
    } forms[] = {{"colours.png", {"-colours"}}, {"colours-rgb.png", {}}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.file);
        std::vector<std::string> extra = form.flag;
        for (const char* word : {"-v", "-preview", "out.png"}) extra.push_back(word);
        const memory::World verbose = convert(form.file, exampleFile(form.file), extra);
        EXPECT_EQ(verbose.exitStatus, 0);
        expectGolden("colours-verbose.console", verbose.console);
        expectGolden("colours-kick-dec.asm", verbose.files.at("out.asm"));
        expectGolden("colours.bin", verbose.files.at("out.bin"));
        expectGolden("colours.spd", verbose.files.at("out.spd"));
        expectGolden("preview-colours.txt", pictureText(decodePng(verbose.files.at("out.png"))));

        extra = form.flag;
        for (const char* word :
             {"-acme", "-hex", "-l", "art", "-spd2", "-c", "out.c", "-basic", "out.bas"}) {
            extra.push_back(word);
        }
        const memory::World labelled = convert(form.file, exampleFile(form.file), extra);
        expectGolden("colours.console", labelled.console);
        expectGolden("colours-acme-hex-labels.asm", labelled.files.at("out.asm"));
        expectGolden("colours.spd2", labelled.files.at("out.spd"));
        // The C file's colour table and the listing's POKEs carry each sprite's own colour.
        expectGolden("colours-hex-labels.c", labelled.files.at("out.c"));
        expectGolden("colours.bas", labelled.files.at("out.bas"));
    }
}

// The outputs a run writes, with its console after the banner.
std::string outputsOf(const memory::World& world) {
    std::string all = afterBanner(world);
    for (const char* name : {"out.asm", "out.bin", "out.spd"}) {
        all += "\n--- " + std::string(name) + "\n";
        if (world.files.count(name) != 0) all += world.files.at(name);
    }
    return all;
}

// One picture in every file form the tool reads gives the outputs of its BMP, read with
// "-colours": indexed PNGs of 8 bits and of the fewest bits that hold the colours, RGB and RGBA
// with every row filter, and on transparency with "-bg".
TEST(Colours, EveryFileFormGivesTheSameOutputs) {
    sheets::Picture twoColours = c64Picture(28, 25, 6);
    sheets::drawFramedSprite(twoColours, 1, 1, filledArt('6'));
    sheets::Picture fourColours = c64Picture(56, 25, 6);
    sheets::drawFramedSprite(fourColours, 0, 1, boxArt('D', 3, 2, 20, 18));
    sheets::drawFramedSprite(fourColours, 25, 1, boxArt('D', 0, 0, 1, 1));
    const sheets::Picture pictures[] = {threeSprites(), twoColours, fourColours};
    for (const sheets::Picture& picture : pictures) {
        SCOPED_TRACE(std::to_string(picture.width) + " wide");
        const std::string expected =
            outputsOf(convert("sheet.bmp", sheets::encodeBmp(picture), {"-colours"}));
        EXPECT_NE(expected.find(" >> colours:"), std::string::npos);
        struct Form {
            std::string name;
            std::string file;
            std::vector<std::string> extra;
        };
        std::vector<Form> forms = {
            {"indexed", sheets::encodePng(picture, {.filters = {}}), {"-colours"}},
            {"packed", packedPng(picture), {"-colours"}},
        };
        for (std::uint8_t filter = 0; filter <= 4; ++filter) {
            forms.push_back(
                {"RGB, filter " + std::to_string(filter), rgbPng(picture, {filter}), {}});
            forms.push_back(
                {"RGBA, filter " + std::to_string(filter), rgbaPng(picture, {filter}), {}});
        }
        sheets::Picture transparent = picture;
        std::replace(transparent.pixels.begin(), transparent.pixels.end(), std::uint8_t{6},
                     transparentIndex);
        forms.push_back({"RGBA on transparency", rgbaPng(transparent), {"-bg", "6"}});
        for (const Form& form : forms) {
            SCOPED_TRACE(form.name);
            expectSameText(expected, outputsOf(convert("sheet.png", form.file, form.extra)));
        }
    }
}

// What is decided, as the colours line and the SpritePad file's colour and flag bytes tell it.
TEST(Colours, Decisions) {
    const auto rgbaRun = [](sheets::Picture picture, std::vector<std::string> extra) {
        std::replace(picture.pixels.begin(), picture.pixels.end(), std::uint8_t{6},
                     transparentIndex);
        return convert("sheet.png", rgbaPng(picture), extra);
    };
    sheets::Picture tie = c64Picture(28, 25, 0);
    std::vector<std::string> halves(21, std::string(12, '2') + std::string(12, '7'));
    sheets::drawFramedSprite(tie, 1, 1, halves);
    // The last column of the inside tips the edges to red (2): 45 red pixels there, 41 yellow.
    sheets::Picture rightEdge = c64Picture(28, 25, 0);
    std::vector<std::string> tipped(21, std::string(23, '7') + "2");
    tipped.front() = tipped.back() = std::string(11, '7') + std::string(13, '2');
    sheets::drawFramedSprite(rightEdge, 1, 1, tipped);
    sheets::Picture plain = threeSprites();
    sheets::drawFramedSprite(plain, 0, 1, filledArt('6'));
    std::vector<std::string> shared = boxArt('E', 0, 0, 11, 20);
    for (std::string& row : shared) row.replace(12, 12, std::string(12, '1'));
    sheets::drawFramedSprite(plain, 50, 1, shared);
    sheets::Picture stray = threeSprites();
    sheets::setPixel(stray, 75, 3, foreignIndex);
    struct Row {
        const char* name;
        memory::World world;
        std::string line;
        std::string bytes;  // the three colour bytes, then each sprite's flag byte
    };
    const Row rows[] = {
        {"found", convert("sheet.png", rgbPng(threeSprites())), threeSpritesLine,
         "\x06\x0E\x01\x0D\x82\x85"},
        {"-mc1 given, multicolour 2 found among the rest",
         convert("sheet.png", rgbPng(threeSprites()), {"-mc1", "1"}), coloursLine(6, 1, 14),
         "\x06\x01\x0E\x0D\x82\x85"},
        {"-mc2 given", convert("sheet.png", rgbPng(threeSprites()), {"-mc2", "2"}),
         coloursLine(6, 14, 2), "\x06\x0E\x02\x0D\x81\x85"},
        {"both given, -bg with a leading zero",
         convert("sheet.png", rgbPng(threeSprites()), {"-mc1", "14", "-mc2", "01", "-bg", "06"}),
         threeSpritesLine, "\x06\x0E\x01\x0D\x82\x85"},
        {"a colour no C64 has, outside the sprites", convert("sheet.png", rgbPng(stray)),
         threeSpritesLine, "\x06\x0E\x01\x0D\x82\x85"},
        {"an even tie on the edges: the lower number", convert("sheet.png", rgbPng(tie)),
         coloursLine(2, 0, 1), std::string("\x02\x00\x01\x07", 4)},
        {"the edges are the first and last rows and columns",
         convert("sheet.png", rgbPng(rightEdge)), coloursLine(2, 0, 1),
         std::string("\x02\x00\x01\x07", 4)},
        {"no own colour: the background's", convert("sheet.png", rgbPng(plain)),
         coloursLine(6, 1, 14), "\x06\x01\x0E\x06\x82\x86"},
        {"on transparency: a colour no sprite uses", rgbaRun(threeSprites(), {}),
         coloursLine(0, 14, 1), std::string("\x00\x0E\x01\x0D\x82\x85", 6)},
        {"on transparency with -bg", rgbaRun(threeSprites(), {"-bg", "6"}), threeSpritesLine,
         "\x06\x0E\x01\x0D\x82\x85"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.world.exitStatus, 0);
        EXPECT_EQ(firstLine(row.world), row.line);
        std::string bytes;
        if (row.world.files.count("out.spd") != 0) {
            const std::string& spd = row.world.files.at("out.spd");
            bytes = spd.substr(0, 3);
            for (std::size_t at = 3 + 63; at < spd.size(); at += 64) bytes += spd[at];
        }
        EXPECT_EQ(bytes, row.bytes);
    }
}

// A sheet drawn in any of the palettes is read in it, or in the first palette of the table
// with the same colours; drawn 4 off in every channel it gives the same sprites; one whose
// colours every palette has picks the first of them.
TEST(Colours, PaletteChoice) {
    const std::size_t used[] = {1, 2, 5, 6, 13, 14};  // the colours of threeSprites
    const std::string bin = convert("sheet.png", rgbPng(threeSprites())).files.at("out.bin");
    for (const PublishedPalette& published : publishedPalettes) {
        const C64Palette& palette = published.palette;
        SCOPED_TRACE(palette.name);
        const C64Palette* first = nullptr;
        for (const PublishedPalette& other : publishedPalettes) {
            if (std::all_of(std::begin(used), std::end(used), [&](std::size_t n) {
                    return other.palette.colours[n] == palette.colours[n];
                })) {
                first = &other.palette;
                break;
            }
        }
        for (const int shift : {0, 4}) {
            SCOPED_TRACE(shift);
            sheets::Picture picture = c64Picture(76, 25, 0, palette);
            sheets::Picture drawn = threeSprites();
            drawn.palette = picture.palette;
            for (std::size_t i = 0; i < 16; ++i) {
                // Off in every channel, towards the middle.
                for (std::uint8_t& v : drawn.palette[i]) {
                    v = static_cast<std::uint8_t>(v >= 128 ? v - shift : v + shift);
                }
            }
            const memory::World world = convert("sheet.png", rgbPng(drawn));
            if (shift == 0) {
                EXPECT_EQ(firstLine(world), coloursLine(6, 14, 1, std::string(first->name)));
            }
            EXPECT_EQ(world.files.at("out.bin"), bin);
        }
    }
    sheets::Picture blackAndWhite = c64Picture(28, 25, 0);
    sheets::drawFramedSprite(blackAndWhite, 1, 1, boxArt('1', 2, 2, 9, 9));
    for (std::uint8_t& pixel : blackAndWhite.pixels) {
        if (pixel == 6) pixel = 0;
    }
    const memory::World world = convert("sheet.png", rgbPng(blackAndWhite));
    EXPECT_EQ(firstLine(world), coloursLine(0, 1, 2));
}

// The C64 colour of sprite pixel (c, r) as a SpritePad file's block shows it, with the file's
// background and multicolours.
std::uint8_t spritePadPixel(const std::string& block, const std::uint8_t* colours, int c, int r) {
    const auto flag = static_cast<std::uint8_t>(block[63]);
    const auto byte = static_cast<std::uint8_t>(block[static_cast<std::size_t>(3 * r + c / 8)]);
    if ((flag & 0x80) == 0) return (byte >> (7 - c % 8) & 1) != 0 ? flag & 0x0F : colours[0];
    const std::uint8_t pens[4] = {colours[0], colours[1], static_cast<std::uint8_t>(flag & 0x0F),
                                  colours[2]};
    return pens[byte >> (6 - (c % 8) / 2 * 2) & 3];
}

// Generated sheets in colours, in a palette slightly off, in every file form: drawing each
// sprite of the SpritePad file (either layout) in its colours gives back, inside every frame,
// each pixel's C64 colour in the palette the run chose (transparency as the background).
TEST(Colours, SpritePadFileGivesBackTheSheet) {
    std::uint32_t state = 2024;
    const auto next = [&](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    for (int sheet = 0; sheet < 40; ++sheet) {
        SCOPED_TRACE("sheet " + std::to_string(sheet));
        const C64Palette& drawnIn = publishedPalettes[next(publishedPaletteCount)].palette;
        const int across = 1 + static_cast<int>(next(4));
        const int down = 1 + static_cast<int>(next(2));
        sheets::Picture picture =
            c64Picture(4 * ((25 * across + 4) / 4), 22 * down + 2, 0, drawnIn);
        for (std::size_t i = 0; i < 16; ++i) {
            for (std::uint8_t& channel : picture.palette[i]) {
                channel = static_cast<std::uint8_t>(
                    std::clamp<int>(channel + static_cast<int>(next(7)) - 3, 0, 255));
            }
        }
        const auto background = static_cast<std::uint8_t>(next(16));
        std::uint8_t shared[2];
        do {
            shared[0] = static_cast<std::uint8_t>(next(16));
            shared[1] = static_cast<std::uint8_t>(next(16));
        } while (shared[0] == background || shared[1] == background || shared[0] == shared[1]);
        const bool transparency = next(3) == 0;
        for (int k = 0; k < across * down; ++k) {
            const bool multicolour = next(2) == 0;
            std::uint8_t own = 0;
            do {
                own = static_cast<std::uint8_t>(next(16));
            } while (own == background || own == shared[0] || own == shared[1]);
            const std::uint8_t inks[4] = {background, shared[0], own, shared[1]};
            std::vector<std::string> art = filledArt(' ');
            for (int r = 0; r < 21; ++r) {
                for (int c = 0; c < 24; c += multicolour ? 2 : 1) {
                    const std::uint8_t ink = multicolour ? inks[next(4)]
                                             : next(2)   ? own
                                                         : background;
                    for (int w = 0; w < (multicolour ? 2 : 1); ++w) {
                        art[static_cast<std::size_t>(r)][static_cast<std::size_t>(c + w)] =
                            "0123456789ABCDEF"[ink];
                    }
                }
            }
            sheets::drawFramedSprite(picture, 25 * (k % across), 22 * (k / across) + 1, art);
        }
        if (transparency) {
            std::replace(picture.pixels.begin(), picture.pixels.end(), background,
                         transparentIndex);
        }
        std::vector<std::string> extra = {"-mc1", std::to_string(shared[0]),
                                          "-mc2", std::to_string(shared[1]),
                                          "-bg",  std::to_string(background)};
        std::string name = "sheet.png";
        std::string file;
        switch (transparency ? 0 : next(3)) {
            case 0:
                file = rgbaPng(picture);
                break;
            case 1:
                file = rgbPng(picture);
                break;
            default:
                name = "sheet.bmp";
                file = sheets::encodeBmp(picture);
                extra.push_back("-colours");
                break;
        }
        for (const bool layout2 : {false, true}) {
            std::vector<std::string> options = extra;
            if (layout2) options.push_back("-spd2");
            const memory::World world = convert(name, file, options);
            ASSERT_EQ(world.exitStatus, 0) << world.console;
            const std::string line = firstLine(world);
            const C64Palette* chosen = nullptr;
            for (const PublishedPalette& published : publishedPalettes) {
                if (line.ends_with("(" + std::string(published.palette.name) + ")")) {
                    chosen = &published.palette;
                }
            }
            ASSERT_NE(chosen, nullptr) << line;
            const std::string& spd = world.files.at("out.spd");
            const std::size_t first = layout2 ? 9 : 3;
            ASSERT_EQ(spd.size(),
                      first + 64u * static_cast<std::size_t>(across * down) + (layout2 ? 4 : 0));
            std::uint8_t colours[3];
            for (std::size_t i = 0; i < 3; ++i)
                colours[i] = static_cast<std::uint8_t>(spd[first - 3 + i]);
            for (int k = 0; k < across * down; ++k) {
                const std::string block = spd.substr(first + 64 * static_cast<std::size_t>(k), 64);
                for (int r = 0; r < 21; ++r) {
                    for (int c = 0; c < 24; ++c) {
                        const std::int32_t x = 25 * (k % across) + 1 + c;
                        const std::int32_t y = 22 * (k / across) + 2 + r;
                        const std::uint8_t index =
                            picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
                        const sheets::Colour rgb = picture.palette[index];
                        const std::uint8_t expected =
                            index == transparentIndex
                                ? background
                                : nearestEntry(*chosen, {rgb[0], rgb[1], rgb[2]}).number;
                        ASSERT_EQ(spritePadPixel(block, colours, c, r), expected)
                            << "sprite " << k << " at " << c << ", " << r;
                    }
                }
            }
        }
    }
}

// Every message of a sheet in colours ends the run with status 1 and creates no output; the
// colour numbers are checked right after the label name, before the sheet is read.
TEST(Colours, EveryMessage) {
    const auto withPixel = [](int k, int x, int y, std::uint8_t colour) {
        sheets::Picture picture = threeSprites();
        sheets::setPixel(picture, columnIn(k, x), rowIn(y), colour);
        return picture;
    };
    sheets::Picture manyColours = threeSprites();
    // 256 colours on a row that a frame reaches, none of them inside a sprite.
    const std::string manyColoursRgb = [&] {
        sheets::Picture wide = c64Picture(300, 25, 0);
        sheets::drawFramedSprite(wide, 0, 1, boxArt('D', 3, 2, 20, 18));
        sheets::PngRows rows = sheets::rgbRows(wide);
        for (std::size_t x = 40; x < 296; ++x) {
            char* pixel = rows.bytes.data() + rows.rowBytes * 5 + 3 * x;
            pixel[0] = static_cast<char>(x - 40);
            pixel[1] = 7;
            pixel[2] = 9;
        }
        return sheets::encodePngRows(wide, rows, {.paletteEntries = 0, .colourType = 2});
    }();
    std::vector<std::string> art = boxArt('E', 2, 2, 21, 5);
    // Besides 14 and 1, red (2) and green (5): 5 and 14 are then the colours two multicolour
    // sprites use, and 1 and 2 are two of sprite 1's own.
    art[10].replace(4, 4, "2255");
    art[11].replace(4, 2, "11");
    sheets::Picture tooMany = threeSprites();
    sheets::drawFramedSprite(tooMany, 25, 1, art);
    const std::string colourNumber = "Error: A colour number is 0 to 15: ";
    const std::string line = threeSpritesLine + "\r\n";
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string sheet;  // as sheet.png, or as sheet.bmp when it begins with "BM"
        std::string console;
    };
    const Row rows[] = {
        {"-bg 16", {"-bg", "16"}, "", colourNumber + "16"},
        {"-mc1 x", {"-mc1", "x"}, "", colourNumber + "x"},
        {"-mc2 empty", {"-mc2", ""}, "", colourNumber},
        {"-bg -1", {"-bg", "-1"}, "", colourNumber + "-1"},
        {"-mc1 with a space", {"-mc1", " 5"}, "", colourNumber + " 5"},
        {"-mc2 as the last word", {"-mc2"}, "", colourNumber},
        {"-bg before -mc1", {"-mc1", "99", "-bg", "20"}, "", colourNumber + "20"},
        {"label name first",
         {"-l", "9lives", "-bg", "20"},
         "",
         "Error: Label name must start with a letter, hold only letters, digits and _, and be at "
         "most 32 long: "
         "9lives"},
        {"no C64 colour in sprite 1",
         {},
         rgbPng(withPixel(1, 9, 7, foreignIndex)),
         line + "Error: Colour #123456 at 35, 9 is not a C64 colour."},
        {"the same in a BMP with -colours",
         {"-colours"},
         sheets::encodeBmp(withPixel(1, 9, 7, foreignIndex)),
         line + "Error: Colour #123456 at 35, 9 is not a C64 colour."},
        {"partly transparent",
         {},
         rgbaPng(withPixel(0, 0, 0, halfIndex)),
         line + "Error: The pixel at 1, 2 is partly transparent (alpha 128): use alpha 0 or 255."},
        {"the frame colour inside a sprite",
         {},
         rgbPng(withPixel(2, 23, 20, frameIndex)),
         line + "Error: Colour #FF00FF at 74, 22 is not a C64 colour."},
        {"a pair of two colours",
         {},
         rgbPng(withPixel(1, 5, 3, 2)),
         line + "Error: Sprite 1 is multicolour (colours 1, 2 and 14 besides the background), but "
                "its pixels at 30, 5 do not pair."},
        {"too many colours",
         {},
         rgbPng(tooMany),
         coloursLine(6, 5, 14) + "\r\n" +
             "Error: Sprite 1 uses more colours than multicolour 1 (5), multicolour 2 (14) and one "
             "of its own: colour 1 at 30, 13."},
        {"the first fault in sprite order",
         {},
         rgbPng([&] {
             sheets::Picture picture = withPixel(2, 0, 0, foreignIndex);
             sheets::setPixel(picture, columnIn(1, 7), rowIn(0), 14);
             return picture;
         }()),
         line + "Error: Sprite 1 is multicolour (colours 1, 2 and 14 besides the background), but "
                "its pixels at 32, 2 do not pair."},
        {"more than 255 colours near a frame",
         {},
         manyColoursRgb,
         "Error: More than 255 colours besides the frame colour near the frames."},
        {"a 16-bit RGB PNG",
         {},
         sheets::encodePngRows(manyColours, sheets::packedRows(manyColours, 8),
                               {.paletteEntries = 0, .bitDepth = 16, .colourType = 2}),
         "Error: Wrong PNG format. Use only palette (indexed) files of 1, 2, 4 or 8 bits, or RGB "
         "or RGBA files of 8 bits."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool bmp = row.sheet.rfind("BM", 0) == 0;
        const std::string name = bmp ? "sheet.bmp" : "sheet.png";
        std::vector<std::string> arguments = {"-s", name, "-d", "out.asm", "-f", "out.spd"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        std::map<std::string, std::string> files;
        if (!row.sheet.empty()) files[name] = row.sheet;
        const memory::World world = runTool(arguments, files);
        EXPECT_EQ(afterBanner(world), row.console + "\r\n");
        EXPECT_EQ(world.exitStatus, 1);
        EXPECT_EQ(world.files.size(), files.size());
    }
}

}  // namespace
}  // namespace mevrolxx::testing
