// The BASIC listing ("-basic"): the whole listing for the mixed sheet, its form for addresses in
// every bank (line numbers, line lengths, capitals), where it moves the screen and copies the
// character ROM to, and its place among the outputs on every end of a run. The numbers it pokes
// are checked by running it (tests/system/basic_test.cpp).
#include "output/basic_writer.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "platform/platform_memory.h"
#include "support/golden.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

KeptSprites blankSprites(std::size_t count, bool multicolour = false) {
    KeptSprites kept;
    for (std::size_t k = 0; k < count; ++k) kept.push_back(KeptSprite{{}, multicolour, {}});
    return kept;
}

OutputFormat formatAt(std::uint32_t address) {
    OutputFormat format;
    format.spriteAddress = address;
    return format;
}

TEST(BasicListing, Golden) {
    const memory::World world = runTool({"-s", "sheet.bmp", "-d", "out.asm", "-basic", "out.bas"},
                                        {{"sheet.bmp", colouredMixedSheet()}});
    EXPECT_EQ(world.exitStatus, 0);
    expectGolden("mixed.bas", world.files.at("out.bas"));
}

// Lines numbered from 10 in tens, none longer than the C64 takes as typed, capitals only; the
// DATA lines hold the 64 bytes of each sprite from a line of their own, in decimal.
TEST(BasicListing, FormInEveryBank) {
    struct Row {
        std::uint32_t address;
        std::size_t sprites;
    };
    const Row rows[] = {{0x2000, 1}, {0x2000, 3}, {832, 3},    {0x6000, 7},  {0x8000, 1},
                        {0xC000, 5}, {0xD000, 2}, {0xFFC0, 1}, {0xC000, 64}, {0, 1024}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.sprites) + " at " + std::to_string(row.address));
        KeptSprites kept;
        for (std::size_t n = 0; n < row.sprites; ++n) {
            KeptSprite sprite{};
            for (std::size_t k = 0; k < 63; ++k) {
                sprite.bytes[k] = static_cast<std::uint8_t>(n * 31 + k * 7);
            }
            kept.push_back(sprite);
        }
        const std::vector<std::string> lines = basicListing(kept, formatAt(row.address));
        std::string data;
        std::size_t dataLines = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::string& line = lines[k];
            const std::string number = std::to_string(10 * (k + 1)) + " ";
            EXPECT_EQ(line.substr(0, number.size()), number) << line;
            EXPECT_LE(line.size(), longestBasicLine) << line;
            for (const char c : line) EXPECT_FALSE(c >= 'a' && c <= 'z') << line;
            if (line.find(" DATA ") == number.size() - 1) {
                ++dataLines;
                data += (dataLines > 1 ? "," : "") + line.substr(number.size() + 5);
            }
        }
        std::string expected;
        for (const KeptSprite& sprite : kept) {
            for (std::size_t k = 0; k < 64; ++k) {
                expected +=
                    (expected.empty() ? "" : ",") + std::to_string(k < 63 ? sprite.bytes[k] : 0);
            }
        }
        EXPECT_EQ(data, expected);
        EXPECT_GE(dataLines, row.sprites * 3);  // 64 numbers never fit on two lines
        EXPECT_LE(10 * lines.size(), 63999u);   // the highest line number BASIC takes
    }
}

// The line of `lines` that starts with `text` after its number, or an empty text.
std::string lineWith(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(" " + text) == line.find(' ')) return line.substr(line.find(' ') + 1);
    }
    return "";
}

// Outside bank 0 the screen goes to the first 1 KiB the sprites leave where BASIC can read and
// write it, and in banks 1 and 3 the character ROM to a free 4 KiB, preferably the one 4 KiB into
// the bank (where banks 0 and 2 see the ROM), else the next free one; with no room, sprite 0 is
// not shown.
TEST(BasicListing, ScreenAndCharactersOutsideTheFirstBank) {
    struct Row {
        std::uint32_t address;
        std::size_t sprites;
        std::string screen;      // the POKE 648 line; empty: not moved
        std::string characters;  // the copy's POKE line; empty: no copy
        std::string bits;        // the POKE 53272 line
        std::string pointer;     // the POKE of sprite 0's pointer, up to the colon
    };
    const Row rows[] = {
        {0x2000, 3, "", "", "", "POKE 2040,128"},
        {0x3FC0, 2, "", "", "", "POKE 2040,255"},
        {0x6000, 3, "POKE 648,64:PRINT CHR$(147)", "POKE 20480+I,PEEK(53248+I)",
         "POKE 53272,PEEK(53272)AND15", "POKE 17400,128"},
        {0x4000, 3, "POKE 648,68:PRINT CHR$(147)", "POKE 20480+I,PEEK(53248+I)",
         "POKE 53272,(PEEK(53272)AND15)OR16", "POKE 18424,0"},
        // 64 sprites fill $5000 to $5FFF: the copy goes to $6000, the screen to $4000.
        {0x5000, 64, "POKE 648,64:PRINT CHR$(147)", "POKE 24576+I,PEEK(53248+I)",
         "POKE 53272,(PEEK(53272)AND2)OR8", "POKE 17400,64"},
        {0x8000, 3, "POKE 648,132:PRINT CHR$(147)", "", "POKE 53272,(PEEK(53272)AND15)OR16",
         "POKE 34808,0"},
        {0xA000, 3, "POKE 648,128:PRINT CHR$(147)", "", "POKE 53272,PEEK(53272)AND15",
         "POKE 33784,128"},
        {0xC000, 3, "POKE 648,196:PRINT CHR$(147)", "POKE 53248+I,PEEK(53248+I)",
         "POKE 53272,(PEEK(53272)AND15)OR16", "POKE 51192,0"},
        {0xC400, 48, "POKE 648,192:PRINT CHR$(147)", "POKE 53248+I,PEEK(53248+I)",
         "POKE 53272,PEEK(53272)AND15", "POKE 50168,16"},
        {0xD000, 3, "POKE 648,192:PRINT CHR$(147)", "POKE 57344+I,PEEK(53248+I)",
         "POKE 53272,(PEEK(53272)AND2)OR8", "POKE 50168,64"},
        {0xFFC0, 1, "POKE 648,192:PRINT CHR$(147)", "POKE 53248+I,PEEK(53248+I)",
         "POKE 53272,PEEK(53272)AND15", "POKE 50168,255"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.sprites) + " at " + std::to_string(row.address));
        const std::vector<std::string> lines =
            basicListing(blankSprites(row.sprites), formatAt(row.address));
        EXPECT_EQ(lineWith(lines, "POKE 648,"), row.screen);
        // The copy's POKE follows its FOR line.
        std::string copy;
        for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
            if (lines[k].find(" FOR I=0 TO 4095") != std::string::npos) {
                copy = lines[k + 1].substr(lines[k + 1].find(' ') + 1);
            }
        }
        EXPECT_EQ(copy, row.characters);
        EXPECT_EQ(lineWith(lines, "POKE 53272,"), row.bits);
        const std::string pointer = lineWith(lines, row.pointer + ":");
        EXPECT_FALSE(pointer.empty()) << row.pointer;
        EXPECT_EQ(lineWith(lines, "REM NO ROOM"), "");
    }
    // The sprites fill the 4 KiB of bank 3 that BASIC can read: no screen, no pointer, no
    // switch of the bank.
    const std::vector<std::string> full = basicListing(blankSprites(64), formatAt(0xC000));
    EXPECT_EQ(lineWith(full, "REM NO ROOM"),
              "REM NO ROOM FOR A SCREEN IN BANK 3: SPRITE 0 IS NOT SHOWN");
    EXPECT_EQ(lineWith(full, "POKE 56576,"), "");
    EXPECT_EQ(lineWith(full, "POKE 53269,"), "");
    EXPECT_EQ(lineWith(full, "END"), "END");
}

// The check that the program ends below what it pokes: for pokes from 2049 up to $9FFF, against
// the lowest of them less the two variables.
TEST(BasicListing, CheckOfTheProgramsEnd) {
    struct Row {
        std::uint32_t address;
        std::size_t sprites;
        std::string check;  // empty: none
    };
    const Row rows[] = {
        {0x2000, 3, "IF PEEK(45)+256*PEEK(46)>8178 THEN PRINT \"THIS PROGRAM REACHES 8192\":END"},
        {832, 3, ""},  // the cassette buffer, below the program
        {1984, 1, ""},
        {1984, 2, "IF PEEK(45)+256*PEEK(46)>1970 THEN PRINT \"THIS PROGRAM REACHES 1984\":END"},
        {0x6000, 3, "IF PEEK(45)+256*PEEK(46)>16370 THEN PRINT \"THIS PROGRAM REACHES 16384\":END"},
        // The screen at $8000 is the lowest.
        {0x9FC0, 1, "IF PEEK(45)+256*PEEK(46)>32754 THEN PRINT \"THIS PROGRAM REACHES 32768\":END"},
        {0xA000, 3, "IF PEEK(45)+256*PEEK(46)>32754 THEN PRINT \"THIS PROGRAM REACHES 32768\":END"},
        {0xC000, 3, ""},
        {0, 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.sprites) + " at " + std::to_string(row.address));
        const std::vector<std::string> lines =
            basicListing(blankSprites(row.sprites), formatAt(row.address));
        EXPECT_EQ(lineWith(lines, "IF PEEK(45)"), row.check);
        // It comes before the first POKE.
        if (!row.check.empty()) {
            EXPECT_EQ(lines[2].substr(3), row.check);
        }
    }
}

TEST(BasicListing, EveryEndOfTheRun) {
    const std::string sheet = colouredMixedSheet();
    const std::string whole = readGolden("mixed.bas");
    const std::string progress = readGolden("mixed-kick-dec.console").substr(bannerLine().size());
    const std::string source = readGolden("mixed-kick-dec.asm");
    sheets::Picture third = mixedPicture();
    giveC64Colours(third);
    sheets::setPixel(third, 51 + 5, 2 + 7, 4);
    // The listing of the first two sprites: the count and the loop's end change, the third
    // sprite's DATA lines go.
    std::string two = whole;
    two.replace(two.find("REM 3 SPRITES"), 13, "REM 2 SPRITES");
    two.replace(two.find("TO 191"), 6, "TO 127");
    std::size_t data = two.find(" DATA ");
    for (int line = 0; line < 6; ++line) data = two.find("\r\n", data) + 2;
    two = two.substr(0, data);
    struct Row {
        const char* name;
        std::string sheet;
        std::vector<std::string> arguments;  // after "-s sheet.bmp -d out.asm"
        std::set<std::string> uncreatable;
        std::string console;                       // after the banner
        std::map<std::string, std::string> files;  // every file but the sheet
    };
    const Row rows[] = {
        {"complete",
         sheet,
         {"-basic", "out.bas"},
         {},
         progress,
         {{"out.asm", source}, {"out.bas", whole}}},
        {"-basic last",
         sheet,
         {"-b", "out.bin", "-basic"},
         {},
         "Error: No destination file for BASIC output.\r\n",
         {{"out.asm", ""}, {"out.bin", ""}}},
        {"the PRG file's name is checked first",
         sheet,
         {"-basic", "", "-prg", ""},
         {},
         "Error: No destination file for PRG output.\r\n",
         {{"out.asm", ""}}},
        {"the same file as the PRG file",
         sheet,
         {"-basic", "x.prg", "-prg", "x.prg"},
         {},
         "Error: Two outputs name the same file: x.prg\r\n",
         {{"out.asm", ""}, {"x.prg", ""}}},
        {"the picture",
         sheet,
         {"-basic", "sheet.bmp"},
         {},
         "Error: Output file is the source picture: sheet.bmp\r\n",
         {}},
        {"created after the PRG file, last",
         sheet,
         {"-basic", "dir", "-prg", "out.prg"},
         {"dir"},
         "Error: Cannot create output file: dir\r\n",
         {{"out.asm", ""}, {"out.prg", ""}}},
        {"illegal colour in the third sprite",
         sheets::encodeBmp(third),
         {"-basic", "out.bas"},
         {},
         progress + crlfLines({"", "ERROR: Illegal use of color value found on current line.",
                               "       Remap colors on source pic and use",
                               "       colors 0-3 only inside rectangle frame.", ""}),
         {{"out.asm", source.substr(0, source.find("//  sprite: 2"))}, {"out.bas", two}}},
        {"the third sprite would pass $FFFF",
         sheet,
         {"-at", "$ff80", "-basic", "out.bas"},
         {},
         progress.substr(0, progress.rfind(" >> ")) +
             "Error: The sprites do not fit below $10000 from $ff80.\r\n",
         {{"out.asm", source.substr(0, source.find("//  sprite: 2"))}, {"out.bas", "*"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memory::World world;
        world.arguments = {"-s", "sheet.bmp", "-d", "out.asm"};
        world.arguments.insert(world.arguments.end(), row.arguments.begin(), row.arguments.end());
        world.files = {{"sheet.bmp", row.sheet}};
        world.uncreatable = row.uncreatable;
        runWorld(world);
        std::map<std::string, std::string> expected = row.files;
        expected["sheet.bmp"] = row.sheet;
        if (expected.count("out.bas") != 0 && expected.at("out.bas") == "*" &&
            world.files.count("out.bas") != 0) {
            // Two sprites at $FF80: the listing's own lines are checked by the tests above.
            EXPECT_NE(world.files.at("out.bas").find("REM 2 SPRITES AT 65408\r\n"),
                      std::string::npos);
            expected["out.bas"] = world.files.at("out.bas");
        }
        EXPECT_EQ(world.console, bannerLine() + row.console);
        EXPECT_EQ(world.files, expected);
        EXPECT_EQ(world.exitStatus, row.name == std::string("complete") ? 0 : 1);
    }
    // An illegal colour in the first sprite leaves it empty, and alone "-basic" counts.
    sheets::Picture first = mixedPicture();
    sheets::setPixel(first, 1 + 5, 2 + 7, 9);
    EXPECT_EQ(runTool({"-s", "sheet.bmp", "-d", "out.asm", "-basic", "out.bas"},
                      {{"sheet.bmp", sheets::encodeBmp(first)}})
                  .files.at("out.bas"),
              "");
    EXPECT_EQ(runTool({"-basic", "out.bas"}).console,
              bannerLine() + "Error: No source filename found.\r\n");
}

}  // namespace
}  // namespace mevrolxx::testing
