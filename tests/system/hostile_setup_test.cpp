// The real program in hostile set-ups: an output that is the console's own file, a file-size
// limit and an address-space limit each end the run with a message and status 1, never by a
// signal or an abort.
#include <cstdlib>
#include <map>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "support/colour_sheets.h"
#include "support/golden.h"
#include "support/output_counts.h"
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
}

#ifndef _WIN32
// The console's streams set up against the run, as a shell sets them up: a pipe as standard
// output or standard error named as an output, a terminal named as an output, the sheet itself
// as standard output or standard error. `{}` in the command stands for the program and its
// sheet; each command leaves its status in status.txt.
TEST(HostileSetup, ConsoleStreamsAgainstTheRun) {
    const std::string samePipe = "Error: Two outputs name the same file: /dev/stdout\r\n";
    const std::string sameErrorPipe = "Error: Two outputs name the same file: /dev/stderr\r\n";
    struct Row {
        const char* name;
        std::string command;
        int status;
        std::string out;    // stdout.txt
        std::string err;    // stderr.txt
        std::string piped;  // piped.txt
        bool sheetKept;     // the sheet keeps its bytes
        bool written;       // out.asm holds the source
    };
    const std::string source = "{ {} -q -d out.asm";
    const std::string status = " </dev/null; echo $? >status.txt; }";
    const Row rows[] = {
        {"standard output a pipe, named", "{ {} -q -d /dev/stdout" + status + " | cat >piped.txt",
         1, "", "", samePipe, true, false},
        {"standard error a pipe, named",
         "{ {} -q -d out.asm -b /dev/stderr 2>&1 >stdout.txt" + status + " | cat >piped.txt", 1,
         sameErrorPipe, "", "mevrolxx: " + sameErrorPipe.substr(0, sameErrorPipe.size() - 2) + "\n",
         true, false},
        {"standard output a pipe, not named", source + status + " | cat >piped.txt", 0, "", "", "",
         true, true},
        {"the null device as console and output",
         "{ {} -q -d out.asm -b /dev/null >/dev/null" + status, 0, "", "", "", true, true},
        {"the sheet as standard output", source + " >>sheet.bmp 2>stderr.txt" + status, 1, "",
         "Error: Output file is the source picture: standard output\n", "", true, false},
        {"the sheet as standard error", source + " 2>>sheet.bmp >stdout.txt" + status, 1,
         "Error: Output file is the source picture: standard error\r\n", "", "", true, false},
        {"the sheet as both", source + " >>sheet.bmp 2>&1" + status, 1, "", "", "", true, false},
        {"the sheet as standard output, with the help", "{ {} -h >>sheet.bmp 2>stderr.txt" + status,
         1, "", "Error: Output file is the source picture: standard output\n", "", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        writeFile(folder / "sheet.bmp", mixedSheet());
        std::string command = row.command;
        command.replace(command.find("{}"), 2, quoted(programPath()) + " -s sheet.bmp");
        runInFolder(folder, command);
        EXPECT_EQ(readFile(folder / "status.txt"), std::to_string(row.status) + "\n");
        EXPECT_EQ(readFile(folder / "stdout.txt"), row.out);
        EXPECT_EQ(readFile(folder / "stderr.txt"), row.err);
        EXPECT_EQ(readFile(folder / "piped.txt"), row.piped);
        if (row.sheetKept) {
            EXPECT_EQ(readFile(folder / "sheet.bmp"), mixedSheet());
        }
        EXPECT_EQ(readFile(folder / "out.asm"),
                  row.written ? readGolden("mixed-kick-dec.asm") : "");
    }
}

// A socket as standard output, named as an output: the console lines would be mixed into it.
TEST(HostileSetup, TheConsolesSocketIsNoOutput) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    const int status = runInFolder(folder, quoted(programPath()) +
                                               " -s sheet.bmp -d /dev/stdout -q </dev/null >&" +
                                               std::to_string(ends[0]));
    ::close(ends[0]);
    std::string received;
    char bytes[256];
    for (ssize_t got; (got = ::read(ends[1], bytes, sizeof bytes)) > 0;) {
        received.append(bytes, static_cast<std::size_t>(got));
    }
    ::close(ends[1]);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(received, "Error: Two outputs name the same file: /dev/stdout\r\n");
}

// A terminal (here a pseudo-terminal) as the console and as an output: both get what they are
// sent, as with the null device.
TEST(HostileSetup, ATerminalMayBeConsoleAndOutput) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        GTEST_SKIP() << "no pseudo-terminal here";
    }
    const std::string terminal = ::ptsname(master);
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    const int status =
        runInFolder(folder, quoted(programPath()) + " -s sheet.bmp -d out.asm -b " + terminal +
                                " </dev/null >" + terminal + " 2>" + terminal);
    ::close(master);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(folder / "out.asm"), readGolden("mixed-kick-dec.asm"));
}
#endif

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

// ulimit -f with several outputs: each one that cannot be written is named on its own line, in
// the order they fail, the preview too; the small raw file is whole.
TEST(HostileSetup, FileSizeLimitNamesEachOutputThatFails) {
    // Twelve sprites above rows of noise, which the preview cannot squeeze below 8 KiB.
    sheets::Picture picture = sheets::blankPicture(304, 200);
    for (int n = 0; n < 12; ++n) sheets::drawFramedSprite(picture, 25 * n, 0, hiresArt());
    std::uint32_t noise = 1;
    for (int row = 30; row < 200; ++row) {
        for (int column = 0; column < 304; ++column) {
            noise = noise * 1103515245u + 12345u;
            sheets::setPixel(picture, column, row, static_cast<std::uint8_t>(noise >> 24) % 200);
        }
    }
    TempFolder folder;
    writeFile(folder / "sheet.bmp", sheets::encodeBmp(picture));
    writeFile(folder / "stdin.txt", "");
    const std::string outputs = " -d out.asm -b out.bin -preview out.png -c out.c -q";
    ASSERT_EQ(runInFolder(folder, quoted(programPath()) + " -s sheet.bmp" + outputs +
                                      " <stdin.txt >stdout.txt 2>stderr.txt"),
              0);
    const std::string raw = readFile(folder / "out.bin");
    ASSERT_EQ(raw.size(), 12u * 64u);
    ASSERT_GT(readFile(folder / "out.png").size(), 8u * 1024u);
    const int status =
        runInFolder(folder, "ulimit -f 8 && " + quoted(programPath()) + " -s sheet.bmp" + outputs +
                                " <stdin.txt >stdout.txt 2>stderr.txt");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readFile(folder / "stdout.txt"),
              "Error: Cannot write output file: out.asm\r\n"
              "Error: Cannot write output file: out.png\r\n"
              "Error: Cannot write output file: out.c\r\n");
    EXPECT_EQ(readFile(folder / "stderr.txt"),
              "mevrolxx: Error: Cannot write output file: out.asm\n"
              "mevrolxx: Error: Cannot write output file: out.png\n"
              "mevrolxx: Error: Cannot write output file: out.c\n");
    EXPECT_EQ(readFile(folder / "out.bin"), raw);
}

// ulimit -s 64: no function of the run keeps a large buffer on its stack, so a run of every
// output with the preview, verbose, on a sheet of pens and on one in colours, completes as it
// does without the limit (the preview's threads have stacks of their own).
TEST(HostileSetup, SmallStackCompletesEveryOutput) {
    const std::string outputs =
        " -d out.asm -b out.bin -f out.spd -preview out.png -c out.c"
        " -prg out.prg -basic out.bas -l ship -v";
    const std::string names[] = {"out.asm", "out.bin", "out.spd", "out.png",
                                 "out.c",   "out.prg", "out.bas"};
    // A sheet in C64 colours as an RGB PNG: three sprites, each a box of its own colour on the
    // background.
    sheets::Picture inColours = c64Picture(76, 25, 0);
    const char colours[] = {'D', 'E', '5'};
    for (int n = 0; n < 3; ++n) {
        std::vector<std::string> art(21, std::string(24, '0'));
        for (int r = 3; r < 18; ++r)
            art[static_cast<std::size_t>(r)].replace(3, 17, 17, colours[n]);
        sheets::drawFramedSprite(inColours, 25 * n, 1, art);
    }
    const std::string sheets[] = {sheets::encodeBmp(framesPicture(40)), rgbPng(inColours)};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "pens" : "colours");
        TempFolder folder;
        const std::string sheet = k == 0 ? "sheet.bmp" : "sheet.png";
        writeFile(folder / sheet, sheets[k]);
        writeFile(folder / "stdin.txt", "");
        const std::string job = quoted(programPath()) + " -s " + sheet + outputs +
                                " <stdin.txt >stdout.txt 2>stderr.txt";
        ASSERT_EQ(runInFolder(folder, job), 0) << readFile(folder / "stdout.txt");
        std::map<std::string, std::string> complete;
        for (const std::string& name : names) complete[name] = readFile(folder / name);
        const std::string console = readFile(folder / "stdout.txt");
        for (const std::string& name : names) std::filesystem::remove(folder / name);
        EXPECT_EQ(runInFolder(folder, "ulimit -s 64 && " + job), 0);
        EXPECT_EQ(readFile(folder / "stdout.txt"), console);
        for (const std::string& name : names) EXPECT_EQ(readFile(folder / name), complete[name]);
    }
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
                            " -c out.c -prg out.prg -basic out.bas -l ship -q"
                            " <stdin.txt >stdout.txt 2>stderr.txt";
    ASSERT_EQ(runInFolder(folder, job), 0);
    const std::string outputs[] = {"out.asm", "out.bin", "out.spd", "out.png",
                                   "out.c",   "out.prg", "out.bas"};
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
        // Every lack of memory, the preview's included, ends the run alike.
        EXPECT_EQ(out, "Error: Out of memory.\r\n");
        // Standard error: the complete run's warnings up to the message's copy, which ends it.
        std::string err = readFile(folder / "stderr.txt");
        const std::string copy = "mevrolxx: " + out.substr(0, out.size() - 2) + "\n";
        ASSERT_TRUE(err.ends_with(copy)) << err;
        err.resize(err.size() - copy.size());
        EXPECT_EQ(warnings.compare(0, err.size(), err), 0);
        // Every output holds the same sprites, read back; the preview is whole or empty.
        long sprites = -1;
        for (const std::string& name : outputs) {
            const std::string file = readFile(folder / name);
            if (name == "out.png") {
                EXPECT_TRUE(file.empty() || file.ends_with(std::string("IEND\xAE\x42\x60\x82", 8)))
                    << file.size() << " bytes";
                continue;
            }
            const long held = spritesIn(name, file, true);
            EXPECT_GE(held, 0) << name;
            if (sprites < 0) sprites = held;
            EXPECT_EQ(held, sprites) << name;
        }
        const std::string raw = readFile(folder / "out.bin");
        EXPECT_EQ(complete["out.bin"].compare(0, raw.size(), raw), 0);
    }
    EXPECT_GT(ends[0], 0);
    EXPECT_GT(ends[1], 0);
}
#endif

}  // namespace
}  // namespace mevrolxx::testing
