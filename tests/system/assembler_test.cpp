// The real assemblers on the real program's source: each dialect, decimal and hex, with and
// without labels, must assemble to exactly the raw file, and the labels and constants to what
// the SpritePad file says.
#include <random>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "png_builder.h"
#include "support/examples.h"
#include "support/process.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

// One installed assembler: how the test includes the tool's file and assembles it to a plain
// binary.
struct Assembler {
    const char* name;
    const char* flag;        // the tool's dialect flag
    const char* sourceName;  // the tool's output, as the wrapper includes it
    const char* programs;    // what must be installed
    const char* package;     // the Debian package
    const char* prologue;    // the wrapper's lines before the include
    const char* include;
    const char* word;  // the directive of a 16-bit value
    const char* wrapperName;
    const char* build;   // assembles the wrapper into out.bin
    const char* config;  // ld65's linker configuration, or nullptr
};

// Each wrapper writes one byte of its own, $EE at $1000, and includes the tool's file after it at
// $1001, one byte past a multiple of 64. The byte puts the align padding inside the binary
// (64tass's ".align" skips without writing, and a plain binary starts at the first byte written),
// and for ca65 it lies in a segment that the linker configuration aligns to 64, so that ld65 has
// no reason to warn about the ".align 64" inside.
const Assembler assemblers[] = {
    {"acme", "-acme", "sprites.a", "acme", "acme", "* = $1000\n!byte $EE\n",
     "!source \"sprites.a\"", "    !word", "wrapper.a", "acme -f plain -o out.bin wrapper.a",
     nullptr},
    {"tass64", "-64tass", "sprites.s", "64tass", "64tass", "    * = $1000\n    .byte $EE\n",
     "    .include \"sprites.s\"", "    .word", "wrapper.s",
     "64tass -q --nostart -o out.bin wrapper.s", nullptr},
    {"ca65", "-ca65", "sprites.s", "ca65 ld65", "cc65", "    .segment \"SPRITES\"\n    .byte $EE\n",
     "    .include \"sprites.s\"", "    .word", "wrapper.s",
     "ca65 -o wrapper.o wrapper.s && ld65 -C wrapper.cfg -o out.bin wrapper.o",
     "MEMORY { MAIN: start = $1000, size = $E000, file = %O; }\n"
     "SEGMENTS { SPRITES: load = MAIN, type = ro, align = 64; }\n"},
    {"dasm", "-dasm", "sprites.asm", "dasm", "dasm",
     "    processor 6502\n    org $1000\n    .byte $EE\n", "    include \"sprites.asm\"",
     "    .word", "wrapper.asm", "dasm wrapper.asm -oout.bin -f3", nullptr},
    {"xa", "-xa", "sprites.s", "xa", "xa65", "    * = $1000\n    .byte $EE\n",
     "#include \"sprites.s\"", "    .word", "wrapper.s", "xa -o out.bin wrapper.s", nullptr},
};

// GoogleTest names a failing row by its assembler.
void PrintTo(const Assembler& assembler, std::ostream* out) {
    *out << assembler.name;
}

constexpr unsigned origin = 0x1001;

// What an assembler printed, less the lines that every clean run prints (dasm's closing line).
std::string assemblerComplaints(const std::string& printed) {
    std::string complaints;
    std::size_t at = 0;
    while (at < printed.size()) {
        std::size_t end = printed.find('\n', at);
        if (end == std::string::npos) end = printed.size();
        const std::string line = printed.substr(at, end - at);
        if (!line.empty() && line != "Complete. (0)") complaints += line + "\n";
        at = end + 1;
    }
    return complaints;
}

bool installed(const Assembler& assembler) {
#ifdef _WIN32
    (void)assembler;
    return false;
#else
    const std::string probe = std::string("for p in ") + assembler.programs +
                              "; do command -v $p >/dev/null 2>&1 || exit 1; done";
    return std::system(probe.c_str()) == 0;
#endif
}

// Runs `command` in the folder with both streams into one file; gives its status and the file.
int runCaptured(const TempFolder& folder, const std::string& command, std::string& printed) {
    const int status = runInFolder(folder, "( " + command + " ) >printed.txt 2>&1");
    printed = readFile(folder / "printed.txt");
    return status;
}

// 20 sprites in C64 colours: three hires, then a multicolour one and 16 of random pixels, so that
// the colour table takes two lines.
std::string roundTripSheet() {
    sheets::Picture picture = sheets::blankPicture(504, 25, 0);
    giveC64Colours(picture);
    std::mt19937 random(18);
    for (int i = 0; i < 20; ++i) {
        std::vector<std::string> art = i == 0 ? hiresArt() : i == 1 ? checkerArt() : hiresArt();
        if (i == 3) art = multicolourArt();
        if (i > 3) {
            for (std::string& row : art) {
                for (char& c : row) c = ".123"[random() % 4];
            }
        }
        sheets::drawFramedSprite(picture, 25 * i, 1, art);
    }
    return sheets::encodeBmp(picture);
}

void putWord(std::string& bytes, unsigned value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8 & 0xFF);
}

class AssemblerRoundTrip : public ::testing::TestWithParam<Assembler> {};

TEST_P(AssemblerRoundTrip, AssemblesToTheRawFileAndTheSpritePadValues) {
    const Assembler& assembler = GetParam();
    if (!installed(assembler)) {
        GTEST_SKIP() << assembler.name << " is not installed here (Debian package "
                     << assembler.package << "); its round trip was not run";
    }
    TempFolder folder;
    writeFile(folder / "sheet.bmp", roundTripSheet());
    if (assembler.config != nullptr) writeFile(folder / "wrapper.cfg", assembler.config);
    // The longest label name the tool takes: every assembler must take it as a global label.
    const std::string name = "Ship_2_" + std::string(25, 'q');
    ASSERT_EQ(name.size(), 32u);
    for (const bool labels : {false, true}) {
        for (const bool hex : {false, true}) {
            SCOPED_TRACE(std::string(labels ? "with -l" : "without -l") +
                         (hex ? ", hex" : ", decimal"));
            std::vector<std::string> arguments = {
                "-s",      "sheet.bmp", "-d",        assembler.sourceName, "-b",
                "raw.bin", "-f",        "sheet.spd", assembler.flag};
            if (hex) arguments.emplace_back("-hex");
            if (labels) arguments.insert(arguments.end(), {"-l", name});
            const ProgramRun run = runProgram(folder, arguments);
            ASSERT_EQ(run.out.find("Error"), std::string::npos) << run.out;
            const std::string raw = readFile(folder / "raw.bin");
            const std::string spritePad = readFile(folder / "sheet.spd");
            ASSERT_EQ(raw.size(), 20u * 64u);
            ASSERT_EQ(spritePad.size(), 3u + 20u * 64u);

            // The wrapper: the include, then every label's and constant's value as a word.
            std::string wrapper = std::string(assembler.prologue) + assembler.include + "\n";
            std::vector<std::string> values;
            if (labels) {
                for (int n = 0; n < 20; ++n) values.push_back(name + "_" + std::to_string(n));
                for (const char* constant :
                     {"_colours", "_count", "_background", "_multicolour1", "_multicolour2"}) {
                    values.push_back(name + constant);
                }
            }
            for (const std::string& value : values) {
                wrapper += std::string(assembler.word) + " " + value + "\n";
            }
            writeFile(folder / assembler.wrapperName, wrapper);
            std::filesystem::remove(folder / "out.bin");
            std::string printed;
            EXPECT_EQ(runCaptured(folder, assembler.build, printed), 0) << printed;
            EXPECT_EQ(assemblerComplaints(printed), "");
            const std::string out = readFile(folder / "out.bin");

            std::string expected = "\xEE";
            unsigned start = origin;
            if (labels) {
                const unsigned padding = (64 - origin % 64) % 64;
                // The padding bytes are the assembler's choice (ACME fills with $EA).
                ASSERT_GE(out.size(), expected.size() + padding);
                expected += out.substr(expected.size(), padding);
                start += padding;
            }
            expected += raw;
            if (labels) {
                for (std::size_t n = 0; n < 20; ++n) expected += spritePad[3 + 64 * n + 63];
                for (unsigned n = 0; n < 20; ++n) putWord(expected, start + 64 * n);
                putWord(expected, start + 64 * 20);
                putWord(expected, 20);
                for (std::size_t k = 0; k < 3; ++k)
                    putWord(expected, static_cast<unsigned char>(spritePad[k]));
            }
            EXPECT_EQ(out.size(), expected.size());
            EXPECT_TRUE(out == expected) << "the assembled bytes differ from the tool's";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, AssemblerRoundTrip, ::testing::ValuesIn(assemblers),
                         [](const ::testing::TestParamInfo<Assembler>& row) {
                             return std::string(row.param.name);
                         });

// The README's and the manual page's include examples, assembled as they are printed: each is
// found by its marker, its first line (a comment) is the tool's command, and the whole text is
// the program. The binary must start with the sprite pointer code and hold the sprites at the
// multiple of 64 that the pointer names.
struct Example {
    const char* marker;
    const char* assembler;  // the row of `assemblers` that says what must be installed
    const char* mainName;
    const char* build;  // assembles mainName into main.bin
};

const Example examples[] = {
    {"acme", "acme", "main.a", "acme -f plain -o main.bin main.a"},
    {"64tass", "tass64", "main.s", "64tass -q --nostart -o main.bin main.s"},
    {"ca65", "ca65", "main.s", "ca65 -o main.o main.s && ld65 -C main.cfg -o main.bin main.o"},
    {"dasm", "dasm", "main.asm", "dasm main.asm -omain.bin -f3"},
    {"xa", "xa", "main.s", "xa -o main.bin main.s"},
};

const Assembler& assemblerNamed(const std::string& name) {
    for (const Assembler& assembler : assemblers) {
        if (assembler.name == name) return assembler;
    }
    throw std::runtime_error("no assembler " + name);
}

TEST(Documentation, IncludeExamplesAssembleAsPrinted) {
    const std::string readme = readFile(MEVROLXX_README);
    const std::string manual = readFile(MEVROLXX_MANUAL);
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manual.empty());
    // KickAssembler's example cannot be assembled here; both documents show it all the same.
    EXPECT_NE(readmeExample(readme, "kickassembler"), "");
    EXPECT_EQ(readmeExample(readme, "kickassembler"), manualExample(manual, "kickassembler"));
    sheets::Picture picture = mixedPicture();
    giveC64Colours(picture);
    int assembled = 0;
    for (const Example& example : examples) {
        if (!installed(assemblerNamed(example.assembler))) continue;
        for (const bool fromManual : {false, true}) {
            SCOPED_TRACE(std::string(example.marker) +
                         (fromManual ? " in the manual page" : " in the README"));
            auto extract = fromManual ? manualExample : readmeExample;
            const std::string& document = fromManual ? manual : readme;
            const std::string program = extract(document, example.marker);
            ASSERT_NE(program, "");
            TempFolder folder;
            writeFile(folder / "sheet.png", sheets::encodePng(picture));
            if (std::string(example.marker) == "ca65") {
                const std::string config = extract(document, "ca65 linker configuration");
                ASSERT_NE(config, "");
                writeFile(folder / "main.cfg", config);
            }
            std::vector<std::string> arguments = commandOf(program);
            arguments.insert(arguments.end(), {"-b", "raw.bin"});
            const ProgramRun run = runProgram(folder, arguments);
            ASSERT_EQ(run.out.find("Error"), std::string::npos) << run.out;
            writeFile(folder / example.mainName, program);
            std::string printed;
            EXPECT_EQ(runCaptured(folder, example.build, printed), 0) << printed;
            EXPECT_EQ(assemblerComplaints(printed), "");
            const std::string out = readFile(folder / "main.bin");
            const std::string raw = readFile(folder / "raw.bin");
            ASSERT_EQ(raw.size(), 192u);
            // lda #pointer, sta $07F8, rts; then the sprites at $0810 + offset.
            ASSERT_GE(out.size(), 6u);
            EXPECT_EQ(out.substr(0, 1), "\xA9");
            EXPECT_EQ(out.substr(2, 4), "\x8D\xF8\x07\x60");
            const std::size_t offset = out.find(raw);
            ASSERT_NE(offset, std::string::npos);
            const std::size_t address = 0x0810 + offset;
            EXPECT_EQ(address % 64, 0u);
            EXPECT_EQ(static_cast<unsigned char>(out[1]), (address & 0x3FFF) / 64);
            ++assembled;
        }
    }
    if (assembled == 0) GTEST_SKIP() << "none of the assemblers is installed here";
}

}  // namespace
}  // namespace mevrolxx::testing
