// The warnings on standard error: frame-colour pixels on no frame, sprites that lose pixels to a
// multicolour packing they did not need, the illegal colour's place and a cut picture file.
#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "png_builder.h"
#include "support/golden.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

memory::World convert(const std::string& sheet, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"-s", "sheet.bmp", "-d", "out.asm"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runTool(arguments, {{"sheet.bmp", sheet}});
}

std::string strayWarning(const std::string& count, const std::string& x, const std::string& y) {
    return "mevrolxx: " + count + " pixels of the frame colour are on no frame; the first at " + x +
           ", " + y + "\n";
}

// A hires sprite in a frame at the top left of a 60 × 30 sheet.
sheets::Picture oneFramedSprite() {
    sheets::Picture picture = sheets::blankPicture(60, 30);
    sheets::drawFramedSprite(picture, 0, 0, checkerArt());
    return picture;
}

TEST(Warnings, FramePixelsOnNoFrame) {
    const std::string complete = " >> processing sprite: 0 at position 1, 1 | offset: 61\r\n";
    sheets::Picture broken = oneFramedSprite();
    sheets::drawFrame(broken, 30, 5);
    sheets::setPixel(broken, 40, 5, 0);  // the tested pixel 10 right of the corner
    sheets::Picture stray = oneFramedSprite();
    sheets::setPixel(stray, 50, 28, 255);
    sheets::Picture gap = oneFramedSprite();
    sheets::setPixel(gap, 12, 22, 0);  // the bottom edge is not tested: still a frame
    sheets::Picture grid = sheets::blankPicture(52, 46);
    for (const int row : {0, 22}) {
        for (const int column : {0, 25}) sheets::drawFramedSprite(grid, column, row, hiresArt());
    }
    sheets::Picture onlyBroken = sheets::blankPicture(60, 30);
    sheets::drawFrame(onlyBroken, 30, 5);
    sheets::setPixel(onlyBroken, 30, 7, 0);  // the tested pixel two below the corner
    sheets::Picture illegal = stray;
    sheets::setPixel(illegal, 3, 3, 9);
    struct Row {
        const char* name;
        sheets::Picture picture;
        std::string out;  // after the banner
        std::string err;
    };
    const Row rows[] = {
        // 26 + 26 + 2 × 21 border pixels, less the missing one.
        {"a broken frame beside a whole one", broken, complete, strayWarning("93", "30", "5")},
        {"a stray pixel", stray, complete, strayWarning("1", "50", "28")},
        {"a gap where no pixel is tested", gap, complete, ""},
        {"frames that share their borders", grid,
         " >> processing sprite: 0 at position 1, 1 | offset: 53\r\n"
         " >> processing sprite: 1 at position 26, 1 | offset: 78\r\n"
         " >> processing sprite: 2 at position 1, 23 | offset: 1197\r\n"
         " >> processing sprite: 3 at position 26, 23 | offset: 1222\r\n",
         ""},
        {"no frame at all: after the message", onlyBroken,
         "Error: No spritedata found in source file.\r\n",
         "mevrolxx: Error: No spritedata found in source file.\n" + strayWarning("93", "30", "5")},
        {"not after an illegal colour", illegal,
         complete + "\r\nERROR: Illegal use of color value found on current line.\r\n"
                    "       Remap colors on source pic and use\r\n"
                    "       colors 0-3 only inside rectangle frame.\r\n\r\n",
         "mevrolxx: colour index 9 at 3, 3 in sprite 0\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool topDown : {false, true}) {
            const memory::World world =
                convert(sheets::encodeBmp(row.picture, {.topDown = topDown}));
            EXPECT_EQ(world.console, bannerLine() + row.out);
            EXPECT_EQ(world.errors, row.err);
        }
        const memory::World png = runTool({"-s", "sheet.png", "-d", "out.asm"},
                                          {{"sheet.png", sheets::encodePng(row.picture)}});
        EXPECT_EQ(png.errors, row.err);
    }
}

TEST(Warnings, StickyMulticolourLosesPixels) {
    // A sprite of 0 and 1 whose odd columns differ from the even ones (the hires art's diagonal),
    // and one whose columns come in equal pairs (the checker).
    const auto sheet = [](const std::vector<const std::vector<std::string>*>& arts) {
        // Room for the frames, in a width that BMP takes (a multiple of 4).
        const int width = (25 * static_cast<int>(arts.size()) + 4) / 4 * 4;
        sheets::Picture picture = sheets::blankPicture(width, 24);
        for (std::size_t n = 0; n < arts.size(); ++n) {
            sheets::drawFramedSprite(picture, 25 * static_cast<int>(n), 0, *arts[n]);
        }
        return picture;
    };
    const auto& hires = hiresArt();
    const auto& multi = multicolourArt();
    const auto& checker = checkerArt();
    sheets::Picture illegal = sheet({&multi, &hires, &checker, &hires});
    sheets::setPixel(illegal, 76, 4, 200);
    struct Row {
        const char* name;
        sheets::Picture picture;
        std::string err;
    };
    const Row rows[] = {
        {"two of three after a multicolour sprite", sheet({&multi, &hires, &checker, &hires}),
         "mevrolxx: 2 sprites lose pixels to multicolour packing; the first is sprite 1\n"},
        {"only equal pairs after it", sheet({&multi, &checker, &checker}), ""},
        {"the hires sprites first", sheet({&hires, &checker, &multi}), ""},
        {"a multicolour sprite of its own", sheet({&multi, &multi}), ""},
        {"the sprites before an illegal colour", illegal,
         "mevrolxx: colour index 200 at 76, 4 in sprite 3\n"
         "mevrolxx: 1 sprites lose pixels to multicolour packing; the first is sprite 1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(convert(sheets::encodeBmp(row.picture), {"-q"}).errors, row.err);
    }
}

TEST(Warnings, IllegalColourPlace) {
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> pixels;  // column and row inside the third sprite
        std::uint8_t colour;
        std::string err;
    };
    // The third sprite's area starts at column 51, row 2 of the mixed sheet.
    const Row rows[] = {
        {"one pixel", {{5, 7}}, 7, "mevrolxx: colour index 7 at 56, 9 in sprite 2\n"},
        {"the first of a row",
         {{20, 7}, {4, 7}},
         4,
         "mevrolxx: colour index 4 at 55, 9 in sprite 2\n"},
        {"the first row",
         {{0, 11}, {23, 3}},
         128,
         "mevrolxx: colour index 128 at 74, 5 in sprite 2\n"},
        {"the frame colour inside",
         {{23, 20}},
         255,
         "mevrolxx: colour index 255 at 74, 22 in sprite 2\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sheets::Picture picture = mixedPicture();
        for (const auto& [c, r] : row.pixels) sheets::setPixel(picture, 51 + c, 2 + r, row.colour);
        const memory::World world = convert(sheets::encodeBmp(picture));
        EXPECT_EQ(world.exitStatus, 1);
        EXPECT_EQ(world.errors, row.err);
    }
}

TEST(Warnings, CutPictureFile) {
    const std::string whole = mixedSheet();
    const std::size_t pixelBytes = 80 * 26;
    const std::size_t start = whole.size() - pixelBytes;
    const auto cut = [](std::size_t bytes) {
        return "mevrolxx: the picture's file ends " + std::to_string(bytes) +
               " bytes before its last pixel row; the missing pixels read as colour 0\n";
    };
    struct Row {
        const char* name;
        std::string file;
        bool complete;  // the run gives the whole sheet's console
        std::string err;
    };
    const std::string noSprites = "mevrolxx: Error: No spritedata found in source file.\n";
    sheets::Picture picture = mixedPicture();
    const Row rows[] = {
        {"whole", whole, true, ""},
        {"longer than its rows", whole + "tail", true, ""},
        // Stored bottom up: the top row, background only, is the one cut.
        {"five bytes short", whole.substr(0, whole.size() - 5), true, cut(5)},
        {"a row short", whole.substr(0, whole.size() - 80), true, cut(80)},
        {"top down, the bottom row cut",
         sheets::encodeBmp(picture, {.topDown = true, .truncateAt = whole.size() - 1}), true,
         cut(1)},
        {"no pixel row at all", whole.substr(0, start), false, cut(pixelBytes) + noSprites},
        {"ends inside the palette", whole.substr(0, 600), false, cut(pixelBytes) + noSprites},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool pipe : {false, true}) {
            memory::World world;
            world.arguments = {"-s", "sheet.bmp", "-d", "out.asm"};
            world.files = {{"sheet.bmp", row.file}};
            world.unknownSizes = pipe;
            runWorld(world);
            EXPECT_EQ(world.errors, row.err);
            EXPECT_EQ(world.console == readGolden("mixed-kick-dec.console"), row.complete);
        }
    }
    // A PNG that lacks rows is damaged: its message (and its copy), no warning.
    const std::string png = sheets::encodePng(picture);
    const memory::World world = runTool({"-s", "sheet.png", "-d", "out.asm"},
                                        {{"sheet.png", png.substr(0, png.size() - 40)}});
    EXPECT_EQ(world.console, bannerLine() + "Error: PNG file is damaged.\r\n");
    EXPECT_EQ(world.errors, "mevrolxx: Error: PNG file is damaged.\n");
}

}  // namespace
}  // namespace mevrolxx::testing
