// The real program: exit status, standard streams, files on disk, and a real assembler.
#include <random>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "platform/platform.h"
#include "png_builder.h"
#include "support/golden.h"
#include "support/process.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

std::string golden(const std::string& name) {
    return readGolden(name);
}

TEST(Program, EveryEndHasStatusZeroAndNothingOnStandardError) {
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    writeFile(folder / "bad.bmp", "BX");
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
    };
    const Row rows[] = {
        {"help", {}, golden("help.console")},
        {"missing picture",
         {"-s", "none.bmp"},
         golden("help.console").substr(0, 65) + "Error: Source file not found.\r\n"},
        {"bad magic",
         {"-s", "bad.bmp"},
         golden("help.console").substr(0, 65) + "Error: BITMAPHEADER check failed.\r\n"},
        {"complete run",
         {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin"},
         golden("mixed-kick-dec.console")},
        {"verbose run, unknown word ignored",
         {"-s", "sheet.bmp", "-d", "out.asm", "-v", "-x"},
         golden("mixed-kick-dec-verbose.console")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun run = runProgram(folder, row.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(readFile(folder / "out.asm"), golden("mixed-kick-dec.asm"));
}

TEST(Program, FilesOnDisk) {
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    std::filesystem::create_directory(folder / "dir");
    // Both files complete.
    ProgramRun run = runProgram(folder, {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin"});
    EXPECT_EQ(readFile(folder / "out.asm"), golden("mixed-kick-dec.asm"));
    EXPECT_EQ(readFile(folder / "out.bin"), golden("mixed.bin"));
    // The same file twice: the complete source, no raw bytes.
    run = runProgram(folder, {"-s", "sheet.bmp", "-d", "same.asm", "-b", "same.asm"});
    EXPECT_EQ(readFile(folder / "same.asm"), golden("mixed-kick-dec.asm"));
    // The same file under another path.
    run = runProgram(folder, {"-s", "sheet.bmp", "-d", "same.asm", "-b", "./dir/../same.asm"});
    EXPECT_EQ(readFile(folder / "same.asm"), golden("mixed-kick-dec.asm"));
    // A directory and a missing folder as destinations: silent, the other file complete.
    run = runProgram(folder, {"-s", "sheet.bmp", "-d", "dir", "-b", "raw.bin"});
    EXPECT_EQ(run.out, golden("mixed-kick-dec.console"));
    EXPECT_EQ(readFile(folder / "raw.bin"), golden("mixed.bin"));
    run = runProgram(folder, {"-s", "sheet.bmp", "-d", "src.asm", "-b", "missing/raw.bin"});
    EXPECT_EQ(run.out, golden("mixed-kick-dec.console"));
    EXPECT_EQ(readFile(folder / "src.asm"), golden("mixed-kick-dec.asm"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    // The picture itself as destination is replaced by the source.
    run = runProgram(folder, {"-s", "sheet.bmp", "-d", "sheet.bmp"});
    EXPECT_EQ(readFile(folder / "sheet.bmp"), golden("mixed-kick-dec.asm"));
}

TEST(Program, FileHeldByAnotherProgramIsLeftAlone) {
    // This test process holds the file open for writing, as a second run of the tool would.
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    const platform::FileId held = platform::createForWriting((folder / "held.asm").string());
    ASSERT_NE(held, platform::noFile);
    platform::writeBytes(held, "held", 4);
    const ProgramRun run =
        runProgram(folder, {"-s", "sheet.bmp", "-d", "held.asm", "-b", "out.bin"});
    platform::closeFile(held);
    EXPECT_EQ(run.out, golden("mixed-kick-dec.console"));
    EXPECT_EQ(readFile(folder / "held.asm"), "held");
    EXPECT_EQ(readFile(folder / "out.bin"), golden("mixed.bin"));
}

TEST(Program, PauseWithEmptyInputDoesNotWait) {
    TempFolder folder;
    const ProgramRun run = runProgram(folder, {"-p"}, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, golden("help.console") + "Press RETURN to continue....\r\n");
}

#ifndef _WIN32
TEST(Program, PauseTakesOneLineOfASharedInput) {
    // What follows the first line stays in the input for the next program of the shell.
    TempFolder folder;
    writeFile(folder / "input.txt", "first\nsecond\n");
    const std::string command = "cd " + quoted(folder.path().string()) + " && (" +
                                quoted(MEVROLXX_PROGRAM) + " -p; cat) <input.txt >out.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(folder / "out.txt"),
              golden("help.console") + "Press RETURN to continue....\r\nsecond\n");
}
#endif

// A sheet wide enough that the reader takes a bottom-up file in blocks of many rows and reads
// the blocks inside dense bands straight into place: stored either way up, the picture must give
// the same outputs, byte for byte.
TEST(Program, WideSheetGivesTheSameOutputsInEitherRowOrder) {
    constexpr std::int32_t width = 1040;
    constexpr std::int32_t height = 330;
    sheets::Picture picture = sheets::blankPicture(width, height, 0);
    std::mt19937 random(77);
    // Bands of frames sharing their borders, blank rows between them.
    for (const std::int32_t top : {0, 60, 82, 104, 126, 200, 280}) {
        for (std::int32_t left = 3; left + 26 <= width; left += 25) {
            sheets::drawFrame(picture, left, top);
            for (std::int32_t r = 1; r <= 21; ++r) {
                for (std::int32_t c = 1; c <= 24; ++c) {
                    sheets::setPixel(picture, left + c, top + r,
                                     static_cast<std::uint8_t>(random() % 4));
                }
            }
        }
    }
    TempFolder folder;
    writeFile(folder / "up.bmp", sheets::encodeBmp(picture));
    writeFile(folder / "down.bmp", sheets::encodeBmp(picture, {.topDown = true}));
    const ProgramRun up = runProgram(folder, {"-s", "up.bmp", "-d", "up.asm", "-b", "up.bin"});
    const ProgramRun down =
        runProgram(folder, {"-s", "down.bmp", "-d", "down.asm", "-b", "down.bin"});
    // 41 frames in each of the seven bands.
    EXPECT_EQ(readFile(folder / "up.bin").size(), 7u * 41u * 64u);
    EXPECT_EQ(up.out, down.out);
    EXPECT_EQ(readFile(folder / "up.asm"), readFile(folder / "down.asm"));
    EXPECT_EQ(readFile(folder / "up.bin"), readFile(folder / "down.bin"));
}

// The real program on a PNG sheet, from a file and from a pipe: the BMP sheet's outputs; and a
// damaged PNG ends with its message and writes nothing.
TEST(Program, PngSheetFromFileAndPipe) {
    const std::string png = sheets::encodePng(mixedPicture(), {.filters = {}, .idatPiece = 100});
    std::string damaged = png;
    damaged[damaged.size() - 20] ^= 0x10;  // inside the last IDAT: its CRC no longer holds
    TempFolder folder;
    writeFile(folder / "sheet.png", png);
    writeFile(folder / "damaged.PNG", damaged);
    ProgramRun run = runProgram(folder, {"-s", "sheet.png", "-d", "out.asm", "-b", "out.bin"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, golden("mixed-kick-dec.console"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(folder / "out.asm"), golden("mixed-kick-dec.asm"));
    EXPECT_EQ(readFile(folder / "out.bin"), golden("mixed.bin"));
    run = runProgram(folder, {"-s", "damaged.PNG", "-d", "bad.asm"});
    EXPECT_EQ(run.out, golden("help.console").substr(0, 65) + "Error: PNG file is damaged.\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.asm"));
#ifndef _WIN32
    writeFile(folder / "feed.bin", png);
    const std::string feed = "cd " + quoted(folder.path().string()) +
                             " && mkfifo pipe.png && (timeout 60 cat feed.bin >pipe.png &)";
    ASSERT_EQ(std::system(feed.c_str()), 0);
    run = runProgram(folder, {"-s", "pipe.png", "-d", "pipe.asm", "-b", "pipe.bin"});
    EXPECT_EQ(run.out, golden("mixed-kick-dec.console"));
    EXPECT_EQ(readFile(folder / "pipe.asm"), golden("mixed-kick-dec.asm"));
    EXPECT_EQ(readFile(folder / "pipe.bin"), golden("mixed.bin"));
#endif
}

// The acme assembler, when installed: the generated ACME source must assemble to the raw file.
TEST(Program, AcmeAssemblesTheSource) {
#ifdef _WIN32
    GTEST_SKIP() << "acme is a Linux program here: the round trip runs in the Linux builds only";
#endif
    if (std::system("acme --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "acme is not installed (Debian package acme); the round trip was not run";
    }
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    for (const bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex" : "decimal");
        std::vector<std::string> arguments = {"-s", "sheet.bmp", "-d",   "out.a",
                                              "-b", "out.bin",   "-acme"};
        if (hex) arguments.emplace_back("-hex");
        runProgram(folder, arguments);
        std::filesystem::remove(folder / "assembled.bin");
        const std::string command = "cd " + quoted(folder.path().string()) +
                                    " && acme --setpc 0 -f plain -o assembled.bin out.a";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(readFile(folder / "assembled.bin"), readFile(folder / "out.bin"));
        EXPECT_EQ(readFile(folder / "out.bin").size(), 192u);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
