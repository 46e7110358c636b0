// The real program in hostile set-ups: an output that is the console's own file, a file-size
// limit and an address-space limit each end the run with a message and status 1, never by a
// signal or an abort.
#include <cstdlib>
#include <map>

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
        EXPECT_EQ(run.err,
                  errorLine("mevrolxx: Error: Two outputs name the same file: " + row.named));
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
    EXPECT_EQ(readFile(folder / "stderr.txt"),
              "mevrolxx: Error: Cannot write output file: out.asm\n");
    EXPECT_LE(readFile(folder / "out.asm").size(), 8u * 1024u);
}

// ulimit -v at a range of limits, from one where the tool only just starts: each run either ends
// complete or with the message and status 1 (after which each output holds what an error end
// leaves), never by a signal. Memory the tool asks for in large blocks (the picture's rows) and
// through operator new (buffers, zlib's state) alike.
TEST(HostileSetup, AddressSpaceLimitEndsWithTheMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit tried here";
#endif
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload != nullptr && std::string(preload).find("vgpreload") != std::string::npos) {
        GTEST_SKIP() << "under valgrind, which needs more address space than the limits tried";
    }
    // Every row holds the frame colour in its last column (stray pixels), so that all 1.5 MiB of
    // rows are kept.
    sheets::Picture picture = sheets::blankPicture(512, 3072);
    for (int n = 0; n < 20; ++n) sheets::drawFramedSprite(picture, 25 * n, 0, hiresArt());
    for (int row = 30; row < 3072; ++row) sheets::setPixel(picture, 511, row, 255);
    TempFolder folder;
    writeFile(folder / "sheet.bmp", sheets::encodeBmp(picture));
    writeFile(folder / "stdin.txt", "");
    const std::string job = quoted(programPath()) +
                            " -s sheet.bmp -d out.asm -b out.bin -f out.spd -spd2 -preview out.png"
                            " -l ship -q <stdin.txt >stdout.txt 2>stderr.txt";
    ASSERT_EQ(runInFolder(folder, job), 0);
    const std::string outputs[] = {"out.asm", "out.bin", "out.spd", "out.png"};
    std::map<std::string, std::string> complete;
    for (const std::string& name : outputs) complete[name] = readFile(folder / name);
    const std::string warnings = readFile(folder / "stderr.txt");
    // The smallest limit in steps of 1 MiB at which the program starts at all.
    int start = 1024;
    while (start < 64 * 1024 &&
           runInFolder(folder, "(ulimit -v " + std::to_string(start) + " && " +
                                   quoted(programPath()) + " -h) >/dev/null 2>&1") != 0) {
        start += 1024;
    }
    int ends[2] = {0, 0};  // complete, out of memory
    // Up to 32 MiB more: the preview's threads each take a stack of 1 MiB and their buffers.
    for (int limit = start; limit <= start + 32 * 1024; limit += 1024) {
        SCOPED_TRACE("ulimit -v " + std::to_string(limit));
        for (const std::string& name : outputs) std::filesystem::remove(folder / name);
        const int status = runInFolder(folder, "ulimit -v " + std::to_string(limit) + " && " + job);
        const std::string out = readFile(folder / "stdout.txt");
        ASSERT_TRUE(status == 0 || status == 1) << "status " << status;
        if (status == 0) {
            ++ends[0];
            for (const std::string& name : outputs)
                EXPECT_EQ(readFile(folder / name), complete[name]);
            continue;
        }
        ++ends[1];
        // The preview, made last, names its file when it cannot have its memory.
        EXPECT_TRUE(out == "Error: Out of memory.\r\n" ||
                    out == "Error: Cannot write output file: out.png\r\n")
            << out;
        // Standard error: the complete run's warnings up to the message's copy, which ends it.
        std::string err = readFile(folder / "stderr.txt");
        const std::string copy = "mevrolxx: " + out.substr(0, out.size() - 2) + "\n";
        ASSERT_TRUE(err.ends_with(copy)) << err;
        err.resize(err.size() - copy.size());
        EXPECT_EQ(warnings.compare(0, err.size(), err), 0);
        // Written whole at the end, or nothing of them.
        for (const std::string name : {"out.spd", "out.png"}) {
            const std::string file = readFile(folder / name);
            EXPECT_TRUE(file.empty() || file == complete[name]) << name;
        }
        const std::string raw = readFile(folder / "out.bin");
        EXPECT_EQ(raw.size() % 64, 0u);
        EXPECT_EQ(complete["out.bin"].compare(0, raw.size(), raw), 0);
    }
    EXPECT_GT(ends[0], 0);
    EXPECT_GT(ends[1], 0);
}
#endif

}  // namespace
}  // namespace mevrolxx::testing
