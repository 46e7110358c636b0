// The real program in hostile set-ups: an output that is the console's own file and a file-size
// limit each end the run with a message and status 1, never by a signal.
#include <cstdlib>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "support/golden.h"
#include "support/process.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

std::string banner() {
    return readGolden("help.console").substr(0, 65);
}

// The runner sends standard output to stdout.txt and standard error to stderr.txt: naming either
// as an output would put the console lines inside it.
TEST(HostileSetup, TheConsolesFileIsNoOutput) {
    struct Row {
        const char* name;
        std::vector<std::string> outputs;
        std::string named;
    };
    std::vector<Row> rows = {
        {"standard output's file", {"-d", "stdout.txt"}, "stdout.txt"},
        {"standard error's file", {"-d", "out.asm", "-b", "stderr.txt"}, "stderr.txt"},
    };
#ifndef _WIN32
    rows.push_back({"/dev/stdout redirected to a file", {"-d", "/dev/stdout"}, "/dev/stdout"});
    rows.push_back({"/dev/stderr redirected to a file",
                    {"-d", "out.asm", "-f", "/dev/stderr"},
                    "/dev/stderr"});
#endif
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        writeFile(folder / "sheet.bmp", mixedSheet());
        std::vector<std::string> arguments = {"-s", "sheet.bmp"};
        arguments.insert(arguments.end(), row.outputs.begin(), row.outputs.end());
        const ProgramRun run = runProgram(folder, arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out,
                  banner() + "Error: Two outputs name the same file: " + row.named + "\r\n");
        EXPECT_EQ(run.err, "");
    }
#ifndef _WIN32
    // Standard output as a pipe is no file: the source goes into the pipe, as asked.
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    ASSERT_EQ(
        runInFolder(folder, quoted(programPath()) +
                                " -s sheet.bmp -d /dev/stdout -q </dev/null | cat >piped.txt"),
        0);
    EXPECT_EQ(readFile(folder / "piped.txt"), readGolden("mixed-kick-dec.asm"));
#endif
}

#ifndef _WIN32
// A sheet of twelve sprites: its source is some 18 KiB.
std::string twelveSprites() {
    sheets::Picture picture = sheets::blankPicture(304, 24);
    for (int n = 0; n < 12; ++n) sheets::drawFramedSprite(picture, 25 * n, 0, hiresArt());
    return sheets::encodeBmp(picture);
}

// ulimit -f: the write past the limit fails instead of the signal ending the process.
TEST(HostileSetup, FileSizeLimitEndsWithTheWriteMessage) {
    TempFolder folder;
    writeFile(folder / "sheet.bmp", twelveSprites());
    writeFile(folder / "stdin.txt", "");
    // 8 blocks: 4 KiB in dash, 8 KiB in bash.
    const int status = runInFolder(folder, "ulimit -f 8 && " + quoted(programPath()) +
                                               " -s sheet.bmp -d out.asm -q"
                                               " <stdin.txt >stdout.txt 2>stderr.txt");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readFile(folder / "stdout.txt"), "Error: Cannot write output file: out.asm\r\n");
    EXPECT_EQ(readFile(folder / "stderr.txt"), "");
    EXPECT_LE(readFile(folder / "out.asm").size(), 8u * 1024u);
}

#endif

}  // namespace
}  // namespace mevrolxx::testing
