// The BASIC listing ("-basic") run by a BASIC interpreter from Debian, bwbasic, with every POKE
// turned into a PRINT of its address and value and every PEEK answered from the registers of a
// C64 that has just started: what it pokes must be the raw file's bytes at their address, the
// SpritePad file's colours, and in each bank the screen, the character copy and the VIC-II's
// bank and registers.
#include <map>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "png_builder.h"
#include "support/examples.h"
#include "support/process.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

bool bwbasicInstalled() {
#ifdef _WIN32
    return false;
#else
    return std::system("command -v bwbasic >/dev/null 2>&1") == 0;
#endif
}

// The registers a listing reads, as a C64 has them at the READY prompt: CIA 2's port A with bank
// 0 selected ($97), $D018 with the screen at $0400 and the upper-case characters ($15), CIA 1's
// interrupt control ($81), the processor port ($37); the end of the program in 45 and 46.
struct Machine {
    unsigned programEnd = 4096;
};

// The listing as bwbasic runs it: a function FNP for PEEK, whose comparisons give -1 when true,
// and each POKE a PRINT.
std::string interpreted(const std::string& listing, const Machine& machine) {
    std::string text = "1 DEF FNP(X)=-151*(X=56576)-21*(X=53272)-129*(X=56334)-55*(X=1)-" +
                       std::to_string(machine.programEnd % 256) + "*(X=45)-" +
                       std::to_string(machine.programEnd / 256) + "*(X=46)\r\n";
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        for (std::size_t at = line.find("POKE "); at != std::string::npos;
             at = line.find("POKE ", at)) {
            line.replace(at, 5, "PRINT ");
        }
        for (std::size_t at = line.find("PEEK("); at != std::string::npos;
             at = line.find("PEEK(", at)) {
            line.replace(at, 5, "FNP(");
        }
        text += line + "\n";
    }
    return text;
}

// One POKE: to the I/O chips or to RAM. With the character ROM switched in (bit 2 of the
// processor port at address 1 clear), a write to $D000 to $DFFF goes to the RAM below it.
struct Write {
    long address;
    long value;
    bool belowTheRom;
};

// What the listing printed: its pokes in order, and every other line.
struct Pokes {
    std::vector<Write> writes;
    std::vector<std::string> otherLines;

    // The value last poked to `address` (the I/O chip there, for $D000 to $DFFF), or -1.
    long at(long address) const {
        long value = -1;
        for (const Write& write : writes) {
            if (write.address == address && !write.belowTheRom) value = write.value;
        }
        return value;
    }
    // The pokes from `start` to `end`, to RAM where the I/O chips lie there.
    std::size_t ramWritesIn(long start, long end) const {
        std::size_t count = 0;
        for (const Write& write : writes) {
            count += write.address >= start && write.address < end && ramWrite(write);
        }
        return count;
    }
    std::size_t ioWritesTo(long address) const {
        std::size_t count = 0;
        for (const Write& write : writes) count += write.address == address && !write.belowTheRom;
        return count;
    }
    static bool ramWrite(const Write& write) {
        return write.belowTheRom || write.address < 0xD000 || write.address >= 0xE000;
    }
};

Pokes run(const TempFolder& folder, const std::string& listing, const Machine& machine) {
    writeFile(folder / "run.bas", interpreted(listing, machine));
    EXPECT_EQ(runInFolder(folder, "bwbasic run.bas </dev/null >printed.txt 2>&1"), 0);
    std::istringstream lines(readFile(folder / "printed.txt"));
    Pokes pokes;
    long port = 55;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        long address = 0;
        long value = 0;
        std::string rest;
        if (fields >> address >> value && !(fields >> rest)) {
            const bool romIn = (port & 4) == 0;
            pokes.writes.push_back(
                {address, value, romIn && address >= 0xD000 && address < 0xE000});
            if (address == 1) port = value;
        } else {
            pokes.otherLines.push_back(line);
        }
    }
    return pokes;
}

// Sprites of every colour, the first one hires or multicolour, the others multicolour, in C64
// colours.
std::string basicSheet(int sprites, bool multicolourFirst = false) {
    sheets::Picture picture = sheets::blankPicture((25 * sprites + 4) / 4 * 4, 25, 0);
    giveC64Colours(picture);
    for (int i = 0; i < sprites; ++i) {
        sheets::drawFramedSprite(picture, 25 * i, 1,
                                 i == 0 && !multicolourFirst ? hiresArt() : multicolourArt());
    }
    return sheets::encodeBmp(picture);
}

TEST(BasicInterpreter, PokesTheRawFileAndTheColours) {
    if (!bwbasicInstalled()) {
        GTEST_SKIP() << "bwbasic is not installed here (Debian package bwbasic); the listing "
                        "was not run";
    }
    struct Row {
        const char* at;  // in decimal: a shell would take "$2000" for $2 and "000"
        int sprites;
        long address;
        long bankBits;    // what CIA 2's port gets: 151 AND 252, the bank's inverted number
        long screenBits;  // what $D018 gets
        long screenPage;  // what 648 gets
        long pointer;     // where sprite 0's pointer lies
        long characters;  // where the character ROM's copy goes; -1: none
        bool multicolour = false;  // sprite 0
    };
    const Row rows[] = {
        {"8192", 3, 0x2000, -1, -1, -1, 2040, -1},
        {"832", 3, 832, -1, -1, -1, 2040, -1, true},
        {"24576", 2, 0x6000, 150, 5, 64, 17400, 0x5000},
        {"33024", 2, 0x8100, 149, 5 | 16, 132, 34808, -1},
        {"49152", 2, 0xC000, 148, 5 | 16, 196, 51192, 0xD000},
        {"53248", 2, 0xD000, 148, 8, 192, 50168, 0xE000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at);
        TempFolder folder;
        writeFile(folder / "sheet.bmp", basicSheet(row.sprites, row.multicolour));
        const ProgramRun tool =
            runProgram(folder, {"-s", "sheet.bmp", "-d", "sprites.asm", "-b", "raw.bin", "-f",
                                "sheet.spd", "-basic", "sprites.bas", "-at", row.at});
        ASSERT_EQ(tool.status, 0) << tool.out;
        const std::string raw = readFile(folder / "raw.bin");
        const std::string spritePad = readFile(folder / "sheet.spd");
        ASSERT_EQ(raw.size(), 64u * static_cast<std::size_t>(row.sprites));
        const Pokes pokes = run(folder, readFile(folder / "sprites.bas"), Machine{});
        // The sprites, byte after byte at their address.
        std::string loaded;
        long next = row.address;
        for (const Write& write : pokes.writes) {
            if (write.address < row.address ||
                write.address >= row.address + static_cast<long>(raw.size()) ||
                !Pokes::ramWrite(write)) {
                continue;
            }
            EXPECT_EQ(write.address, next);
            ++next;
            loaded += static_cast<char>(write.value);
        }
        EXPECT_TRUE(loaded == raw) << "the poked bytes are not the raw file";
        // The colours: multicolour 1 and 2, and sprite 0's own colour of its flag byte.
        EXPECT_EQ(pokes.at(53285), static_cast<unsigned char>(spritePad[1]));
        EXPECT_EQ(pokes.at(53286), static_cast<unsigned char>(spritePad[2]));
        EXPECT_EQ(pokes.at(53287), static_cast<unsigned char>(spritePad[3 + 63]) & 15);
        // The bank and the screen: untouched in bank 0.
        EXPECT_EQ(pokes.at(56576), row.bankBits);
        EXPECT_EQ(pokes.at(53272), row.screenBits);
        EXPECT_EQ(pokes.at(648), row.screenPage);
        EXPECT_EQ(pokes.at(row.pointer), (row.address & 0x3FFF) / 64);
        // The character ROM copied below the ROM or elsewhere, and the sprites under the I/O
        // chips poked to RAM; each time with interrupts off and the ROM in, both back after.
        const std::size_t copies = row.characters >= 0 ? 1 : 0;
        const std::size_t romSwitches = copies + (row.address >= 0xD000 ? 1 : 0);
        if (copies != 0) {
            const std::size_t sprites =
                row.address >= row.characters && row.address < row.characters + 4096 ? raw.size()
                                                                                     : 0;
            EXPECT_EQ(pokes.ramWritesIn(row.characters, row.characters + 4096), 4096u + sprites);
        }
        EXPECT_EQ(pokes.ioWritesTo(56334), 2 * romSwitches);
        EXPECT_EQ(pokes.ioWritesTo(1), 2 * romSwitches);
        if (romSwitches != 0) {
            EXPECT_EQ(pokes.at(56334), 129);
            EXPECT_EQ(pokes.at(1), 55);
        }
        // Sprite 0 in its packing, in the middle of the screen, on.
        EXPECT_EQ(pokes.at(53276), row.multicolour ? 1 : 0);
        EXPECT_EQ((static_cast<unsigned char>(spritePad[3 + 63]) & 0x80) != 0, row.multicolour);
        EXPECT_EQ(pokes.at(53248), 172);
        EXPECT_EQ(pokes.at(53249), 139);
        EXPECT_EQ(pokes.at(53264), 0);
        EXPECT_EQ(pokes.at(53269), 1);
    }
}

// A program that ends at or below the sprites' address less its two variables runs; one byte
// longer, it stops with its message and pokes nothing.
TEST(BasicInterpreter, StopsWhenTheProgramReachesItsSprites) {
    if (!bwbasicInstalled()) {
        GTEST_SKIP() << "bwbasic is not installed here (Debian package bwbasic); the listing "
                        "was not run";
    }
    TempFolder folder;
    writeFile(folder / "sheet.bmp", basicSheet(2));
    ASSERT_EQ(runProgram(folder, {"-s", "sheet.bmp", "-d", "sprites.asm", "-basic", "sprites.bas"})
                  .status,
              0);
    const std::string listing = readFile(folder / "sprites.bas");
    const Pokes fits = run(folder, listing, Machine{0x2000 - 14});
    EXPECT_EQ(fits.ramWritesIn(0x2000, 0x2000 + 128), 128u);
    const Pokes reaches = run(folder, listing, Machine{0x2000 - 13});
    EXPECT_TRUE(reaches.writes.empty());
    bool said = false;
    for (const std::string& line : reaches.otherLines) {
        said = said || line.find("THIS PROGRAM REACHES 8192") != std::string::npos;
    }
    EXPECT_TRUE(said);
}

// The README's and the manual page's PRG and BASIC examples as they are printed: the PRG file
// that the command writes is loaded where the sprite pointer the C64 lines poke points; the
// listing that the command writes for the example sheet is the one printed, line for line.
TEST(Documentation, PrgAndBasicExamplesAsPrinted) {
    const std::string readme = readFile(MEVROLXX_README);
    const std::string manual = readFile(MEVROLXX_MANUAL);
    for (const char* marker : {"prg", "prg on the C64", "basic", "basic listing"}) {
        SCOPED_TRACE(marker);
        EXPECT_NE(readmeExample(readme, marker), "");
        EXPECT_EQ(readmeExample(readme, marker), manualExample(manual, marker));
    }
    // The PRG file: "mevrolxx ARGUMENTS" on one line.
    TempFolder folder;
    sheets::Picture picture = mixedPicture();
    writeFile(folder / "sheet.png", sheets::encodePng(picture));
    std::istringstream command(readmeExample(readme, "prg"));
    std::string word;
    command >> word;
    ASSERT_EQ(word, "mevrolxx");
    std::vector<std::string> arguments;
    while (command >> word) arguments.push_back(word);
    ASSERT_EQ(runProgram(folder, arguments).status, 0);
    const std::string prg = readFile(folder / "sprites.prg");
    ASSERT_EQ(prg.size(), 2u + 3u * 64u);
    const unsigned load = static_cast<unsigned char>(prg[0]) |
                          static_cast<unsigned>(static_cast<unsigned char>(prg[1])) << 8;
    const std::string lines = readmeExample(readme, "prg on the C64");
    EXPECT_EQ(lines.substr(0, lines.find('\n')), "LOAD \"SPRITES\",8,1");
    EXPECT_NE(lines.find("POKE 2040," + std::to_string((load & 0x3FFF) / 64) + ":POKE 53269,1"),
              std::string::npos)
        << "the pointer does not name the load address " << load;
    // The listing: the command as printed, in a folder that holds the example sheet where the
    // command looks for it.
    TempFolder repository;
    std::filesystem::create_directories(repository / "examples");
    writeFile(repository / "examples/demo.bmp", readFile(MEVROLXX_EXAMPLE_SHEET));
    std::istringstream basic(readmeExample(readme, "basic"));
    basic >> word;
    ASSERT_EQ(word, "mevrolxx");
    arguments.clear();
    while (basic >> word) arguments.push_back(word);
    ASSERT_EQ(runProgram(repository, arguments).status, 0);
    std::string written = readFile(repository / "demo.bas");
    for (std::size_t at = written.find("\r\n"); at != std::string::npos;
         at = written.find("\r\n", at)) {
        written.erase(at, 1);
    }
    EXPECT_EQ(written, readmeExample(readme, "basic listing"));
}

}  // namespace
}  // namespace mevrolxx::testing
