// The C file ("-c"): the whole file for the mixed sheet, decimal and hex, with and without a
// label name, and its place among the outputs on every end of a run.
#include "output/c_writer.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "platform/platform_memory.h"
#include "support/golden.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

// Runs the whole tool on in-memory worlds and checks the C output that each run leaves in the
// world's files. A complete run must match a golden file byte for byte. Runs that end early are
// checked against text cut from that same golden file by arrayOf, or against an empty file,
// together with the console text, the other outputs and the exit status. The last test builds a
// sheet too long for a SpritePad 2 file and looks for marks in the array instead of comparing it
// whole.
TEST(CFile, Golden) {
    struct Row {
        const char* golden;
        std::vector<std::string> options;
    };
    const Row rows[] = {
        {"mixed.c", {}},
        {"mixed-hex-labels.c", {"-hex", "-l", "Ship_2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.golden);
        // "-d" has to be there even though only out.c is compared: a run without it ends with the
        // sourcecode destination error.
        std::vector<std::string> arguments = {"-s", "sheet.bmp", "-d", "out.asm", "-c", "out.c"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const memory::World world = runTool(arguments, {{"sheet.bmp", colouredMixedSheet()}});
        EXPECT_EQ(world.exitStatus, 0);
        expectGolden(row.golden, world.files.at("out.c"));
    }
}

// The file as far as the array's closing line, for the first `sprites` sprites of `whole`: what
// an end through an error leaves. The array keeps the count of the complete run (the sprites are
// written as they come), which a compiler fills up with zeros.
std::string arrayOf(const std::string& whole, int sprites) {
    return whole.substr(0, whole.find("    /* sprite " + std::to_string(sprites))) + "};\r\n";
}

TEST(CFile, EveryEndOfTheRun) {
    const std::string sheet = colouredMixedSheet();
    const std::string whole = readGolden("mixed.c");
    const std::string console = readGolden("mixed-kick-dec.console");
    const std::string progress = console.substr(bannerLine().size());
    const std::string source = readGolden("mixed-kick-dec.asm");
    // The third sprite with colour 4 in its row 7, the first with colour 9.
    sheets::Picture third = mixedPicture();
    giveC64Colours(third);
    sheets::Picture first = third;
    sheets::setPixel(third, 51 + 5, 2 + 7, 4);
    sheets::setPixel(first, 1 + 5, 2 + 7, 9);
    const std::string illegal = readGolden("illegal-third-sprite.console");
    struct Row {
        const char* name;
        std::string sheet;
        std::vector<std::string> arguments;  // after "-s sheet.bmp"
        std::set<std::string> uncreatable;
        std::set<std::string> unwritable;
        std::string console;                       // after the banner
        std::map<std::string, std::string> files;  // every file but the sheet
    };
    const Row rows[] = {
        {"complete",
         sheet,
         {"-d", "out.asm", "-c", "out.c"},
         {},
         {},
         progress,
         {{"out.asm", source}, {"out.c", whole}}},
        {"-c last",
         sheet,
         {"-d", "out.asm", "-b", "out.bin", "-c"},
         {},
         {},
         "Error: No destination file for C output.\r\n",
         {{"out.asm", ""}, {"out.bin", ""}}},
        {"the preview's name is checked first",
         sheet,
         {"-d", "out.asm", "-c", "", "-preview", ""},
         {},
         {},
         "Error: No destination file for the preview.\r\n",
         {{"out.asm", ""}}},
        {"the same file as -d",
         sheet,
         {"-d", "out.asm", "-c", "out.asm"},
         {},
         {},
         "Error: Two outputs name the same file: out.asm\r\n",
         {{"out.asm", ""}}},
        {"the picture",
         sheet,
         {"-d", "out.asm", "-c", "sheet.bmp"},
         {},
         {},
         "Error: Output file is the source picture: sheet.bmp\r\n",
         {}},
        {"created after the preview",
         sheet,
         {"-d", "out.asm", "-c", "dir", "-preview", "out.png"},
         {"dir"},
         {},
         "Error: Cannot create output file: dir\r\n",
         {{"out.asm", ""}, {"out.png", ""}}},
        {"cannot be written",
         sheet,
         {"-d", "out.asm", "-c", "out.c"},
         {},
         {"out.c"},
         progress + "Error: Cannot write output file: out.c\r\n",
         {{"out.asm", source}, {"out.c", ""}}},
        {"illegal colour in the third sprite, -v",
         sheets::encodeBmp(third),
         {"-d", "out.asm", "-c", "out.c", "-v"},
         {},
         {},
         illegal.substr(bannerLine().size()),
         {{"out.asm", source.substr(0, source.find("//  sprite: 2"))},
          {"out.c", arrayOf(whole, 2)}}},
        {"illegal colour in the first sprite",
         sheets::encodeBmp(first),
         {"-d", "out.asm", "-c", "out.c"},
         {},
         {},
         " >> processing sprite: 0 at position 1, 2 | offset: 161\r\n" +
             crlfLines({"", "ERROR: Illegal use of color value found on current line.",
                        "       Remap colors on source pic and use",
                        "       colors 0-3 only inside rectangle frame.", ""}),
         {{"out.asm", source.substr(0, source.find("//  sprite: 0"))}, {"out.c", ""}}},
        {"-c without -d: the C file alone",
         sheet,
         {"-c", "out.c"},
         {},
         {},
         progress,
         {{"out.c", whole}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memory::World world;
        world.arguments = {"-s", "sheet.bmp"};
        world.arguments.insert(world.arguments.end(), row.arguments.begin(), row.arguments.end());
        world.files = {{"sheet.bmp", row.sheet}};
        world.uncreatable = row.uncreatable;
        world.unwritable = row.unwritable;
        runWorld(world);
        EXPECT_EQ(world.console, bannerLine() + row.console);
        std::map<std::string, std::string> expected = row.files;
        expected["sheet.bmp"] = row.sheet;
        EXPECT_EQ(world.files, expected);
        EXPECT_EQ(world.exitStatus, row.console == progress ? 0 : 1);
    }
    // Alone, "-c" is counted: the run asks for the sheet instead of showing the help.
    EXPECT_EQ(runTool({"-c", "out.c"}).console,
              bannerLine() + "Error: No source filename found.\r\n");
}

// The SpritePad 2 limit ends the run before sprite 256: the array holds the 256 sprites before
// it, closed, without the colours.
TEST(CFile, AfterTheSpritePad2Limit) {
    // 257 frames are numbered 0 to 256, one more than the limit allows. The limit applies to the
    // SpritePad file, hence "-f" and "-spd2" beside "-c".
    const memory::World world =
        runTool({"-s", "sheet.bmp", "-d", "out.asm", "-f", "out.spd", "-spd2", "-c", "out.c"},
                {{"sheet.bmp", sheets::encodeBmp(framesPicture(257))}});
    EXPECT_EQ(world.exitStatus, 1);
    const std::string& file = world.files.at("out.c");
    // The size is that of the sprites written, 256, and not of the 257 found.
    EXPECT_NE(file.find("\r\nconst unsigned char sprites[256 * 64] = {\r\n"), std::string::npos);
    EXPECT_NE(file.find("    /* sprite 255 - HIRES */\r\n"), std::string::npos);
    // The space matters: the array's own "sprites[256" does not match this text.
    EXPECT_EQ(file.find("sprite 256"), std::string::npos);
    // The closing line is four bytes with its CR and LF, so nothing may follow the array.
    EXPECT_EQ(file.substr(file.size() - 4), "};\r\n");
    EXPECT_EQ(file.find("_colours"), std::string::npos);
}

}  // namespace
}  // namespace mevrolxx::testing
