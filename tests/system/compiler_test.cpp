// The C file ("-c") through real compilers: gcc and clang (C99, every warning an error) compile a
// program that prints the array, the colours and the constants, which must be the raw file and
// the SpritePad file's values; cc65 compiles the same program for the C64 without a warning, and
// the bytes at its labels in the PRG must be the same. Then the README's and the manual page's C
// examples, built as they are printed.
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "png_builder.h"
#include "support/examples.h"
#include "support/process.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

bool installed(const std::string& program) {
#ifdef _WIN32
    (void)program;
    return false;
#else
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

// Runs `command` in the folder with both streams into one file; gives its status and the file.
int runCaptured(const TempFolder& folder, const std::string& command, std::string& printed) {
    const int status = runInFolder(folder, "( " + command + " ) >printed.txt 2>&1");
    printed = readFile(folder / "printed.txt");
    return status;
}

// Prints the array, the colour table and the constants of the file sprites.c (whose names start
// with NAME) as bytes: the count in two bytes, low first. For the C64 it is only compiled: the
// same bytes are read from the PRG at the labels of the two arrays and of `constants`.
std::string printingProgram(const std::string& name) {
    return "#include <stdio.h>\n"
           "#include \"sprites.c\"\n"
           "const unsigned char constants[5] = {\n"
           "    " +
           name + "_count & 255, " + name + "_count >> 8, " + name +
           "_background,\n"
           "    " +
           name + "_multicolour1, " + name +
           "_multicolour2\n"
           "};\n"
           "int main(void)\n"
           "{\n"
           "    fwrite(" +
           name + ", 1, sizeof " + name +
           ", stdout);\n"
           "    fwrite(" +
           name + "_colours, 1, sizeof " + name +
           "_colours, stdout);\n"
           "    fwrite(constants, 1, sizeof constants, stdout);\n"
           "    return 0;\n"
           "}\n";
}

// The addresses in a VICE label file of ld65 ("al 001200 ._sprites"), by name without the dot.
std::map<std::string, unsigned> labelsOf(const std::string& file) {
    std::map<std::string, unsigned> labels;
    std::istringstream lines(file);
    std::string al;
    std::string address;
    std::string name;
    while (lines >> al >> address >> name) {
        if (al == "al" && name.size() > 1)
            labels[name.substr(1)] = static_cast<unsigned>(std::stoul(address, nullptr, 16));
    }
    return labels;
}

// `count` bytes of a PRG file from C64 address `address` on; empty when the file lacks them.
std::string prgBytes(const std::string& prg, unsigned address, std::size_t count) {
    if (prg.size() < 2) return "";
    const unsigned load = static_cast<unsigned char>(prg[0]) |
                          static_cast<unsigned>(static_cast<unsigned char>(prg[1])) << 8;
    if (address < load || 2 + (address - load) + count > prg.size()) return "";
    return prg.substr(2 + (address - load), count);
}

// 20 sprites in C64 colours: hires, multicolour and random ones, so that the colour table takes
// two lines.
std::string compilerSheet() {
    sheets::Picture picture = sheets::blankPicture(504, 25, 0);
    giveC64Colours(picture);
    for (int i = 0; i < 20; ++i) {
        std::vector<std::string> art = i < 3 ? hiresArt() : multicolourArt();
        for (std::size_t r = 0; r < art.size(); ++r) {
            for (std::size_t c = 0; c < art[r].size(); ++c) {
                if (i >= 4 && (r * 7 + c * 3 + static_cast<std::size_t>(i)) % 5 == 0) {
                    art[r][c] = ".123"[(r + c + static_cast<std::size_t>(i)) % 4];
                }
            }
        }
        sheets::drawFramedSprite(picture, 25 * i, 1, art);
    }
    return sheets::encodeBmp(picture);
}

TEST(CCompilers, ArrayColoursAndConstantsAreTheToolsBytes) {
    const bool cc65 = installed("cl65");
    std::vector<std::string> hosts;
    for (const char* compiler : {"gcc", "clang"}) {
        if (installed(compiler)) hosts.emplace_back(compiler);
    }
    if (hosts.empty() && !cc65) GTEST_SKIP() << "no C compiler here (gcc, clang, cc65)";
    TempFolder folder;
    writeFile(folder / "sheet.bmp", compilerSheet());
    for (const bool labels : {false, true}) {
        for (const bool hex : {false, true}) {
            SCOPED_TRACE(std::string(labels ? "with -l" : "without -l") +
                         (hex ? ", hex" : ", decimal"));
            std::vector<std::string> arguments = {"-s", "sheet.bmp", "-d", "sprites.asm",
                                                  "-b", "raw.bin",   "-f", "sheet.spd",
                                                  "-c", "sprites.c"};
            if (hex) arguments.emplace_back("-hex");
            if (labels) arguments.insert(arguments.end(), {"-l", "Ship_2"});
            const std::string name = labels ? "Ship_2" : "sprites";
            const ProgramRun run = runProgram(folder, arguments);
            ASSERT_EQ(run.status, 0) << run.out;
            const std::string raw = readFile(folder / "raw.bin");
            const std::string spritePad = readFile(folder / "sheet.spd");
            ASSERT_EQ(raw.size(), 20u * 64u);
            std::string colours;
            for (std::size_t n = 0; n < 20; ++n) colours += spritePad[3 + 64 * n + 63];
            const std::string constants = std::string("\x14\x00", 2) + spritePad.substr(0, 3);
            writeFile(folder / "print.c", printingProgram(name));
            for (const std::string& compiler : hosts) {
                SCOPED_TRACE(compiler);
                std::string printed;
                EXPECT_EQ(runCaptured(folder,
                                      compiler + " -std=c99 -Wall -Wextra -pedantic -Werror "
                                                 "-o print print.c",
                                      printed),
                          0);
                EXPECT_EQ(printed, "");
                ASSERT_EQ(runInFolder(folder, "./print >printed.bin"), 0);
                EXPECT_TRUE(readFile(folder / "printed.bin") == raw + colours + constants)
                    << "the printed bytes differ from the tool's";
            }
            if (!cc65) continue;
            SCOPED_TRACE("cc65");
            std::string printed;
            EXPECT_EQ(
                runCaptured(folder, "cl65 -t c64 -Ln labels.txt -o print.prg print.c", printed), 0);
            EXPECT_EQ(printed, "");  // cc65 and ld65 print their warnings
            const std::string prg = readFile(folder / "print.prg");
            const std::map<std::string, unsigned> found = labelsOf(readFile(folder / "labels.txt"));
            ASSERT_EQ(found.count("_" + name), 1u);
            ASSERT_EQ(found.count("_constants"), 1u);
            EXPECT_TRUE(prgBytes(prg, found.at("_" + name), raw.size()) == raw);
            EXPECT_EQ(prgBytes(prg, found.at("_" + name + "_colours"), 20), colours);
            EXPECT_EQ(prgBytes(prg, found.at("_constants"), 5), constants);
        }
    }
    if (!cc65)
        GTEST_SKIP() << "cc65 is not installed here (Debian package cc65); only " << hosts.size()
                     << " host compilers were run";
}

// The C header ("-ch"): a program of two sources that both include it, linked with the C file,
// builds without a warning; on the host it prints the array, the colour table and the count,
// which must be the raw file's and the SpritePad file's. cc65 builds the same three files for
// the C64.
TEST(CCompilers, HeaderSharedByTwoSources) {
    const bool cc65 = installed("cl65");
    std::vector<std::string> hosts;
    for (const char* compiler : {"gcc", "clang"}) {
        if (installed(compiler)) hosts.emplace_back(compiler);
    }
    if (hosts.empty() && !cc65) GTEST_SKIP() << "no C compiler here (gcc, clang, cc65)";
    TempFolder folder;
    writeFile(folder / "sheet.bmp", compilerSheet());
    const ProgramRun run =
        runProgram(folder, {"-s", "sheet.bmp", "-b", "raw.bin", "-f", "sheet.spd", "-c",
                            "sprites.c", "-ch", "sprites.h", "-l", "ship", "-q"});
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_FALSE(std::filesystem::exists(folder / "sprites.asm"));
    const std::string raw = readFile(folder / "raw.bin");
    const std::string spritePad = readFile(folder / "sheet.spd");
    std::string colours;
    for (std::size_t n = 0; n < 20; ++n) colours += spritePad[3 + 64 * n + 63];
    writeFile(folder / "colours.c",
              "#include \"sprites.h\"\n"
              "const unsigned char* colour_table(void) { return ship_colours; }\n");
    writeFile(folder / "main.c",
              "#include <stdio.h>\n"
              "#include \"sprites.h\"\n"
              "const unsigned char* colour_table(void);\n"
              "int main(void)\n"
              "{\n"
              "    fwrite(ship, 1, sizeof ship, stdout);\n"
              "    fwrite(colour_table(), 1, ship_count, stdout);\n"
              "    putchar(ship_count);\n"
              "    return 0;\n"
              "}\n");
    for (const std::string& compiler : hosts) {
        SCOPED_TRACE(compiler);
        std::string printed;
        EXPECT_EQ(runCaptured(folder,
                              compiler + " -std=c99 -Wall -Wextra -pedantic -Werror -o two main.c "
                                         "colours.c sprites.c",
                              printed),
                  0);
        EXPECT_EQ(printed, "");
        ASSERT_EQ(runInFolder(folder, "./two >printed.bin"), 0);
        EXPECT_TRUE(readFile(folder / "printed.bin") == raw + colours + "\x14")
            << "the printed bytes differ from the tool's";
    }
    if (!cc65) GTEST_SKIP() << "cc65 is not installed here (Debian package cc65)";
    std::string printed;
    EXPECT_EQ(runCaptured(folder, "cl65 -t c64 -o two.prg main.c colours.c sprites.c", printed), 0);
    EXPECT_EQ(printed, "");
}

// The README's and the manual page's C examples, built as they are printed: each compiler's
// lines, then the common main. gcc and clang link it for the host (it is not run there) and the
// array must lie at a multiple of 64; cc65 builds it for the C64 with the README's command and
// linker configuration, and its array must lie at a multiple of 64 in the PRG and hold the
// sprites. oscar64's lines are only compared between the two documents.
TEST(Documentation, CExamplesBuildAsPrinted) {
    const std::string readme = readFile(MEVROLXX_README);
    const std::string manual = readFile(MEVROLXX_MANUAL);
    for (const char* marker :
         {"C main", "cc65 C", "cc65 linker segment", "gcc C", "oscar64 C", "c header"}) {
        SCOPED_TRACE(marker);
        EXPECT_NE(readmeExample(readme, marker), "");
        EXPECT_EQ(readmeExample(readme, marker), manualExample(manual, marker));
    }
    const std::string main = readmeExample(readme, "C main");
    sheets::Picture picture = mixedPicture();
    giveC64Colours(picture);
    int built = 0;
    for (const char* compiler : {"gcc", "clang"}) {
        if (!installed(compiler)) continue;
        SCOPED_TRACE(compiler);
        TempFolder folder;
        writeFile(folder / "sheet.png", sheets::encodePng(picture));
        const std::string lines = readmeExample(readme, "gcc C");
        ASSERT_EQ(runProgram(folder, commandOf(lines)).status, 0);
        writeFile(folder / "main.c", lines + main);
        std::string printed;
        EXPECT_EQ(runCaptured(folder,
                              std::string(compiler) +
                                  " -std=c99 -Wall -Wextra -pedantic -Werror -o main main.c",
                              printed),
                  0);
        EXPECT_EQ(printed, "");
        ASSERT_EQ(runCaptured(folder, "nm main", printed), 0);
        std::istringstream symbols(printed);
        std::string line;
        bool found = false;
        while (std::getline(symbols, line)) {
            if (line.size() < 6 || line.substr(line.size() - 5) != " ship") continue;
            found = true;
            EXPECT_EQ(std::stoull(line.substr(0, line.find(' ')), nullptr, 16) % 64, 0u) << line;
        }
        EXPECT_TRUE(found) << "no symbol ship in the program";
        ++built;
    }
    if (installed("cl65")) {
        SCOPED_TRACE("cc65");
        TempFolder folder;
        writeFile(folder / "sheet.png", sheets::encodePng(picture));
        const std::string lines = readmeExample(readme, "cc65 C");
        std::vector<std::string> arguments = commandOf(lines);
        arguments.insert(arguments.end(), {"-b", "raw.bin"});
        ASSERT_EQ(runProgram(folder, arguments).status, 0);
        writeFile(folder / "main.c", lines + main);
        // cc65's own configuration with the README's line after its LOWCODE line.
        std::string printed;
        ASSERT_EQ(
            runCaptured(folder, "cat \"$(cl65 --print-target-path)/../cfg/c64.cfg\"", printed), 0);
        const std::size_t lowcode = printed.find("    LOWCODE:");
        ASSERT_NE(lowcode, std::string::npos) << printed;
        ASSERT_NE(readme.find("after the `LOWCODE` line"), std::string::npos);
        printed.insert(printed.find('\n', lowcode) + 1,
                       readmeExample(readme, "cc65 linker segment"));
        writeFile(folder / "sprites.cfg", printed);
        ASSERT_NE(readme.find("`cl65 -t c64 -C sprites.cfg main.c`"), std::string::npos);
        EXPECT_EQ(runCaptured(folder, "cl65 -t c64 -C sprites.cfg main.c -Ln labels.txt", printed),
                  0);
        EXPECT_EQ(printed, "");
        const std::map<std::string, unsigned> labels = labelsOf(readFile(folder / "labels.txt"));
        ASSERT_EQ(labels.count("_ship"), 1u);
        EXPECT_EQ(labels.at("_ship") % 64, 0u);
        const std::string raw = readFile(folder / "raw.bin");
        ASSERT_EQ(raw.size(), 3u * 64u);
        // Where bank 0 shows them: past the screen and below the character ROM's image at $1000.
        EXPECT_GE(labels.at("_ship"), 0x0800u);
        EXPECT_LE(labels.at("_ship") + raw.size(), 0x1000u);
        EXPECT_TRUE(prgBytes(readFile(folder / "main"), labels.at("_ship"), raw.size()) == raw);
        ++built;
    }
    if (built == 0) GTEST_SKIP() << "none of gcc, clang and cl65 is installed here";
}

}  // namespace
}  // namespace mevrolxx::testing
