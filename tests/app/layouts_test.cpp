// Sheets laid out beyond one sprite a frame, as whole runs: object frames of several sprites
// beside ordinary frames, with pens and with colours.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/colour_sheets.h"
#include "support/golden.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

// 21 rows of 24 pixels: pen `pen` where (row + column) is a multiple of `step`, else 0; every
// cell of the object sheet gets its own.
std::vector<std::string> stripesArt(int step, char pen) {
    std::vector<std::string> art(21, std::string(24, '.'));
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 24; ++c) {
            if ((r + c) % step == 0)
                art[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = pen;
        }
    }
    return art;
}

// 21 rows of 12 pixel pairs, each of one pen: 0 to 3 in turn, shifted by a pair a row.
std::vector<std::string> pairsArt() {
    std::vector<std::string> art(21, std::string(24, '.'));
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 24; ++c) {
            art[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = ".123"[(c / 2 + r) % 4];
        }
    }
    return art;
}

// Beside ordinary frames, all sharing their borders: an ordinary frame, a 2 × 1 object and a
// 1 × 2 object in the top row, an ordinary frame and a 2 × 2 object below. Sprites 0 (1, 1),
// 1 and 2 the 2 × 1 object, 3 and 4 the 1 × 2 one, 5 (1, 23), 6 to 9 the 2 × 2 one; the
// multicolour art in sprite 7 makes the sprites from there on multicolour. Drawn on `picture`
// (100 × 66), by default pens on index 7.
sheets::Picture objectsPicture(sheets::Picture picture = sheets::blankPicture(100, 66, 7)) {
    sheets::drawFramedSprite(picture, 0, 0, hiresArt());
    sheets::drawObjectFrame(picture, 25, 0, 2, 1);
    sheets::drawArt(picture, 26, 1, stripesArt(3, '1'));
    sheets::drawArt(picture, 50, 1, stripesArt(4, '1'));
    sheets::drawObjectFrame(picture, 74, 0, 1, 2);
    sheets::drawArt(picture, 75, 1, stripesArt(5, '1'));
    sheets::drawArt(picture, 75, 22, checkerArt());
    sheets::drawFramedSprite(picture, 0, 22, stripesArt(6, '1'));
    sheets::drawObjectFrame(picture, 25, 22, 2, 2);
    sheets::drawArt(picture, 26, 23, stripesArt(7, '1'));
    sheets::drawArt(picture, 50, 23, pairsArt());
    sheets::drawArt(picture, 26, 44, stripesArt(2, '2'));
    sheets::drawArt(picture, 50, 44, stripesArt(3, '3'));
    return picture;
}

// The object sheet with every output that shows the cut: the progress and row lines, the
// labelled source and C file with each object's constants, the SpritePad file and the preview,
// which frames each object whole.
TEST(Objects, CutIntoSpritesBesideOrdinaryFrames) {
    sheets::Picture shownPicture = objectsPicture();
    giveC64Colours(shownPicture);
    const memory::World world =
        runTool({"-s", "objects.bmp", "-d", "out.asm", "-l", "ship", "-c", "out.c", "-hex", "-f",
                 "out.spd", "-preview", "out.png", "-v"},
                {{"objects.bmp", sheets::encodeBmp(shownPicture)}});
    EXPECT_EQ(world.exitStatus, 0);
    EXPECT_EQ(world.errors, "");
    expectGolden("objects-verbose.console", world.console);
    expectGolden("objects-kick-hex-labels.asm", world.files.at("out.asm"));
    expectGolden("objects-hex-labels.c", world.files.at("out.c"));
    expectGolden("objects.spd", world.files.at("out.spd"));
    expectGolden("objects-preview.png", world.files.at("out.png"));
}

// Each dialect writes the object constants in its own constant form, as the others.
TEST(Objects, ConstantsInEveryDialect) {
    std::string trailers;
    for (const char* dialect : {"", "-acme", "-64tass", "-ca65", "-dasm", "-xa"}) {
        SCOPED_TRACE(dialect);
        std::vector<std::string> arguments = {"-s", "objects.bmp", "-d", "out.asm", "-l", "ship"};
        if (*dialect != '\0') arguments.emplace_back(dialect);
        const memory::World world =
            runTool(arguments, {{"objects.bmp", sheets::encodeBmp(objectsPicture())}});
        EXPECT_EQ(world.exitStatus, 0);
        const std::string& source = world.files.at("out.asm");
        trailers += source.substr(source.find("ship_colours:"));
    }
    expectGolden("objects-constants.asm", trailers);
}

// In colours each cut sprite has its own packing and colour, as any sprite.
TEST(Objects, InColours) {
    const sheets::Picture picture = objectsPicture(c64Picture(100, 66, 7));
    const memory::World world =
        runTool({"-s", "objects.bmp", "-d", "out.asm", "-colours", "-l", "ship"},
                {{"objects.bmp", sheets::encodeBmp(picture)}});
    EXPECT_EQ(world.exitStatus, 0);
    expectGolden("objects-colours.console", world.console);
    expectGolden("objects-colours.asm", world.files.at("out.asm"));
}

// The frame warning counts an object's outline as a frame; an object with one edge pixel
// missing is no frame at all, and all of its outline is on no frame.
TEST(Objects, FrameWarning) {
    const struct {
        const char* golden;
        int x;
        int y;
        std::uint8_t colour;
    } rows[] = {
        {"objects-whole.console", 0, 0, 255},
        {"objects-gap-in-edge.console", 60, 0, 7},
        {"objects-stray-pixel.console", 99, 50, 255},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.golden);
        sheets::Picture picture = objectsPicture();
        sheets::setPixel(picture, row.x, row.y, row.colour);
        const memory::World world = runTool({"-s", "objects.bmp", "-d", "out.asm"},
                                            {{"objects.bmp", sheets::encodeBmp(picture)}});
        EXPECT_EQ(world.exitStatus, 0);
        expectGolden(row.golden, world.console + "-- standard error:\r\n" + world.errors);
    }
}

// 12 pixel pairs a row in C64 colours 1, 2, 5 and mostly the background 0, shifted by a pair a
// row: a valid multicolour sprite.
std::vector<std::string> multicolourPairs() {
    std::vector<std::string> art(21, std::string(24, '0'));
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 24; ++c) {
            art[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                "12050000"[(c / 2 + r) % 8];
        }
    }
    return art;
}

// The multicolour pairs with single pixels of colour `colour` every `step` columns in the rows
// where row % 4 is `row`: a colour too many, and unpaired.
std::vector<std::string> withSpeckles(std::vector<std::string> art, char colour, int row,
                                      int step) {
    for (int r = row; r < 21; r += 4) {
        for (int c = r % step; c < 24; c += step) {
            art[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = colour;
        }
    }
    return art;
}

// Three frames sharing their borders in C64 colours on black: a multicolour sprite, the same
// with speckles of colour 7 (an overlay pair: colour 7 has the fewest pixels), then `third`.
sheets::Picture overlayPicture(const std::vector<std::string>& third) {
    sheets::Picture picture = c64Picture(76, 23, 0);
    sheets::drawFramedSprite(picture, 0, 0, multicolourPairs());
    sheets::drawFramedSprite(picture, 25, 0, withSpeckles(multicolourPairs(), '7', 1, 5));
    sheets::drawFramedSprite(picture, 50, 0, third);
    return picture;
}

// The pair's sprites one after the other in every output: the progress line of the hires one,
// the source's comment lines, bit 4 of the multicolour one's SpritePad flag in both layouts and
// in the -l and C colour tables, and the preview with the hires sprite over the multicolour one.
TEST(Overlays, PairInEveryOutput) {
    const std::string sheet = rgbPng(overlayPicture(stripesArt(3, '3')));
    const memory::World world =
        runTool({"-s", "pair.png", "-overlays", "-v", "-d", "out.asm", "-l", "pair", "-f",
                 "out.spd", "-c", "out.c", "-preview", "out.png"},
                {{"pair.png", sheet}});
    EXPECT_EQ(world.exitStatus, 0);
    EXPECT_EQ(world.errors, "");
    expectGolden("overlays-verbose.console", world.console);
    expectGolden("overlays-kick-dec-labels.asm", world.files.at("out.asm"));
    expectGolden("overlays.spd", world.files.at("out.spd"));
    expectGolden("overlays-dec-labels.c", world.files.at("out.c"));
    expectGolden("overlays-preview.png", world.files.at("out.png"));
    const memory::World layout2 =
        runTool({"-s", "pair.png", "-overlays", "-q", "-d", "out.asm", "-f", "out.spd", "-spd2"},
                {{"pair.png", sheet}});
    expectGolden("overlays.spd2", layout2.files.at("out.spd"));
}

// Without -overlays, where no colour leaves a valid multicolour sprite, and in the cell of an
// object, a sprite of a colour too many ends the run as it always has.
TEST(Overlays, ErrorsOfASingleSprite) {
    // The third frame is sprite 3: the pair before it took numbers 1 and 2.
    const std::string tooMany =
        "Error: Sprite 3 uses more colours than multicolour 1 (1), "
        "multicolour 2 (2) and one of its own.\r\n";
    sheets::Picture objectCell = c64Picture(52, 23, 0);
    sheets::drawObjectFrame(objectCell, 0, 0, 2, 1);
    sheets::drawArt(objectCell, 1, 1, multicolourPairs());
    sheets::drawArt(objectCell, 25, 1, withSpeckles(multicolourPairs(), '7', 1, 5));
    const struct {
        const char* name;
        sheets::Picture picture;
        std::vector<std::string> extra;
        std::string message;
    } rows[] = {
        {"without -overlays",
         overlayPicture(stripesArt(3, '3')),
         {},
         "Error: Sprite 1 uses more colours than multicolour 1 (1), multicolour 2 (2) and one of "
         "its own.\r\n"},
        {"no colour works",
         overlayPicture(withSpeckles(withSpeckles(multicolourPairs(), '7', 1, 5), '8', 2, 3)),
         {"-overlays"},
         tooMany},
        {"the cell of an object",
         objectCell,
         {"-overlays"},
         "Error: Sprite 1 uses more colours than multicolour 1 (1), multicolour 2 (2) and one of "
         "its own.\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments = {"-s", "pair.png", "-q", "-d", "out.asm"};
        arguments.insert(arguments.end(), row.extra.begin(), row.extra.end());
        const memory::World world = runTool(arguments, {{"pair.png", rgbPng(row.picture)}});
        EXPECT_EQ(world.exitStatus, 1);
        EXPECT_EQ(world.console, row.message);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
