// Sheets without frames ("-grid") and sheets drawn larger ("-scale"), as whole runs: the cells a
// grid is read as, and a scaled sheet giving the outputs of the sheet as drawn at scale 1.
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/console_text.h"
#include "support/colour_sheets.h"
#include "support/golden.h"
#include "support/png_pixels.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

const std::vector<std::string> everyOutput = {
    "-d", "out.asm", "-b", "out.bin", "-f", "out.spd", "-preview", "out.png", "-prg", "out.prg"};

// A run on `sheet` named `name` with every output above and `extra`.
memory::World convert(const std::string& name, const std::string& sheet,
                      const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {"-s", name};
    arguments.insert(arguments.end(), everyOutput.begin(), everyOutput.end());
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runTool(arguments, {{name, sheet}});
}

// Every output of a run but the preview, after its console.
std::string outputsOf(const memory::World& world) {
    std::string all = world.console + "\n--- errors\n" + world.errors;
    for (const char* name : {"out.asm", "out.bin", "out.spd", "out.prg"}) {
        all += "\n--- " + std::string(name) + "\n";
        if (world.files.count(name) != 0) all += world.files.at(name);
    }
    return all;
}

// Cell `index` of a grid `columns` cells across with `gap` pixels between cells: its top-left.
std::int32_t cellColumn(int index, int columns, int gap) {
    return index % columns * (24 + gap);
}
std::int32_t cellRow(int index, int columns, int gap) {
    return index / columns * (21 + gap);
}

// The mixed sheet's three sprites as a grid two cells across and three down, in fill colour 0,
// the last three cells empty, with a partial cell column at the right and a partial cell row at
// the bottom that hold the illegal index 5 and the frame colour (never read). The gaps hold the
// frame colour and index 7, which no cell reads either.
sheets::Picture mixedGrid(int gap) {
    const int width = 2 * (24 + gap) + 12;
    const int height = 3 * (21 + gap) + 9;
    sheets::Picture picture = sheets::blankPicture(width + (4 - width % 4) % 4, height, 0);
    const std::vector<std::string>* arts[] = {&hiresArt(), &multicolourArt(), &checkerArt()};
    for (int k = 0; k < 3; ++k) {
        sheets::drawArt(picture, cellColumn(k, 2, gap), cellRow(k, 2, gap), *arts[k]);
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 2 * (24 + gap); x < picture.width; x += 3) sheets::setPixel(picture, x, y, 5);
    }
    for (int x = 0; x < picture.width; x += 2) {
        sheets::setPixel(picture, x, picture.height - 2, 255);
        sheets::setPixel(picture, x + 1, picture.height - 1, 5);
    }
    if (gap > 0) {
        for (int y = 0; y < 3 * (21 + gap); ++y) {
            sheets::setPixel(picture, 24, y, y % 2 == 0 ? 255 : 7);
            sheets::setPixel(picture, 2 * 24 + gap, y, 255);
        }
        for (int x = 0; x < 2 * (24 + gap); ++x) sheets::setPixel(picture, x, 21, 255);
    }
    return picture;
}

// The grid with gaps of 0 and 1, as a BMP (bottom-up and top-down) and a PNG, gives the mixed
// sheet's sprites, byte for byte its outputs; the progress lines give each cell's top-left.
// Neither the partial cells' illegal index nor the frame colour in the gaps counts, and no warning
// tells of frame-colour pixels.
TEST(Grid, CellsOfThePenSheetGiveItsSprites) {
    const struct {
        const char* name;
        int gap;
        std::string file;
        const char* console;
    } rows[] = {
        {"gap 0", 0, sheets::encodeBmp(mixedGrid(0)), "grid-gap0.console"},
        {"gap 1", 1, sheets::encodeBmp(mixedGrid(1)), "grid-gap1.console"},
        {"gap 1 top-down", 1, sheets::encodeBmp(mixedGrid(1), {.topDown = true}),
         "grid-gap1.console"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const char* name : {"sheet.bmp", "sheet.png"}) {
            SCOPED_TRACE(name);
            const std::string file =
                std::string(name) == "sheet.bmp" ? row.file : sheets::encodePng(mixedGrid(row.gap));
            const memory::World world = convert(name, file, {"-grid", std::to_string(row.gap)});
            EXPECT_EQ(world.exitStatus, 0);
            EXPECT_EQ(world.errors, "");
            expectGolden(row.console, world.console);
            expectSameText(readGolden("mixed-kick-dec.asm"), world.files.at("out.asm"));
            EXPECT_EQ(world.files.at("out.bin"), readGolden("mixed.bin"));
            EXPECT_EQ(world.files.at("out.spd"), readGolden("mixed.spd"));
        }
    }
}

// Cells read up to the last drawn one: an empty cell before it is a sprite, the empty cells after
// it are not; a grid of empty cells, or of no complete cell, has no sprite data; a cell the file
// does not hold whole ends the grid; an index above 3 in a cell read is the illegal colour at
// its place in the picture.
TEST(Grid, CellsReadAndTheirEnds) {
    sheets::Picture gapBefore = sheets::blankPicture(76, 2 * 22, 0);
    sheets::drawArt(gapBefore, 25, 22, hiresArt());  // cell 4 of 6; 3 empty before it
    sheets::Picture empty = sheets::blankPicture(76, 2 * 22, 0);
    for (int x = 0; x < empty.width; ++x) sheets::setPixel(empty, x, 21, 9);  // gap row only
    sheets::Picture small = sheets::blankPicture(24, 20, 1);
    sheets::Picture illegal = sheets::blankPicture(52, 21, 0);
    sheets::drawArt(illegal, 0, 0, checkerArt());
    sheets::setPixel(illegal, 30, 7, 200);
    sheets::Picture cut = sheets::blankPicture(52, 43, 0);
    sheets::drawArt(cut, 0, 0, hiresArt());
    sheets::drawArt(cut, 25, 22, hiresArt());
    // Top-down, the file ends in row 30: cell 2, the first of the second row, is not whole.
    const std::string cutFile =
        sheets::encodeBmp(cut, {.topDown = true, .truncateAt = 54 + 1024 + 52 * 30});
    // An error line's copy on standard error.
    const std::string noSpriteDataCopy = "mevrolxx: " + std::string(console::noSpriteData) + "\n";
    const struct {
        const char* name;
        std::string file;
        int sprites;
        std::string errors;
        std::string lastLine;
    } rows[] = {
        {"empty cells before the drawn one", sheets::encodeBmp(gapBefore), 5, "",
         " >> processing sprite: 4 at position 25, 22 | offset: 1697"},
        {"only empty cells", sheets::encodeBmp(empty), 0, noSpriteDataCopy,
         std::string(console::noSpriteData)},
        {"no complete cell", sheets::encodeBmp(small), 0, noSpriteDataCopy,
         std::string(console::noSpriteData)},
        {"a file cut short: the grid ends before the first cell it does not hold whole", cutFile, 2,
         console::cutPictureWarning(52 * 13) + "\n",
         " >> processing sprite: 1 at position 25, 0 | offset: 25"},
        {"an illegal index", sheets::encodeBmp(illegal), 2,
         console::illegalColourPlace(200, 30, 7, 1) + "\n",
         std::string(std::end(console::illegalColourLines)[-1])},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const memory::World world =
            runTool({"-s", "s.bmp", "-d", "out.asm", "-grid", "1"}, {{"s.bmp", row.file}});
        EXPECT_EQ(world.errors, row.errors);
        int progressLines = 0;
        for (std::size_t at = 0;
             (at = world.console.find("processing sprite", at)) != std::string::npos; ++at) {
            ++progressLines;
        }
        EXPECT_EQ(progressLines, row.sprites);
        const std::string ending = row.lastLine + "\r\n";
        EXPECT_TRUE(world.console.ends_with(ending)) << world.console;
    }
}

// Art in C64 colours: background 6 with `c` in a box.
std::vector<std::string> boxArt(char fill, char c, int left, int top, int right, int bottom) {
    std::vector<std::string> art(21, std::string(24, fill));
    for (int r = top; r <= bottom; ++r) {
        for (int k = left; k <= right; ++k) {
            art[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] = c;
        }
    }
    return art;
}

// The line that tells what was decided for a sheet in colours.
std::string coloursLineOf(const memory::World& world) {
    const std::size_t at = world.console.find(" >> colours:");
    if (at == std::string::npos) return {};
    return world.console.substr(at, world.console.find("\r\n", at) - at);
}

// Three sprites in colours, framed on blue (6), and the same as a grid with a gap of 1 whose last
// cells are empty, with a partial cell holding a colour that is no C64 colour: the grid's outputs
// are the framed sheet's, as BMP read with "-colours" and as RGB PNG.
TEST(Grid, SheetInColours) {
    const std::vector<std::string> arts[] = {boxArt('6', 'D', 3, 2, 20, 18),
                                             boxArt('6', 'E', 2, 2, 21, 5),
                                             boxArt('6', '5', 0, 10, 23, 19)};
    sheets::Picture framed = c64Picture(76, 25, 0);
    sheets::Picture grid = c64Picture(3 * 25 + 13, 2 * 22, 6);
    for (int k = 0; k < 3; ++k) {
        sheets::drawFramedSprite(framed, 25 * k, 1, arts[k]);
        sheets::drawArt(grid, 25 * k, 0, arts[k]);
    }
    for (int y = 0; y < grid.height; ++y) sheets::setPixel(grid, 80, y, foreignIndex);
    for (const bool rgb : {false, true}) {
        SCOPED_TRACE(rgb ? "RGB PNG" : "BMP");
        const std::string name = rgb ? "s.png" : "s.bmp";
        const std::vector<std::string> colours =
            rgb ? std::vector<std::string>{} : std::vector<std::string>{"-colours"};
        std::vector<std::string> gridded = colours;
        gridded.insert(gridded.end(), {"-grid", "1"});
        const memory::World fromFrames =
            convert(name, rgb ? rgbPng(framed) : sheets::encodeBmp(framed), colours);
        const memory::World fromGrid =
            convert(name, rgb ? rgbPng(grid) : sheets::encodeBmp(grid), gridded);
        EXPECT_EQ(fromGrid.exitStatus, 0);
        EXPECT_EQ(coloursLineOf(fromGrid), coloursLineOf(fromFrames));
        EXPECT_EQ(coloursLineOf(fromGrid).rfind(" >> colours: background 6 (blue),", 0), 0u);
        for (const char* file : {"out.asm", "out.bin", "out.spd", "out.prg"}) {
            SCOPED_TRACE(file);
            EXPECT_EQ(fromGrid.files.at(file), fromFrames.files.at(file));
        }
    }
}

// The empty cells after the last drawn one vote for the background: a single cell drawn in
// green (5) edge to edge on a blue (6) grid is a green sprite on blue, not a sprite of no
// pixels on green. Without them, only that cell's edges vote.
TEST(Grid, EmptyCellsAfterTheLastVoteForTheBackground) {
    sheets::Picture grid = c64Picture(4 * 24, 21, 6);
    sheets::drawArt(grid, 0, 0, boxArt('5', 'E', 4, 4, 19, 16));
    sheets::Picture alone = c64Picture(24, 21, 6);
    sheets::drawArt(alone, 0, 0, boxArt('5', 'E', 4, 4, 19, 16));
    const struct {
        const char* name;
        sheets::Picture picture;
        const char* background;
    } rows[] = {{"three empty cells after it", grid, " >> colours: background 6 (blue),"},
                {"no cell after it", alone, " >> colours: background 5 (green),"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const memory::World world =
            runTool({"-s", "s.bmp", "-d", "out.asm", "-colours", "-grid", "0"},
                    {{"s.bmp", sheets::encodeBmp(row.picture)}});
        EXPECT_NE(world.console.find(row.background), std::string::npos) << world.console;
        EXPECT_EQ(world.console.find("processing sprite: 1"), std::string::npos);
    }
}

// A noise pattern of indices 1 to 5, two colours in every block.
std::uint8_t noise(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint8_t>(1 + (x * 7 + y * 3) % 5);
}

// The picture drawn `scale` times larger, with `extra` columns and rows of noise after it: a
// partial block column and row that are not checked.
sheets::Picture scaled(const sheets::Picture& picture, int scale, int extra) {
    sheets::Picture large =
        sheets::blankPicture(picture.width * scale + extra, picture.height * scale + extra, 0);
    large.palette = picture.palette;
    for (std::int32_t y = 0; y < large.height; ++y) {
        for (std::int32_t x = 0; x < large.width; ++x) {
            const bool inside = x < picture.width * scale && y < picture.height * scale;
            sheets::setPixel(large, x, y,
                             inside ? picture.pixels[static_cast<std::size_t>(
                                          y / scale * picture.width + x / scale)]
                                    : noise(x, y));
        }
    }
    return large;
}

// The mixed sheet and a sheet in colours drawn 2 and 3 times larger give, with "-scale", every
// output of the sheet as drawn: console, source, raw, SpritePad, PRG and preview. A frame-colour
// pixel on no frame is told of at its place in the smaller picture.
TEST(Scale, LargerSheetsGiveTheOutputsOfTheSheet) {
    sheets::Picture mixed = mixedPicture();
    sheets::setPixel(mixed, 78, 24, 255);
    sheets::Picture colours = c64Picture(76, 25, 6);
    sheets::drawFramedSprite(colours, 0, 1, boxArt('6', 'D', 3, 2, 20, 18));
    sheets::drawFramedSprite(colours, 25, 1, boxArt('6', 'E', 2, 2, 21, 5));
    sheets::drawFramedSprite(colours, 50, 1, boxArt('6', '5', 0, 10, 23, 19));
    const struct {
        const char* name;
        std::string file;
        std::string large;
        std::vector<std::string> extra;
    } rows[] = {
        {"s.bmp",
         sheets::encodeBmp(mixed),
         sheets::encodeBmp(scaled(mixed, 2, 0)),
         {"-scale", "2"}},
        {"s.bmp",
         sheets::encodeBmp(mixed),
         sheets::encodeBmp(scaled(mixed, 2, 0), {.topDown = true}),
         {"-scale", "2"}},
        {"s.png",
         sheets::encodePng(mixed),
         sheets::encodePng(scaled(mixed, 3, 2)),
         {"-scale", "3", "-v"}},
        {"s.bmp",
         sheets::encodeBmp(colours),
         sheets::encodeBmp(scaled(colours, 2, 0)),
         {"-colours", "-scale", "2"}},
        {"s.png", rgbPng(colours), rgbPng(scaled(colours, 3, 2)), {"-scale", "3", "-v"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name + (" " + row.extra[row.extra.size() - 1]));
        std::vector<std::string> unscaled;
        for (const std::string& word : row.extra) {
            if (word != "-scale" && word != "2" && word != "3") unscaled.push_back(word);
        }
        const memory::World drawn = convert(row.name, row.file, unscaled);
        const memory::World large = convert(row.name, row.large, row.extra);
        EXPECT_EQ(large.exitStatus, 0);
        expectSameText(outputsOf(drawn), outputsOf(large));
        EXPECT_EQ(pictureText(decodePng(large.files.at("out.png"))),
                  pictureText(decodePng(drawn.files.at("out.png"))));
    }
    const memory::World plain = convert("s.bmp", sheets::encodeBmp(mixedPicture()), {});
    expectSameText(readGolden("mixed-kick-dec.console"), plain.console);
    const memory::World large =
        convert("s.bmp", sheets::encodeBmp(scaled(mixedPicture(), 2, 0)), {"-scale", "2"});
    expectSameText(readGolden("mixed-kick-dec.console"), large.console);
    expectSameText(readGolden("mixed-kick-dec.asm"), large.files.at("out.asm"));
    EXPECT_EQ(large.files.at("out.bin"), readGolden("mixed.bin"));
    EXPECT_EQ(large.files.at("out.spd"), readGolden("mixed.spd"));
}

// A block of two colours ends the run before any output is written, naming the first such block
// row by row in the picture as drawn, whichever order the file holds its rows in; blocks in the
// partial column and row are not looked at.
TEST(Scale, ABlockOfTwoColours) {
    sheets::Picture large = scaled(mixedPicture(), 3, 0);
    sheets::setPixel(large, 5, 3 * 20 + 2, 9);          // block 1, 20: later row, earlier column
    sheets::setPixel(large, 3 * 40 + 1, 3 * 7 + 1, 9);  // block 40, 7
    sheets::setPixel(large, 3 * 70 + 2, 3 * 7, 9);      // block 70, 7: later in the row
    sheets::Picture partial = scaled(mixedPicture(), 2, 1);
    const std::string message = console::notDrawnAtScale(3, 120, 21);
    const struct {
        const char* name;
        std::string file;
        std::string scale;
        std::string message;
    } rows[] = {
        {"s.bmp", sheets::encodeBmp(large), "3", message},
        {"s.bmp", sheets::encodeBmp(large, {.topDown = true}), "3", message},
        {"s.png", sheets::encodePng(large), "3", message},
        {"s.png", sheets::encodePng(partial), "2", ""},
        // The sheet is not drawn at this scale at all: the first block holds two colours.
        {"s.png", sheets::encodePng(mixedPicture()), "2", console::notDrawnAtScale(2, 0, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name + (" " + row.message));
        const memory::World world =
            runTool({"-s", row.name, "-d", "out.asm", "-scale", row.scale}, {{row.name, row.file}});
        if (row.message.empty()) {
            EXPECT_EQ(world.exitStatus, 0);
            continue;
        }
        EXPECT_EQ(world.exitStatus, 1);
        EXPECT_EQ(world.console, bannerLine() + row.message + "\r\n");
        EXPECT_EQ(world.files.count("out.asm"), 0u);
    }
}

// Grid and scale together: the grid is laid over the smaller picture.
TEST(Scale, AGridDrawnLarger) {
    const memory::World drawn = convert("s.png", sheets::encodePng(mixedGrid(1)), {"-grid", "1"});
    const memory::World large = convert("s.png", sheets::encodePng(scaled(mixedGrid(1), 2, 1)),
                                        {"-grid", "1", "-scale", "2"});
    EXPECT_EQ(large.exitStatus, 0);
    expectSameText(outputsOf(drawn), outputsOf(large));
}

}  // namespace
}  // namespace mevrolxx::testing
