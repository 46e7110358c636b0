// The real program: exit status, standard streams, files on disk, and a real assembler.
#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>
#include <zlib.h>

#ifdef __linux__
#include <sched.h>
#endif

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

// Every end of a run with its exit status and its warnings: 0 after a complete run and after the
// help asked for, 1 after every error message and after the help shown for want of an option;
// standard error holds the warnings and nothing else.
TEST(Program, EveryEndHasItsStatusAndItsWarnings) {
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    writeFile(folder / "bad.bmp", "BX");
    writeFile(folder / "empty.bmp", sheets::encodeBmp(sheets::blankPicture(8, 8)));
    sheets::Picture illegal = mixedPicture();
    sheets::setPixel(illegal, 60, 9, 4);
    writeFile(folder / "illegal.bmp", sheets::encodeBmp(illegal));
    std::filesystem::create_directory(folder / "dir");
    const std::string banner = golden("help.console").substr(0, 65);
    const std::string job = golden("mixed-kick-dec.console");
    const std::vector<std::string> sheet = {"-s", "sheet.bmp"};
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        int status;
        std::string err = "";
    };
    std::vector<Row> rows = {
        {"help", {}, golden("help.console"), 0},
        {"help asked for", {"-h", "-s", "sheet.bmp", "-d", "out.asm"}, golden("help.console"), 0},
        {"help for want of an option",
         {"-x"},
         golden("help.console"),
         1,
         errorLine("mevrolxx: unknown option ignored: -x")},
        {"version", {"--version", "-s", "sheet.bmp", "-d", "out.asm"}, banner, 0},
        {"complete run", {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin"}, job, 0},
        {"quiet run", {"-q", "-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin"}, "", 0},
        {"verbose run, unknown word ignored",
         {"-s", "sheet.bmp", "-d", "out.asm", "-v", "-x"},
         golden("mixed-kick-dec-verbose.console"),
         0,
         errorLine("mevrolxx: unknown option ignored: -x")},
        {"no source name", {"-d", "out.asm"}, banner + "Error: No source filename found.\r\n", 1},
        {"wrong extension",
         {"-s", "sheet.gif"},
         banner +
             "Error: Wrong file format.Only *.bmp ,256colors, uncompressed files are allowed.\r\n",
         1},
        {"missing picture", {"-s", "none.bmp"}, banner + "Error: Source file not found.\r\n", 1},
        {"bad magic", {"-s", "bad.bmp"}, banner + "Error: BITMAPHEADER check failed.\r\n", 1},
        {"no sprite",
         {"-s", "empty.bmp", "-d", "out.asm"},
         banner + "Error: No spritedata found in source file.\r\n",
         1},
        {"no -d", sheet, banner + "Error: No destination file for sourcecode output.\r\n", 1},
        {"-b without a name",
         {"-s", "sheet.bmp", "-d", "out.asm", "-b"},
         banner + "Error: No destination file for raw output.\r\n",
         1},
        {"-f without a name",
         {"-s", "sheet.bmp", "-d", "out.asm", "-f"},
         banner + "Error: No destination file for SpritePad output.\r\n",
         1},
        {"illegal colour",
         {"-s", "illegal.bmp", "-d", "out.asm"},
         banner + " >> processing sprite: 0 at position 1, 2 | offset: 161\r\n" +
             " >> processing sprite: 1 at position 26, 2 | offset: 186\r\n" +
             " >> processing sprite: 2 at position 51, 2 | offset: 211\r\n\r\n" +
             "ERROR: Illegal use of color value found on current line.\r\n" +
             "       Remap colors on source pic and use\r\n" +
             "       colors 0-3 only inside rectangle frame.\r\n\r\n",
         1,
         errorLine("mevrolxx: colour index 4 at 60, 9 in sprite 2")},
        {"the picture as output",
         {"-s", "sheet.bmp", "-d", "sheet.bmp"},
         banner + "Error: Output file is the source picture: sheet.bmp\r\n",
         1},
        {"two outputs, one file",
         {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.asm"},
         banner + "Error: Two outputs name the same file: out.asm\r\n",
         1},
        {"a directory",
         {"-s", "sheet.bmp", "-d", "dir"},
         banner + "Error: Cannot create output file: dir\r\n",
         1},
    };
#ifndef _WIN32
    rows.push_back({"a full disk",
                    {"-s", "sheet.bmp", "-d", "/dev/full"},
                    job + "Error: Cannot write output file: /dev/full\r\n",
                    1});
    rows.push_back({"discarded twice",
                    {"-s", "sheet.bmp", "-d", "/dev/null", "-b", "/dev/null", "-f", "/dev/null"},
                    job,
                    0});
#else
    rows.push_back({"discarded twice", {"-s", "sheet.bmp", "-d", "NUL", "-b", "NUL"}, job, 0});
#endif
    rows.push_back({"-strict after a warning",
                    {"-s", "sheet.bmp", "-d", "out.asm", "-strict", "--acm"},
                    job + "Error: Warnings with -strict.\r\n",
                    1,
                    errorLine("mevrolxx: unknown option ignored: --acm")});
    rows.push_back({"two dashes and no -d", {"--s", "sheet.bmp", "--b", "out.bin"}, job, 0});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun run = runProgram(folder, row.arguments);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.out, row.out);
        // Standard error: the row's warnings, then the copy of each error line of standard output.
        EXPECT_EQ(run.err, row.err + errorCopies(row.out));
    }
    EXPECT_EQ(readFile(folder / "sheet.bmp"), mixedSheet());
}

// Standard output and standard error into one file (2>&1): each warning stands right after the
// line it explains, although standard output reaches a file in blocks.
TEST(Program, WarningsFollowTheLinesTheyExplain) {
    TempFolder folder;
    sheets::Picture broken = sheets::blankPicture(60, 30);
    sheets::drawFrame(broken, 30, 5);
    sheets::setPixel(broken, 40, 5, 0);
    writeFile(folder / "broken.bmp", sheets::encodeBmp(broken));
    sheets::Picture illegal = mixedPicture();
    sheets::setPixel(illegal, 60, 9, 4);
    writeFile(folder / "illegal.bmp", sheets::encodeBmp(illegal));
    writeFile(folder / "sheet.bmp", mixedSheet());
    writeFile(folder / "stdin.txt", "");
    const std::string banner = golden("help.console").substr(0, 65);
    const std::string job = golden("mixed-kick-dec.console");
    struct Row {
        const char* name;
        std::string arguments;
        std::string both;
    };
    const Row rows[] = {
        {"an unknown word after the banner", "-s sheet.bmp -x -d out.asm",
         banner + errorLine("mevrolxx: unknown option ignored: -x") + job.substr(banner.size())},
        {"the frame pixels after the message", "-s broken.bmp -d out.asm",
         banner + "Error: No spritedata found in source file.\r\n" +
             errorLine("mevrolxx: Error: No spritedata found in source file.") +
             errorLine("mevrolxx: 93 pixels of the frame colour are on no frame; the first at 30, "
                       "5")},
        {"the place after the report", "-s illegal.bmp -d out.asm -q",
         "\r\nERROR: Illegal use of color value found on current line.\r\n"
         "       Remap colors on source pic and use\r\n"
         "       colors 0-3 only inside rectangle frame.\r\n\r\n" +
             errorLine("mevrolxx: colour index 4 at 60, 9 in sprite 2")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        runInFolder(folder,
                    quoted(programPath()) + " " + row.arguments + " <stdin.txt >both.txt 2>&1");
        EXPECT_EQ(readFile(folder / "both.txt"), row.both);
    }
}

// Outputs that would write over the picture, share a file or cannot be created: the message
// with the name as given, status 1, and exactly these files left behind; an existing file keeps
// every byte, however the run ends before writing.
TEST(Program, OutputsOnDisk) {
    struct Row {
        const char* name;
        std::vector<std::string> outputs;  // the options after -s sheet.bmp
        std::string message;
        std::map<std::string, std::string> left;  // files besides sheet.bmp and the fixtures
    };
    std::vector<Row> rows = {
        {"-d the picture", {"-d", "sheet.bmp"}, "Output file is the source picture: sheet.bmp", {}},
        {"-b the picture through ./",
         {"-d", "out.asm", "-b", "./sheet.bmp"},
         "Output file is the source picture: ./sheet.bmp",
         {}},
        {"-f the picture by another path",
         {"-d", "out.asm", "-b", "out.bin", "-f", "dir/../sheet.bmp"},
         "Output file is the source picture: dir/../sheet.bmp",
         {}},
        {"-d and -b one file",
         {"-d", "same.asm", "-b", "same.asm"},
         "Two outputs name the same file: same.asm",
         {{"same.asm", ""}}},
        {"-b and -f one file by another path",
         {"-d", "out.asm", "-b", "out.bin", "-f", "./dir/../out.bin"},
         "Two outputs name the same file: ./dir/../out.bin",
         {{"out.asm", ""}, {"out.bin", ""}}},
        {"a directory",
         {"-d", "out.asm", "-b", "dir"},
         "Cannot create output file: dir",
         {{"out.asm", ""}}},
        {"a missing folder",
         {"-d", "out.asm", "-b", "missing/raw.bin"},
         "Cannot create output file: missing/raw.bin",
         {{"out.asm", ""}}},
    };
#ifndef _WIN32
    rows.push_back({"-d the picture through a hard link",
                    {"-d", "hard.bmp"},
                    "Output file is the source picture: hard.bmp",
                    {}});
    rows.push_back({"-b the picture through a symbolic link",
                    {"-d", "out.asm", "-b", "soft.bmp"},
                    "Output file is the source picture: soft.bmp",
                    {}});
    rows.push_back({"-f the raw file through a symbolic link",
                    {"-d", "out.asm", "-b", "out.bin", "-f", "soft.bin"},
                    "Two outputs name the same file: soft.bin",
                    {{"out.asm", ""}, {"out.bin", ""}}});
    rows.push_back({"-b the source file through a hard link",
                    {"-d", "out.asm", "-b", "hard.asm"},
                    "Two outputs name the same file: hard.asm",
                    {{"out.asm", ""}}});
#endif
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        writeFile(folder / "sheet.bmp", mixedSheet());
        std::filesystem::create_directory(folder / "dir");
        std::set<std::string> fixtures = {"sheet.bmp", "dir", "stdin.txt", "stdout.txt",
                                          "stderr.txt"};
#ifndef _WIN32
        writeFile(folder / "out.asm", "old source");
        std::filesystem::create_hard_link(folder / "sheet.bmp", folder / "hard.bmp");
        std::filesystem::create_symlink("sheet.bmp", folder / "soft.bmp");
        std::filesystem::create_hard_link(folder / "out.asm", folder / "hard.asm");
        std::filesystem::create_symlink("out.bin", folder / "soft.bin");
        fixtures.insert({"hard.bmp", "soft.bmp", "hard.asm", "soft.bin"});
#endif
        std::vector<std::string> arguments = {"-s", "sheet.bmp"};
        arguments.insert(arguments.end(), row.outputs.begin(), row.outputs.end());
        const ProgramRun run = runProgram(folder, arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, golden("help.console").substr(0, 65) + "Error: " + row.message + "\r\n");
        EXPECT_EQ(readFile(folder / "sheet.bmp"), mixedSheet());
        std::map<std::string, std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            if (fixtures.count(name) == 0) left[name] = readFile(entry.path());
        }
#ifndef _WIN32
        // The old source file is there before the run, and stays as it is.
        std::map<std::string, std::string> expected = row.left;
        expected["out.asm"] = "old source";
        EXPECT_EQ(left, expected);
#else
        EXPECT_EQ(left, row.left);
#endif
    }
}

#ifndef _WIN32
// An old output file that refuses writing. The tests run as root, for whom permission bits stop
// nothing: the file is made immutable where the file system allows it, else the program runs as
// an unprivileged user on a read-only file.
TEST(Program, OldOutputThatRefusesWriting) {
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    writeFile(folder / "ro.asm", "old");
    std::string prefix;
    const std::string path = quoted((folder / "ro.asm").string());
    const bool immutable = std::system(("chattr +i " + path + " 2>/dev/null").c_str()) == 0;
    if (!immutable) {
        std::filesystem::permissions(folder / "ro.asm", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::group_read |
                                                            std::filesystem::perms::others_read);
        std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
        if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") !=
            0) {
            GTEST_SKIP() << "neither chattr +i nor setpriv works here, so no file refuses root";
        }
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    writeFile(folder / "stdin.txt", "");
    const int status = runInFolder(folder, prefix + quoted(programPath()) +
                                               " -s sheet.bmp -d out.asm -b ro.asm"
                                               " <stdin.txt >stdout.txt 2>stderr.txt");
    if (immutable) std::system(("chattr -i " + path).c_str());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readFile(folder / "stdout.txt"), golden("help.console").substr(0, 65) +
                                                   "Error: Cannot create output file: ro.asm\r\n");
    EXPECT_EQ(readFile(folder / "ro.asm"), "old");
}
#endif

// Another run, here this test process, holds the file open for writing: it is left alone.
TEST(Program, FileHeldByAnotherProgramIsLeftAlone) {
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    const platform::FileId held = platform::createForWriting((folder / "held.asm").string());
    ASSERT_NE(held, platform::noFile);
    platform::writeBytes(held, "held", 4);
    const ProgramRun run =
        runProgram(folder, {"-s", "sheet.bmp", "-d", "out.asm", "-b", "held.asm"});
    platform::closeFile(held);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, golden("help.console").substr(0, 65) +
                           "Error: Cannot create output file: held.asm\r\n");
    EXPECT_EQ(readFile(folder / "held.asm"), "held");
    EXPECT_EQ(readFile(folder / "out.asm"), "");
}

TEST(Program, PauseWithEmptyInputDoesNotWait) {
    TempFolder folder;
    const ProgramRun run = runProgram(folder, {"-p"}, "");
    EXPECT_EQ(run.status, 1);  // "-p" alone is no option that counts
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

// The image data of a PNG file joined from its IDAT chunks, inflated whole (zlib checks the
// Adler-32 at its end); empty when it does not inflate to exactly `size` bytes.
std::string inflatedImageData(const std::string& file, std::size_t size) {
    std::string stream;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        std::uint32_t length = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            length = length << 8 | static_cast<std::uint8_t>(file[at + k]);
        }
        if (file.compare(at + 4, 4, "IDAT") == 0) stream.append(file, at + 8, length);
        at += 12 + std::size_t{length};
    }
    std::string data(size + 1, '\0');
    auto got = static_cast<uLongf>(data.size());
    if (uncompress(reinterpret_cast<Bytef*>(data.data()), &got,
                   reinterpret_cast<const Bytef*>(stream.data()),
                   static_cast<uLong>(stream.size())) != Z_OK ||
        got != size) {
        return {};
    }
    data.resize(size);
    return data;
}

// A preview of several pieces of image data, made on as many threads as the machine lets the
// program use: one zlib stream of a filter byte and a row per row; on Linux, the same bytes
// when the program may use one core only.
TEST(Program, PreviewOnEveryCoreIsOneStream) {
    sheets::Picture picture = sheets::blankPicture(1024, 200, 7);
    for (int k = 0; k < 40; ++k)
        sheets::drawFramedSprite(picture, 25 * k, 22 * (k % 8), hiresArt());
    TempFolder folder;
    writeFile(folder / "sheet.bmp", sheets::encodeBmp(picture));
    const ProgramRun run =
        runProgram(folder, {"-s", "sheet.bmp", "-d", "out.asm", "-preview", "all.png"});
    ASSERT_EQ(run.status, 0);
    const std::string all = readFile(folder / "all.png");
    EXPECT_EQ(inflatedImageData(all, 400u * (2048u + 1u)).size(), 400u * 2049u);
#ifdef __linux__
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    std::size_t first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    runProgram(folder, {"-s", "sheet.bmp", "-d", "out.asm", "-preview", "one.png"});
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(readFile(folder / "one.png"), all);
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
