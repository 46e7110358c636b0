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

}  // namespace
}  // namespace mevrolxx::testing
