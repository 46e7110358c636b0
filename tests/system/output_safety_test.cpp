// The real program and its output files on disk: it writes the files named by "-d", "-b" and "-f"
// and nothing else, ends on a file it cannot create, and an error inside a sprite leaves exactly
// the complete blocks before it.
#include <set>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "support/golden.h"
#include "support/process.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

std::string golden(const std::string& name) {
    return readGolden(name);
}

// Every file and folder below `folder`, as relative paths.
std::set<std::string> listing(const TempFolder& folder) {
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        entries.insert(std::filesystem::relative(entry.path(), folder.path()).generic_string());
    }
    return entries;
}

// The first `count` lines of `text`, each with its line end.
std::string firstLines(const std::string& text, int count) {
    std::size_t end = 0;
    for (int line = 0; line < count; ++line) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

std::string sheetWithIllegalSprite(int n) {
    sheets::Picture picture = mixedPicture();
    sheets::setPixel(picture, 1 + 25 * n + 5, 2 + 7, 4);  // row 7, column 5 of sprite n
    return sheets::encodeBmp(picture);
}

TEST(OutputSafety, OnlyTheNamedFilesAreWritten) {
    // The runner itself leaves stdin.txt, stdout.txt and stderr.txt next to the folder "work".
    const std::set<std::string> runner = {"stdin.txt", "stdout.txt", "stderr.txt", "work",
                                          "work/sheet.bmp"};
    struct Row {
        const char* name;
        std::string picture;
        std::vector<std::string> arguments;
        std::set<std::string> written;
        std::string err = "";
    };
    const std::string illegalPlace = errorLine("mevrolxx: colour index 4 at 31, 9 in sprite 1");
    const std::vector<std::string> both = {"-s", "work/sheet.bmp", "-d", "work/out.asm",
                                           "-b", "work/out.bin"};
    std::vector<std::string> all = both;
    all.insert(all.end(), {"-f", "work/out.spd"});
    const Row rows[] = {
        {"complete run", mixedSheet(), both, {"work/out.asm", "work/out.bin"}},
        {"all three", mixedSheet(), all, {"work/out.asm", "work/out.bin", "work/out.spd"}},
        {"all three, illegal colour",
         sheetWithIllegalSprite(1),
         all,
         {"work/out.asm", "work/out.bin", "work/out.spd"},
         illegalPlace},
        {"-f without a name",
         mixedSheet(),
         {"-s", "work/sheet.bmp", "-d", "work/out.asm", "-b", "work/out.bin", "-f"},
         {"work/out.asm", "work/out.bin"}},
        {"-f alone", mixedSheet(), {"-f", "work/out.spd"}, {}},
        {"source only",
         mixedSheet(),
         {"-s", "work/sheet.bmp", "-d", "work/out.asm"},
         {"work/out.asm"}},
        {"illegal colour",
         sheetWithIllegalSprite(1),
         both,
         {"work/out.asm", "work/out.bin"},
         illegalPlace},
        {"no sprite", sheets::encodeBmp(sheets::blankPicture(8, 8)), both, {}},
        {"bad magic", "BX", both, {}},
        {"no -d: the raw file alone",
         mixedSheet(),
         {"-s", "work/sheet.bmp", "-b", "work/out.bin"},
         {"work/out.bin"}},
        {"-b without a name",
         mixedSheet(),
         {"-s", "work/sheet.bmp", "-d", "work/out.asm", "-b"},
         {"work/out.asm"}},
        {"help", mixedSheet(), {"-h", "-d", "work/out.asm", "-b", "work/out.bin"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        std::filesystem::create_directory(folder / "work");
        writeFile(folder / "work/sheet.bmp", row.picture);
        const ProgramRun run = runProgram(folder, row.arguments);
        // Status 1 exactly when the run printed an error or showed the help for want of an
        // option.
        const bool error =
            run.out.find("\nError:") != std::string::npos ||
            run.out.find("\nERROR:") != std::string::npos ||
            (run.out.find("> Usage:") != std::string::npos && row.arguments[0] != "-h");
        EXPECT_EQ(run.status, error ? 1 : 0);
        EXPECT_EQ(run.err, row.err + errorCopies(run.out));
        std::set<std::string> expected = runner;
        expected.insert(row.written.begin(), row.written.end());
        EXPECT_EQ(listing(folder), expected);
        EXPECT_EQ(readFile(folder / "work/sheet.bmp"), row.picture);
    }
}

TEST(OutputSafety, UncreatableDestinationEndsTheRunAndTouchesNothing) {
    // As root, permission bits do not stop a create: these paths fail for everyone.
    const char* const unwritable[] = {"dir", "missing/out", "sheet.bmp/out"};
    for (const char* bad : unwritable) {
        for (const bool badIsSource : {true, false}) {
            SCOPED_TRACE(std::string(bad) + (badIsSource ? " as -d" : " as -b"));
            TempFolder folder;
            const std::string sheet = mixedSheet();
            writeFile(folder / "sheet.bmp", sheet);
            std::filesystem::create_directory(folder / "dir");
            writeFile(folder / "dir/keep.txt", "kept");
            const std::string source = badIsSource ? bad : "out.asm";
            const std::string raw = badIsSource ? "out.bin" : bad;
            const ProgramRun run = runProgram(folder, {"-s", "sheet.bmp", "-d", source, "-b", raw});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, golden("help.console").substr(0, 65) +
                                   "Error: Cannot create output file: " + bad + "\r\n");
            EXPECT_EQ(run.err,
                      errorLine("mevrolxx: Error: Cannot create output file: " + std::string(bad)));
            // The source file, created before the raw one, is left empty; nothing after it.
            if (badIsSource) {
                EXPECT_FALSE(std::filesystem::exists(folder / "out.bin"));
            } else {
                EXPECT_EQ(readFile(folder / "out.asm"), "");
            }
            // What stood in the way is untouched.
            EXPECT_EQ(readFile(folder / "sheet.bmp"), sheet);
            EXPECT_TRUE(std::filesystem::is_directory(folder / "dir"));
            EXPECT_EQ(readFile(folder / "dir/keep.txt"), "kept");
            EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
        }
    }
}

TEST(OutputSafety, ErrorInSpriteNLeavesTheBlocksBeforeIt) {
    const std::string source = golden("mixed-kick-dec.asm");
    const std::string raw = golden("mixed.bin");
    const std::string spritePad = golden("mixed.spd");
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("illegal colour in sprite " + std::to_string(n));
        TempFolder folder;
        writeFile(folder / "sheet.bmp", sheetWithIllegalSprite(n));
        const ProgramRun run = runProgram(
            folder, {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin", "-f", "out.spd"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("ERROR: Illegal use of color value found on current line."),
                  std::string::npos);
        // The header and n blocks of 24 lines; n blocks of 64 bytes.
        EXPECT_EQ(readFile(folder / "out.asm"), firstLines(source, 2 + 24 * n));
        EXPECT_EQ(readFile(folder / "out.bin"), raw.substr(0, 64 * static_cast<std::size_t>(n)));
        // The three colour bytes and n blocks.
        EXPECT_EQ(readFile(folder / "out.spd"),
                  spritePad.substr(0, 3 + 64 * static_cast<std::size_t>(n)));
    }
}

// The SPD version 1 file ("-spd2") on disk: whole after a complete run; after an illegal colour
// in sprite n, the n sprites before it as a whole file, and an empty file for none.
TEST(OutputSafety, Spd2FileHoldsTheSpritesBeforeAnError) {
    const std::string headerless = golden("mixed.spd");
    for (int n = 0; n <= 3; ++n) {
        SCOPED_TRACE(n < 3 ? "illegal colour in sprite " + std::to_string(n) : "complete");
        TempFolder folder;
        writeFile(folder / "sheet.bmp", n < 3 ? sheetWithIllegalSprite(n) : mixedSheet());
        const ProgramRun run = runProgram(
            folder,
            {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin", "-f", "out.spd", "-spd2", "-p"},
            "\n");
        EXPECT_EQ(run.err,
                  n < 3 ? errorLine("mevrolxx: colour index 4 at " + std::to_string(6 + 25 * n) +
                                    ", 9 in sprite " + std::to_string(n))
                        : "");
        const auto blocks = static_cast<std::size_t>(n);
        EXPECT_EQ(readFile(folder / "out.bin"), golden("mixed.bin").substr(0, 64 * blocks));
        std::string expected;
        if (n > 0) {
            expected = std::string("SPD\x01", 4) + static_cast<char>(n - 1) + '\0' +
                       headerless.substr(0, 3 + 64 * blocks) + std::string("\0\0\x01\0", 4);
        }
        ASSERT_TRUE(std::filesystem::exists(folder / "out.spd"));
        EXPECT_EQ(readFile(folder / "out.spd"), expected);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
