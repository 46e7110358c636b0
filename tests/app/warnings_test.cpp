// The warnings on standard error: frame-colour pixels on no frame, sprites that lose pixels to a
// multicolour packing they did not need, the illegal colour's place and a cut picture file.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "bmp_builder.h"
#include "output/basic_size.h"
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
         "mevrolxx: 1 sprite loses pixels to multicolour packing; the first is sprite 1\n"},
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

// A sheet of `count` hires sprites, 20 to a row of frames; each sprite's first row holds its
// number, so that the sprites' bytes differ.
std::string spriteSheet(int count) {
    const int columns = count < 20 ? count : 20;
    const int rows = (count + 19) / 20;
    sheets::Picture picture = sheets::blankPicture((25 * columns + 4) / 4 * 4, 22 * rows + 2);
    for (int n = 0; n < count; ++n) {
        const int x = 25 * (n % 20);
        const int y = 22 * (n / 20);
        sheets::drawFramedSprite(picture, x, y, hiresArt());
        for (int bit = 0; bit < 9; ++bit) {
            sheets::setPixel(picture, x + 1 + bit, y + 1, static_cast<std::uint8_t>(n >> bit & 1));
        }
    }
    return sheets::encodeBmp(picture);
}

std::string areaWarning(const std::string& range, const std::string& area) {
    return "mevrolxx: the sprites at " + range + " meet " + area +
           "; the VIC-II would not show them there\n";
}

// The sprites of "-prg" and "-basic" in each part of memory where the VIC-II would not show them,
// at its edges, once per part and in address order; never without those outputs or after an error.
TEST(Warnings, SpriteAddressAreas) {
    const std::string system = "the zero page and system area";
    const std::string screen = "the screen at $0400";
    const std::string rom1 = "the character ROM image at $1000";
    const std::string rom9 = "the character ROM image at $9000";
    struct Row {
        int sprites;
        std::vector<std::string> arguments;  // after "-s sheet.bmp"
        std::string err;
    };
    const Row rows[] = {
        {1, {"-prg", "a.prg", "-at", "0"}, areaWarning("$0000-$003F", system)},
        {1, {"-prg", "a.prg", "-at", "$0300"}, areaWarning("$0300-$033F", system)},
        {1, {"-prg", "a.prg", "-at", "$0340"}, ""},
        {3, {"-prg", "a.prg", "-at", "832"}, ""},
        {4, {"-prg", "a.prg", "-at", "832"}, areaWarning("$0340-$043F", screen)},
        {5, {"-prg", "a.prg", "-at", "832"}, areaWarning("$0340-$047F", screen)},
        {1, {"-prg", "a.prg", "-at", "$07C0"}, areaWarning("$07C0-$07FF", screen)},
        {20,
         {"-prg", "a.prg", "-at", "0"},
         areaWarning("$0000-$04FF", system) + areaWarning("$0000-$04FF", screen)},
        {1, {"-prg", "a.prg", "-at", "$0FC0"}, ""},
        {2, {"-prg", "a.prg", "-at", "$0FC0"}, areaWarning("$0FC0-$103F", rom1)},
        {1, {"-prg", "a.prg", "-at", "0x1000"}, areaWarning("$1000-$103F", rom1)},
        {1, {"-prg", "a.prg", "-at", "$1FC0"}, areaWarning("$1FC0-$1FFF", rom1)},
        {1, {"-prg", "a.prg", "-at", "$2000"}, ""},
        {2, {"-prg", "a.prg", "-at", "$8FC0"}, areaWarning("$8FC0-$903F", rom9)},
        {1, {"-prg", "a.prg", "-at", "$9FC0"}, areaWarning("$9FC0-$9FFF", rom9)},
        {1, {"-prg", "a.prg", "-at", "$A000"}, ""},
        {1, {"-basic", "a.bas", "-at", "$9000"}, areaWarning("$9000-$903F", rom9)},
        {1, {"-prg", "a.prg", "-basic", "a.bas", "-at", "$1000"}, areaWarning("$1000-$103F", rom1)},
        {1, {"-d", "a.asm", "-c", "a.c", "-at", "$1000"}, ""},
        {1,
         {"-prg", "a.prg", "-at", "$1000", "-strict"},
         areaWarning("$1000-$103F", rom1) + "mevrolxx: Error: Warnings with "
                                            "-strict.\n"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> arguments = {"-s", "sheet.bmp", "-q"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        SCOPED_TRACE(std::to_string(row.sprites) + " sprites, " +
                     ::testing::PrintToString(row.arguments));
        const memory::World world = runTool(arguments, {{"sheet.bmp", spriteSheet(row.sprites)}});
        EXPECT_EQ(world.errors, row.err);
        EXPECT_EQ(world.exitStatus, row.err.find("-strict") != std::string::npos ? 1 : 0);
    }
    // After an error end, none.
    sheets::Picture illegal = mixedPicture();
    sheets::setPixel(illegal, 60, 9, 4);
    const memory::World stopped = runTool({"-s", "sheet.bmp", "-prg", "a.prg", "-at", "0"},
                                          {{"sheet.bmp", sheets::encodeBmp(illegal)}});
    EXPECT_EQ(stopped.errors, "mevrolxx: colour index 4 at 60, 9 in sprite 2\n");
}

// The lines of a BASIC listing as the writer wrote them.
std::vector<std::string> listingLines(const std::string& file) {
    std::vector<std::string> lines;
    std::istringstream text(file);
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The BASIC listing that reaches its sprites: the warning names its last byte, as the size of the
// listing written gives it, and an address whose listing ends below it, which then warns of
// nothing; 300 sprites pass BASIC's memory wherever they are.
TEST(Warnings, BasicListingRoom) {
    const auto run = [](int sprites, const std::string& address) {
        return runTool({"-s", "sheet.bmp", "-q", "-basic", "a.bas", "-at", address},
                       {{"sheet.bmp", spriteSheet(sprites)}});
    };
    EXPECT_EQ(run(1, "$2000").errors, "");
    EXPECT_EQ(run(3, "832").errors, "");  // below the program
    for (const auto& [sprites, address] :
         std::vector<std::pair<int, std::string>>{{1, "$0840"}, {40, "$2000"}}) {
        SCOPED_TRACE(std::to_string(sprites) + " sprites at " + address);
        const memory::World world = run(sprites, address);
        const BasicSize size = basicListingSize(listingLines(world.files.at("a.bas")));
        std::ostringstream last;
        last << std::uppercase << std::hex << std::setw(4) << std::setfill('0') << size.lastByte();
        const std::string start = "mevrolxx: the BASIC listing takes $0801-$" + last.str() +
                                  " on the C64, past the sprites at " + address + "; -at $";
        ASSERT_TRUE(world.errors.starts_with(start)) << world.errors;
        const std::string fit = world.errors.substr(start.size(), 4);
        EXPECT_EQ(world.errors.substr(start.size() + 4), " is the lowest that fits\n");
        const unsigned long fitAddress = std::stoul(fit, nullptr, 16);
        EXPECT_EQ(fitAddress % 64, 0u);
        const memory::World fits = run(sprites, "$" + fit);
        EXPECT_EQ(fits.errors, "");
        EXPECT_LT(basicListingSize(listingLines(fits.files.at("a.bas"))).lastByte(), fitAddress);
    }
    const memory::World large = run(300, "$2000");
    const BasicSize size = basicListingSize(listingLines(large.files.at("a.bas")));
    EXPECT_GT(size.bytes(), 38911u);
    EXPECT_EQ(large.errors, "mevrolxx: the BASIC listing needs " + std::to_string(size.bytes()) +
                                " bytes, more than the 38911 BASIC has free; write fewer sprites "
                                "or use -prg\n");
    EXPECT_EQ(large.exitStatus, 0);
}

}  // namespace
}  // namespace mevrolxx::testing
