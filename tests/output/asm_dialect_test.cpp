// The source file in every dialect, and with labels ("-l"): whole runs compared byte for byte.
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "output/asm_writer.h"
#include "output/output_file.h"
#include "platform/platform_memory.h"
#include "sprites/sprite_encoder.h"
#include "support/golden.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

memory::World convert(const std::string& sheet, const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {"-s", "sheet.bmp", "-d", "out.asm",
                                          "-b", "out.bin",   "-f", "out.spd"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runTool(arguments, {{"sheet.bmp", sheet}});
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(Dialects, GoldenOutputs) {
    struct Row {
        const char* golden;
        bool coloured;  // the mixed sheet in C64 colours
        std::vector<std::string> options;
    };
    const Row rows[] = {
        {"mixed-64tass-dec", false, {"-64tass"}},
        {"mixed-64tass-hex", false, {"-64tass", "-hex"}},
        {"mixed-ca65-dec", false, {"-ca65"}},
        {"mixed-ca65-hex", false, {"-hex", "-ca65"}},
        {"mixed-dasm-dec", false, {"-dasm"}},
        {"mixed-dasm-hex", false, {"-dasm", "-hex"}},
        {"mixed-xa-dec", false, {"-xa"}},
        {"mixed-xa-hex", false, {"-xa", "-hex"}},
        {"mixed-kick-dec-labels", true, {"-l", "ship"}},
        {"mixed-kick-hex-labels", true, {"-l", "ship", "-hex"}},
        {"mixed-acme-hex-labels", true, {"-acme", "-hex", "-l", "ship"}},
        {"mixed-64tass-dec-labels", true, {"-64tass", "-l", "ship"}},
        {"mixed-ca65-hex-labels", true, {"-ca65", "-l", "ship", "-hex"}},
        {"mixed-dasm-dec-labels", true, {"-dasm", "-l", "ship"}},
        {"mixed-xa-dec-labels", true, {"-l", "ship", "-xa"}},
    };
    const std::string spritePad = convert(colouredMixedSheet(), {}).files.at("out.spd");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.golden);
        const memory::World world =
            convert(row.coloured ? colouredMixedSheet() : mixedSheet(), row.options);
        expectGolden(std::string(row.golden) + ".asm", world.files.at("out.asm"));
        // Neither the dialect nor the labels change the console, the raw file or the SpritePad
        // file.
        EXPECT_EQ(world.console, readGolden("mixed-kick-dec.console"));
        EXPECT_EQ(world.files.at("out.bin"), readGolden("mixed.bin"));
        if (row.coloured) {
            EXPECT_EQ(world.files.at("out.spd"), spritePad);
        }
    }
}

// The three decimal numbers of a data line right-aligned with spaces: "008" -> "  8".
std::string spacedNumbers(std::string line) {
    for (const std::size_t at : {10u, 15u, 20u}) {
        if (line[at] == '0') line[at] = ' ';
        if (line[at] == ' ' && line[at + 1] == '0') line[at + 1] = ' ';
    }
    return line;
}

// 64tass, ca65, dasm and xa write ACME's lines with the differences of each: ".byte", dasm's
// decimal numbers with spaces instead of leading zeros, xa's sprite comment line without colon.
TEST(Dialects, NewDialectsAreAcmesLinesWithTheirDifferences) {
    for (const bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex" : "decimal");
        std::vector<std::string> base;
        if (hex) base.emplace_back("-hex");
        auto sourceWith = [&](const std::string& flag) {
            std::vector<std::string> options = base;
            options.push_back(flag);
            return convert(mixedSheet(), options).files.at("out.asm");
        };
        const std::string acme = sourceWith("-acme");
        const std::string dotByte = replaceAll(acme, "!byte", ".byte");
        EXPECT_EQ(sourceWith("-64tass"), dotByte);
        EXPECT_EQ(sourceWith("-ca65"), dotByte);
        EXPECT_EQ(sourceWith("-xa"), replaceAll(dotByte, ";   sprite: ", ";   sprite "));
        std::string dasm;
        for (const std::string& line : splitLines(dotByte)) {
            // A data line has its comment at column 27; the align line's comes earlier.
            const bool dataLine = line.find(';') == 27;
            dasm += (!hex && dataLine ? spacedNumbers(line) : line) + "\r\n";
        }
        EXPECT_EQ(sourceWith("-dasm"), dasm);
        if (!hex) {
            EXPECT_NE(dasm, dotByte);
            EXPECT_NE(dasm.find("    .byte 255,   0, 170    ;  11111111........1.1.1.1.\r\n"),
                      std::string::npos);
        }
    }
}

// With "-l" every dialect adds the align line after the header, "ship_n:" after each sprite
// comment line and the trailer after the last block; nothing else changes.
TEST(Dialects, LabelsAddAlignLineNameLinesAndTrailer) {
    struct Row {
        const char* flag;  // nullptr: KickAssembler
        const char* alignLine;
        const char* directive;
        const char* constantOpener;
        const char* decimalTable;
    };
    const Row rows[] = {
        {nullptr, "    .align $40", "    .byte ", ".label ", "001, 130, 130"},
        {"-acme", "    !align 63, 0", "    !byte ", "", "001, 130, 130"},
        {"-64tass", "    .align 64", "    .byte ", "", "001, 130, 130"},
        {"-ca65", "    .align 64", "    .byte ", "", "001, 130, 130"},
        {"-dasm", "    ALIGN 64", "    .byte ", "", "  1, 130, 130"},
        {"-xa", "    .dsb (64 - (* & 63)) & 63, 0", "    .byte ", "", "001, 130, 130"},
    };
    for (const Row& row : rows) {
        for (const bool hex : {false, true}) {
            SCOPED_TRACE(std::string(row.flag == nullptr ? "KickAssembler" : row.flag) +
                         (hex ? " hex" : " decimal"));
            std::vector<std::string> options;
            if (row.flag != nullptr) options.emplace_back(row.flag);
            if (hex) options.emplace_back("-hex");
            const std::string plain = convert(colouredMixedSheet(), options).files.at("out.asm");
            options.insert(options.end(), {"-l", "ship"});
            const std::string labelled = convert(colouredMixedSheet(), options).files.at("out.asm");
            std::vector<std::string> lines = splitLines(plain);
            std::vector<std::string> want = {lines[0], lines[1], row.alignLine, ""};
            int n = 0;
            for (std::size_t k = 2; k < lines.size(); ++k) {
                want.push_back(lines[k]);
                if (lines[k].find("sprite") == 4)
                    want.push_back("ship_" + std::to_string(n++) + ":");
            }
            EXPECT_EQ(n, 3);
            const std::string opener = row.constantOpener;
            const std::vector<std::string> trailer = {
                "ship_colours:",
                std::string(row.directive) + (hex ? "$01, $82, $82" : row.decimalTable),
                "",
                opener + "ship_count = 3",
                opener + "ship_background = 6",
                opener + "ship_multicolour1 = 1",
                opener + "ship_multicolour2 = 7",
                "",
            };
            want.insert(want.end(), trailer.begin(), trailer.end());
            std::string wanted;
            for (const std::string& line : want) wanted += line + "\r\n";
            expectSameText(wanted, labelled);
        }
    }
}

// 20 hires sprites, then 13 multicolour ones: the colour table takes lines of 16, 16 and 1.
TEST(Dialects, ColourTableHoldsSixteenNumbersALine) {
    // 860 pixels wide: a BMP's width is a multiple of 4.
    sheets::Picture picture = sheets::blankPicture(26 * 33 + 2, 23);
    giveC64Colours(picture);
    for (int i = 0; i < 33; ++i) {
        sheets::drawFrame(picture, 26 * i, 0);
        if (i >= 20) sheets::setPixel(picture, 26 * i + 1, 1, 2);
    }
    const std::string sheet = sheets::encodeBmp(picture);
    struct Row {
        std::vector<std::string> options;
        const char* hires;
        const char* multicolour;
        const char* directive;
    };
    const Row rows[] = {
        {{"-l", "s"}, "001", "130", "    .byte "},
        {{"-acme", "-hex", "-l", "s"}, "$01", "$82", "    !byte "},
        {{"-dasm", "-l", "s"}, "  1", "130", "    .byte "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.directive + std::string(row.hires));
        const std::string source = convert(sheet, row.options).files.at("out.asm");
        std::string table = "\r\ns_colours:\r\n";
        for (int line = 0; line < 3; ++line) {
            table += row.directive;
            for (int k = 16 * line; k < 33 && k < 16 * line + 16; ++k) {
                if (k > 16 * line) table += ", ";
                table += k < 20 ? row.hires : row.multicolour;
            }
            table += "\r\n";
        }
        table += "\r\n";
        const std::size_t at = source.find(table);
        ASSERT_NE(at, std::string::npos);
        EXPECT_NE(source.find("s_count = 33\r\n", at), std::string::npos);
        EXPECT_NE(source.find("\r\ns_32:\r\n"), std::string::npos);
    }
}

// After a sprite with an illegal colour the labelled source keeps the first two blocks with
// their labels, and no trailer follows.
TEST(Dialects, NoTrailerAfterAnIllegalColour) {
    const std::string complete =
        convert(colouredMixedSheet(), {"-l", "ship", "-dasm"}).files.at("out.asm");
    // The header with its align line, and two blocks of 25 lines.
    std::size_t end = 0;
    for (int line = 0; line < 4 + 2 * 25; ++line) end = complete.find('\n', end) + 1;
    ASSERT_NE(complete.substr(0, end).find("ship_1:"), std::string::npos);
    const memory::World stopped = convert(sheetWithIllegalThirdSprite(9), {"-l", "ship", "-dasm"});
    EXPECT_EQ(stopped.files.at("out.asm"), complete.substr(0, end));
    EXPECT_EQ(stopped.files.at("out.bin"), readGolden("mixed.bin").substr(0, 128));
}

// The label name is checked right after the source name's extension: before the picture is read
// and before any output is made.
TEST(Dialects, LabelNameCheck) {
    const std::string message =
        "Error: Label name must start with a letter, hold only letters, digits and _, and be at "
        "most 32 long: ";
    const std::string longest = "L" + std::string(30, '_') + "9";
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string console;
    };
    const Row rows[] = {
        {"empty", {"-s", "sheet.bmp", "-d", "out.asm", "-l", ""}, message},
        {"missing value", {"-s", "sheet.bmp", "-d", "out.asm", "-l"}, message},
        {"leading digit", {"-s", "sheet.bmp", "-d", "out.asm", "-l", "1x"}, message + "1x"},
        {"non-ASCII letter",
         {"-s", "sheet.bmp", "-d", "out.asm", "-l", "sp\xC3\xA9"},
         message + "sp\xC3\xA9"},
        {"a dash", {"-s", "sheet.bmp", "-d", "out.asm", "-acme", "-l", "a-b"}, message + "a-b"},
        {"a leading underscore",
         {"-s", "sheet.bmp", "-d", "out.asm", "-l", "_x9"},
         message + "_x9"},
        {"33 characters",
         {"-s", "sheet.bmp", "-d", "out.asm", "-l", longest + "x"},
         message + longest + "x"},
        {"before the picture is read",
         {"-s", "none.bmp", "-d", "out.asm", "-l", "1x"},
         message + "1x"},
        {"before the destination check",
         {"-s", "sheet.bmp", "-b", "o.bin", "-l", "1x"},
         message + "1x"},
        {"after the source name",
         {"-d", "out.asm", "-l", "1x"},
         "Error: No source filename found."},
        {"after the extension",
         {"-s", "sheet.gif", "-d", "out.asm", "-l", "1x"},
         "Error: Wrong file format.Only *.bmp ,256colors, uncompressed files are allowed."},
        {"a valid name leaves the reader's end",
         {"-s", "none.bmp", "-d", "out.asm", "-l", "x_9"},
         "Error: Source file not found."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const memory::World world = runTool(row.arguments, {{"sheet.bmp", mixedSheet()}});
        EXPECT_EQ(world.console, bannerLine() + row.console + "\r\n");
        EXPECT_EQ(world.files.size(), 1u);
    }
    // The longest name is one: the run is complete, in every dialect the file is the one a
    // short name gives with the long name in its place.
    const memory::World world = convert(mixedSheet(), {"-l", longest});
    EXPECT_EQ(world.console, readGolden("mixed-kick-dec.console"));
    EXPECT_NE(world.files.at("out.asm").find("\r\n" + longest + "_2:\r\n"), std::string::npos);
    EXPECT_NE(world.files.at("out.asm").find("\r\n.label " + longest + "_count = 3\r\n"),
              std::string::npos);
    for (const char* flag : {"-acme", "-64tass", "-ca65", "-dasm", "-xa"}) {
        SCOPED_TRACE(flag);
        const std::string shortName = convert(mixedSheet(), {flag, "-l", "q"}).files.at("out.asm");
        EXPECT_EQ(convert(mixedSheet(), {flag, "-l", longest}).files.at("out.asm"),
                  replaceAll(shortName, "q_", longest + "_"));
    }
}

// The writer takes a name of any length, though the run refuses one above 32 characters: a name
// longer than a block's piece of the buffer goes out in lines of its own, and the file is the one
// a short name gives with the long name in its place.
TEST(Dialects, WriterTakesANameLongerThanTheBuffer) {
    SpriteRecord record;
    for (std::size_t k = 0; k < record.bytes.size(); ++k) {
        record.bytes[k] = static_cast<std::uint8_t>(37 * k);
    }
    for (auto& row : record.rowPictures) row.fill('1');
    const auto write = [&](SourceDialect dialect, const std::string& name) {
        memory::World world;
        memory::enterWorld(world);
        {
            OutputFile file;
            EXPECT_TRUE(createOutputFile(file, "out.asm"));
            const SourceFormat format = {dialect, false, name};
            writeSourceHeader(file, format);
            for (std::ptrdiff_t n = 0; n < 3; ++n) writeSourceBlock(file, format, n, n > 0, record);
            writeSourceTrailer(file, format, {{1, 129, 129}, {6, 1, 7}});
            EXPECT_TRUE(closeOutputFile(file));
        }
        memory::leaveWorld();
        return world.files.at("out.asm");
    };
    const std::string name(outputBufferSize + 10, 'n');
    for (const SourceDialect dialect : {SourceDialect::xa, SourceDialect::acme}) {
        SCOPED_TRACE(asmDialect(dialect).labelOpener);
        const std::string shortName = write(dialect, "q");
        const std::string source = write(dialect, name);
        EXPECT_EQ(source.size(), shortName.size() + 8 * (name.size() - 1));
        EXPECT_TRUE(source == replaceAll(shortName, "q_", name + "_"));
    }
}

// What a KickAssembler source defines, read the way KickAssembler assembles it: the bytes of
// its ".byte" lines, the offset of each "NAME:" label from the aligned start, and each ".label".
struct KickAssembly {
    std::string bytes;
    std::map<std::string, std::size_t> labels;
    std::map<std::string, long> constants;
    bool aligned = false;
};

KickAssembly assembleKick(const std::string& source) {
    KickAssembly assembly;
    for (const std::string& line : splitLines(source)) {
        if (line == "    .align $40") {
            // Bytes before it would be padded up to 64; the tool puts none there.
            assembly.aligned = assembly.bytes.empty();
        } else if (line.rfind(".label ", 0) == 0) {
            const std::size_t equals = line.find(" = ");
            assembly.constants[line.substr(7, equals - 7)] = std::stol(line.substr(equals + 3));
        } else if (!line.empty() && line.back() == ':' && line[0] != ' ') {
            assembly.labels[line.substr(0, line.size() - 1)] = assembly.bytes.size();
        } else if (line.rfind("    .byte ", 0) == 0) {
            std::istringstream fields(line.substr(10, line.find("//") - 10));
            std::string field;
            while (std::getline(fields, field, ',')) {
                field.erase(0, field.find_first_not_of(' '));
                const bool hex = field[0] == '$';
                assembly.bytes.push_back(static_cast<char>(
                    std::stoi(field.substr(hex ? 1 : 0), nullptr, hex ? 16 : 10)));
            }
        } else if (!line.empty() && line.rfind("//", 0) != 0 && line.rfind("    //", 0) != 0) {
            ADD_FAILURE() << "a line KickAssembler would not take here: " << line;
        }
    }
    return assembly;
}

// KickAssembler is not at hand to assemble its golden files, so they are read back: every data
// byte is the raw file's, each label lies 64 bytes after the one before from an aligned start,
// and the table and the constants are the SpritePad file's.
TEST(Dialects, KickAssemblerGoldenFilesReadBack) {
    const std::string raw = readGolden("mixed.bin");
    ASSERT_EQ(raw.size(), 192u);
    const std::string spritePad = convert(colouredMixedSheet(), {}).files.at("out.spd");
    for (const char* golden : {"mixed-kick-dec.asm", "mixed-kick-hex.asm"}) {
        SCOPED_TRACE(golden);
        const KickAssembly assembly = assembleKick(readGolden(golden));
        EXPECT_EQ(assembly.bytes, raw);
        EXPECT_TRUE(assembly.labels.empty());
        EXPECT_TRUE(assembly.constants.empty());
    }
    for (const char* golden : {"mixed-kick-dec-labels.asm", "mixed-kick-hex-labels.asm"}) {
        SCOPED_TRACE(golden);
        const KickAssembly assembly = assembleKick(readGolden(golden));
        EXPECT_TRUE(assembly.aligned);
        std::string table;
        for (std::size_t n = 0; n < 3; ++n) table += spritePad[3 + 64 * n + 63];
        EXPECT_EQ(assembly.bytes, raw + table);
        const std::map<std::string, std::size_t> labels = {
            {"ship_0", 0}, {"ship_1", 64}, {"ship_2", 128}, {"ship_colours", 192}};
        EXPECT_EQ(assembly.labels, labels);
        const std::map<std::string, long> constants = {
            {"ship_count", 3},
            {"ship_background", static_cast<unsigned char>(spritePad[0])},
            {"ship_multicolour1", static_cast<unsigned char>(spritePad[1])},
            {"ship_multicolour2", static_cast<unsigned char>(spritePad[2])}};
        EXPECT_EQ(assembly.constants, constants);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
