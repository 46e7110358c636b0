// The PRG file ("-prg") and its address ("-at"): the load address and the raw file's blocks, the
// address's forms and checks, and the file's place among the outputs on every end of a run.
#include "output/prg_writer.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "app/options.h"
#include "platform/platform_memory.h"
#include "support/golden.h"
#include "support/runs.h"
#include "support/sheets.h"
#include "text/sprite_address_text.h"

namespace mevrolxx::testing {
namespace {

// An address is accepted as decimal digits or as hex digits after "$" or "0x", in either case and
// with leading zeros, when it is a multiple of 64 from 0 to 0xFFC0. Signs, blanks and trailing
// characters are refused.
TEST(SpriteAddress, FormsAndRange) {
    struct Row {
        std::string text;
        long address;  // -1: refused
    };
    // The long numbers guard against wraparound: 4294967296 is 2^32 and would become 0 in 32 bits,
    // and 4294967232 is 2^32 - 64, a multiple of 64 that is still out of range. "8192\0" is built
    // with an explicit length of 5, as a plain literal would stop at the zero byte and pass as
    // 8192.
    const Row rows[] = {
        {"$2000", 0x2000},
        {"8192", 0x2000},
        {"$c000", 0xC000},
        {"$C000", 0xC000},
        {"$cF40", 0xCF40},
        {"0", 0},
        {"$0", 0},
        {"$FFC0", 0xFFC0},
        {"65472", 0xFFC0},
        {"832", 832},
        {"08192", 0x2000},
        {"$0000000002000", 0x2000},
        {"$FFC1", -1},
        {"$10000", -1},
        {"65536", -1},
        {"8193", -1},
        {"$2001", -1},
        {"", -1},
        {"$", -1},
        {"0x2000", 0x2000},
        {"$$2000", -1},
        {"-64", -1},
        {"+64", -1},
        {" 8192", -1},
        {"8192 ", -1},
        {"$1g00", -1},
        {"2000h", -1},
        {"$2000.", -1},
        {std::string("8192\0", 5), -1},
        {"99999999999999999999999999", -1},
        {"$FFFFFFFFFFFFFFFFFFC0", -1},
        {"4294967296", -1},
        {"4294967232", -1},
    };
    for (const Row& row : rows) {
        const std::optional<std::uint32_t> address = spriteAddressFromText(row.text);
        // Zero is a valid address, so a refusal is marked by -1 in the row and by an empty
        // optional in the result.
        EXPECT_EQ(address.has_value(), row.address >= 0) << row.text;
        // EXPECT_EQ does not stop the test, so this check keeps an empty optional from being
        // dereferenced.
        if (address) {
            EXPECT_EQ(*address, static_cast<std::uint32_t>(row.address)) << row.text;
        }
    }
}

// The result is the number of whole 64-byte blocks from the address up to $10000: for 0x2000,
// (65536 - 8192) / 64 = 896. The highest valid address, 0xFFC0, still leaves room for one.
TEST(SpriteAddress, BlocksBelowTheTop) {
    EXPECT_EQ(blocksBelowTheTop(0x2000), 896);
    EXPECT_EQ(blocksBelowTheTop(0), 1024);
    EXPECT_EQ(blocksBelowTheTop(0xFF80), 2);
    EXPECT_EQ(blocksBelowTheTop(0xFFC0), 1);
}

// Builds the expected file: the load address, low byte first, then the blocks unchanged. 832 is
// 0x0340 and gives the bytes 0x40, 0x03. The braces make a string of exactly two characters, so a
// zero byte, as in 0x2000, is kept. The address must be below 0x10000 to fit.
std::string prgOf(std::uint32_t address, const std::string& blocks) {
    return std::string{static_cast<char>(address & 0xFF), static_cast<char>(address >> 8)} + blocks;
}

TEST(PrgFile, EveryEndOfTheRun) {
    const std::string sheet = mixedSheet();
    const std::string raw = readGolden("mixed.bin");
    const std::string console = readGolden("mixed-kick-dec.console");
    // The banner is cut off here because the loop puts it in front of every row's console text,
    // including rows that end before any progress.
    const std::string progress = console.substr(bannerLine().size());
    const std::string source = readGolden("mixed-kick-dec.asm");
    // The + 2 keeps the line end, so that an error message can be appended directly as the next
    // line.
    const std::string firstProgress = progress.substr(0, progress.find("\r\n") + 2);
    // All the source text that precedes the second sprite's heading, which is what stays in the
    // file when the run ends after one sprite.
    const std::string block0 = source.substr(0, source.find("//  sprite: 1"));
    struct Row {
        const char* name;
        std::string sheet;
        std::vector<std::string> arguments;  // after "-s sheet.bmp -d out.asm"
        // Names that the simulated file system refuses to create.
        std::set<std::string> uncreatable;
        std::string console;                       // after the banner
        std::map<std::string, std::string> files;  // every file but the sheet
        int status;
    };
    // The room follows from the address: $FF40 + 3 * 64 is exactly $10000, so all three sprites
    // fit, while $FFC0 holds one and 65408 ($FF80) two. A sprite without room gets no progress
    // line, but one with an illegal colour does, before its error. A refused address leaves no
    // output at all, whereas a missing name or a failed creation leaves the outputs created
    // earlier, empty. The message repeats the address as typed, hence "$ffC0".
    const Row rows[] = {
        {"complete at $2000",
         sheet,
         {"-prg", "out.prg"},
         {},
         progress,
         {{"out.asm", source}, {"out.prg", prgOf(0x2000, raw)}},
         0},
        {"-at in hex, lower case",
         sheet,
         {"-prg", "out.prg", "-at", "$c000"},
         {},
         progress,
         {{"out.asm", source}, {"out.prg", prgOf(0xC000, raw)}},
         0},
        {"-at in decimal, the last one given",
         sheet,
         {"-at", "$c000", "-prg", "out.prg", "-at", "832"},
         {},
         progress,
         {{"out.asm", source}, {"out.prg", prgOf(832, raw)}},
         0},
        {"three sprites end at $FFFF",
         sheet,
         {"-prg", "out.prg", "-at", "$FF40"},
         {},
         progress,
         {{"out.asm", source}, {"out.prg", prgOf(0xFF40, raw)}},
         0},
        {"the second sprite would pass $FFFF",
         sheet,
         {"-prg", "out.prg", "-at", "$ffC0"},
         {},
         firstProgress + "Error: The sprites do not fit below $10000 from $ffC0.\r\n",
         {{"out.asm", block0}, {"out.prg", prgOf(0xFFC0, raw.substr(0, 64))}},
         1},
        {"the third, the address in decimal",
         sheet,
         {"-at", "65408", "-prg", "out.prg"},
         {},
         progress.substr(0, progress.rfind(" >> ")) +
             "Error: The sprites do not fit below $10000 from 65408.\r\n",
         {{"out.asm", source.substr(0, source.find("//  sprite: 2"))},
          {"out.prg", prgOf(0xFF80, raw.substr(0, 128))}},
         1},
        {"-at high without -prg",
         sheet,
         {"-at", "$FFC0", "-b", "out.bin"},
         {},
         progress,
         {{"out.asm", source}, {"out.bin", raw}},
         0},
        {"-at refused",
         sheet,
         {"-prg", "out.prg", "-at", "8193"},
         {},
         "Error: Sprite address must be a multiple of 64 from $0000 to $FFC0: 8193\r\n",
         {},
         1},
        {"-at refused without -prg",
         sheet,
         {"-at", "$10000"},
         {},
         "Error: Sprite address must be a multiple of 64 from $0000 to $FFC0: $10000\r\n",
         {},
         1},
        {"-at last, with no address",
         sheet,
         {"-prg", "out.prg", "-at"},
         {},
         "Error: Sprite address must be a multiple of 64 from $0000 to $FFC0: \r\n",
         {},
         1},
        {"the label name is checked first",
         sheet,
         {"-at", "1", "-l", "9"},
         {},
         "Error: Label name must start with a letter, hold only letters, digits and _, and be at "
         "most 32 long: "
         "9\r\n",
         {},
         1},
        {"the address is checked before the picture is read",
         "",
         {"-at", "1"},
         {},
         "Error: Sprite address must be a multiple of 64 from $0000 to $FFC0: 1\r\n",
         {},
         1},
        {"-prg last",
         sheet,
         {"-b", "out.bin", "-prg"},
         {},
         "Error: No destination file for PRG output.\r\n",
         {{"out.asm", ""}, {"out.bin", ""}},
         1},
        {"the C file's name is checked first",
         sheet,
         {"-prg", "", "-c", ""},
         {},
         "Error: No destination file for C output.\r\n",
         {{"out.asm", ""}},
         1},
        {"the same file as -d",
         sheet,
         {"-prg", "out.asm"},
         {},
         "Error: Two outputs name the same file: out.asm\r\n",
         {{"out.asm", ""}},
         1},
        {"the picture",
         sheet,
         {"-prg", "sheet.bmp"},
         {},
         "Error: Output file is the source picture: sheet.bmp\r\n",
         {},
         1},
        {"created after the C file",
         sheet,
         {"-prg", "dir", "-c", "out.c"},
         {"dir"},
         "Error: Cannot create output file: dir\r\n",
         {{"out.asm", ""}, {"out.c", ""}},
         1},
        {"illegal colour in the third sprite",
         sheetWithIllegalThirdSprite(4),
         {"-prg", "out.prg"},
         {},
         progress + crlfLines({"", "ERROR: Illegal use of color value found on current line.",
                               "       Remap colors on source pic and use",
                               "       colors 0-3 only inside rectangle frame.", ""}),
         {{"out.asm", source.substr(0, source.find("//  sprite: 2"))},
          {"out.prg", prgOf(0x2000, raw.substr(0, 128))}},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memory::World world;
        world.arguments = {"-s", "sheet.bmp", "-d", "out.asm"};
        // The row's arguments come after the common ones, so a row can end with an option that
        // lacks its value.
        world.arguments.insert(world.arguments.end(), row.arguments.begin(), row.arguments.end());
        // An empty sheet means that no picture exists. The row that uses it would end on a
        // different error if the picture were opened before the address was checked.
        if (!row.sheet.empty()) world.files = {{"sheet.bmp", row.sheet}};
        world.uncreatable = row.uncreatable;
        // The run changes the world in place: its console, files and exit status are read from the
        // same object afterwards.
        runWorld(world);
        std::map<std::string, std::string> expected = row.files;
        // The picture must survive every run unchanged, also when it is named as the output.
        if (!row.sheet.empty()) expected["sheet.bmp"] = row.sheet;
        EXPECT_EQ(world.console, bannerLine() + row.console);
        // Comparing the whole map also catches a file that should not have been left behind.
        EXPECT_EQ(world.files, expected);
        EXPECT_EQ(world.exitStatus, row.status);
    }
    // A write that fails, and "-prg" alone, which counts.
    memory::World unwritable;
    unwritable.arguments = {"-s", "sheet.bmp", "-d", "out.asm", "-prg", "out.prg", "-p"};
    unwritable.files = {{"sheet.bmp", sheet}};
    // Unlike an uncreatable file, this one can be created and fails only on writing, so the full
    // progress text comes before the error. The prompt from "-p" follows it.
    unwritable.unwritable = {"out.prg"};
    runWorld(unwritable);
    EXPECT_EQ(unwritable.console, console + "Error: Cannot write output file: out.prg\r\n" +
                                      "Press RETURN to continue....\r\n");
    EXPECT_EQ(unwritable.exitStatus, 1);
    // With "-prg" as the only option, the run gets as far as asking for a source.
    EXPECT_EQ(runTool({"-prg", "out.prg"}).console,
              bannerLine() + "Error: No source filename found.\r\n");
}

// Where both limits hold, the lower one ends the run: the SpritePad 2 file's 256 sprites, or the
// room below $10000.
TEST(PrgFile, TheLowerLimitEndsTheRun) {
    // One sprite more than the SpritePad 2 limit, so that this limit can be reached at all.
    const std::string sheet = sheets::encodeBmp(framesPicture(257));
    const std::vector<std::string> both = {"-s",      "sheet.bmp", "-d",   "out.asm", "-f",
                                           "out.spd", "-spd2",     "-prg", "out.prg"};
    struct Row {
        const char* at;
        std::size_t sprites;
        std::string message;
    };
    // From $B000 there is room for 0x5000 / 64 = 320 sprites, so the limit of 256 comes first.
    // From $C040 there is room for 0x3FC0 / 64 = 255, one fewer than that limit, so the address
    // ends the run.
    const Row rows[] = {
        {"$B000", 256, "Error: A SpritePad 2 file holds at most 256 sprites."},
        {"$C040", 255, "Error: The sprites do not fit below $10000 from $C040."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at);
        std::vector<std::string> arguments = both;
        arguments.insert(arguments.end(), {"-at", row.at});
        const memory::World world = runTool(arguments, {{"sheet.bmp", sheet}});
        // Takes the last console line. The text ends in "\r\n", whose first character is at size -
        // 2, so searching back from size - 3 skips it and finds the line end before; + 2 steps
        // past that one.
        EXPECT_EQ(world.console.substr(world.console.rfind("\r\n", world.console.size() - 3) + 2),
                  row.message + "\r\n");
        // Two address bytes and 64 for each sprite written before the limit: 16386 bytes for 256
        // sprites, 16322 for 255. The sprites already written stay in the file although the run
        // fails.
        EXPECT_EQ(world.files.at("out.prg").size(), 2 + 64 * row.sprites);
        EXPECT_EQ(world.exitStatus, 1);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
