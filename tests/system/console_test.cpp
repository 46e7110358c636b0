// Console output of the real program when standard output is a file (written in blocks) and when
// it is a pipe (written line by line): both must give exactly the same bytes, on every way the
// run ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "bmp_builder.h"
#include "support/golden.h"
#include "support/process.h"
#include "support/sheets.h"

// Blocks of console output exist on POSIX systems only; the runs use the POSIX shell.
#ifndef _WIN32
namespace mevrolxx::testing {
namespace {

std::string golden(const std::string& name) {
    return readGolden(name);
}

const std::string prompt = "Press RETURN to continue....\r\n";

// The console bytes of one run, with standard output going through a pipe into a file.
std::string runThroughPipe(const TempFolder& folder, const std::vector<std::string>& arguments,
                           const std::string& input) {
    writeFile(folder / "stdin.txt", input);
    std::string command =
        "cd " + quoted(folder.path().string()) + " && " + quoted(MEVROLXX_PROGRAM);
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    command += " <stdin.txt 2>stderr.txt | cat >piped.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readFile(folder / "piped.txt");
}

// 1600 sprites in frames sharing their borders: a verbose run prints more than the 1 MiB that
// the console collects before it writes.
std::string manySpritesSheet() {
    sheets::Picture picture = sheets::blankPicture(1004, 881);
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 40; ++column) {
            sheets::drawFramedSprite(picture, column * 25, row * 22,
                                     (row + column) % 2 == 0 ? checkerArt() : hiresArt());
        }
    }
    return sheets::encodeBmp(picture);
}

TEST(Console, FileAndPipeGetTheSameBytesOnEveryEnd) {
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    writeFile(folder / "illegal.bmp", sheetWithIllegalThirdSprite(4));
    writeFile(folder / "many.bmp", manySpritesSheet());
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string expected;  // empty: only file and pipe are compared
        int status;
    };
    const Row rows[] = {
        {"verbose run",
         {"-s", "sheet.bmp", "-d", "out.asm", "-v"},
         "",
         golden("mixed-kick-dec-verbose.console"),
         0},
        {"verbose run, pause",
         {"-s", "sheet.bmp", "-d", "out.asm", "-v", "-p"},
         "\n",
         golden("mixed-kick-dec-verbose.console") + prompt,
         0},
        {"illegal colour, pause",
         {"-s", "illegal.bmp", "-d", "out.asm", "-b", "out.bin", "-v", "-p"},
         "\r\n",
         golden("illegal-third-sprite.console") + prompt,
         1},
        {"missing destination",
         {"-s", "sheet.bmp", "-p"},
         "",
         golden("help.console").substr(0, 65) +
             "Error: No destination file for sourcecode output.\r\n" + prompt,
         1},
        {"help, pause", {"-p"}, "x\n", golden("help.console") + prompt, 1},
        {"many sprites, verbose", {"-s", "many.bmp", "-d", "many.asm", "-v"}, "", "", 0},
        {"many sprites, verbose hex, pause",
         {"-s", "many.bmp", "-d", "many.asm", "-v", "-hex", "-p"},
         "",
         "",
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun toFile = runProgram(folder, row.arguments, row.input);
        EXPECT_EQ(toFile.status, row.status);
        const std::string piped = runThroughPipe(folder, row.arguments, row.input);
        EXPECT_EQ(toFile.out, piped);
        if (!row.expected.empty()) {
            EXPECT_EQ(toFile.out, row.expected);
        }
    }
    // The large runs really printed more than one block: 1600 progress lines and 21 row lines
    // each.
    const std::string many = runProgram(folder, {"-s", "many.bmp", "-d", "many.asm", "-v"}).out;
    EXPECT_GT(many.size(), 1024u * 1024u);
    EXPECT_NE(many.find(" >> processing sprite: 1599 at position 976, 859 | offset: 863412"),
              std::string::npos);
}

// The pause waits with everything printed so far already in the file, the prompt included, and
// with the output files complete.
TEST(Console, ThePromptIsInTheFileWhileThePauseWaits) {
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    const std::string command = "cd " + quoted(folder.path().string()) + " && " +
                                quoted(MEVROLXX_PROGRAM) +
                                " -s sheet.bmp -d out.asm -b out.bin -f out.spd -v -p"
                                " >stdout.txt 2>stderr.txt";
    std::FILE* input = popen(command.c_str(), "w");
    ASSERT_NE(input, nullptr);
    const std::string expected = golden("mixed-kick-dec-verbose.console") + prompt;
    // Waits (up to a minute, normally a few milliseconds) for the program to reach the pause.
    std::string seen;
    for (int i = 0; i < 6000 && seen != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = readFile(folder / "stdout.txt");
    }
    EXPECT_EQ(seen, expected);
    // At a normal end the output files are complete before the prompt.
    EXPECT_EQ(readFile(folder / "out.asm"), golden("mixed-kick-dec.asm"));
    EXPECT_EQ(readFile(folder / "out.bin"), golden("mixed.bin"));
    EXPECT_EQ(readFile(folder / "out.spd"), golden("mixed.spd"));
    std::fputs("\n", input);
    EXPECT_EQ(pclose(input), 0);
    EXPECT_EQ(readFile(folder / "stdout.txt"), expected);
}

}  // namespace
}  // namespace mevrolxx::testing
#endif
