// Whole runs through the front end and the reader: banner, help, pause, and each error end.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "support/golden.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

using sheets::BmpOptions;
using sheets::encodeBmp;

// A valid picture with one hires sprite.
std::string oneSpriteSheet(const BmpOptions& options = {}) {
    // A frame is 26 × 23 pixels, a one-pixel border round a 24 × 21 sprite. BMP widths must be
    // multiples of 4, so 28 × 23 is the smallest sheet that holds one.
    sheets::Picture picture = sheets::blankPicture(28, 23);
    sheets::drawFrame(picture, 0, 0);
    // The options override header fields while the pixels stay the same, so a test can break a
    // single field of an otherwise valid file.
    return encodeBmp(picture, options);
}

// Argument lists with what they print on standard output and standard error, their status and
// whether the run wrote its output.
TEST(Run, ArgumentLists) {
    const std::string help = readGolden("help.console");
    const std::string banner = bannerLine();
    // The golden help starts with the banner, so cutting the banner's length leaves what "-q"
    // still prints. A help file that began otherwise would break the "-q" rows.
    const std::string helpAlone = help.substr(banner.size());
    const std::string prompt = "Press RETURN to continue....\r\n";
    // Position 1, 1 is the first pixel inside the frame, and the offset counts pixels from the top
    // left: 1 × 28 + 1 = 29. Another sheet width changes this number.
    const std::string progress = " >> processing sprite: 0 at position 1, 1 | offset: 29\r\n";
    // Lines on standard error end in a bare "\n", while those of the console end in "\r\n". The
    // rows add each ending by hand, so the two must not be mixed up.
    const auto unknown = [](const std::string& word) {
        return "mevrolxx: unknown option ignored: " + word + "\n";
    };
    const auto copy = [](const std::string& error) { return "mevrolxx: " + error + "\n"; };
    const std::string strict = "Error: Warnings with -strict.";
    // The message ends with the rejected value, here the "-x" that the rows pass after "-l".
    const std::string badLabel =
        "Error: Label name must start with a letter, hold only letters, digits and _, and be at "
        "most 32 long: -x";
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
        int status;
        // The status does not tell this: with "-strict" and a warning the run ends with 1 and the
        // file is still there.
        bool writes;                 // out.asm is written
        const char* also = nullptr;  // another file the run writes
    };
    // The help comes with status 0 when it is asked for or when there are no arguments, and with 1
    // when the arguments hold nothing that counts as a job. "--version" goes before the help, the
    // job, "-q" and even the pause, so its row with all of them expects the banner alone.
    const Row rows[] = {
        {"no argument at all", {}, help, "", 0, false},
        {"-?", {"-?"}, help, "", 0, false},
        {"-help", {"-help"}, help, "", 0, false},
        {"-h with a whole job", {"-h", "-s", "pic.bmp", "-d", "out.asm"}, help, "", 0, false},
        {"an empty argument alone", {""}, help, "", 1, false},
        {"-p alone", {"-p"}, help + prompt, "", 1, false},
        {"-p with -h", {"-p", "-h"}, help + prompt, "", 0, false},
        {"only an option that does not count", {"-f", "x.spd"}, help, "", 1, false},
        {"only unknown words",
         {"-S", "pic.bmp"},
         help,
         unknown("-S") + unknown("pic.bmp"),
         1,
         false},
        {"a misspelt dialect flag in a job",
         {"-s", "pic.bmp", "-d", "out.asm", "-acm"},
         banner + progress,
         unknown("-acm"),
         0,
         true},
        {"values are never unknown words",
         {"-s", "pic.bmp", "-l", "-x", "-d", "out.asm"},
         banner + badLabel + "\r\n",
         copy(badLabel),
         1,
         false},
        {"nothing after an empty word is read", {"-zz", "", "-yy"}, help, unknown("-zz"), 1, false},
        {"-q alone", {"-q"}, helpAlone, "", 1, false},
        {"-q with -h", {"-q", "-h"}, helpAlone, "", 0, false},
        {"-q in a job", {"-q", "-s", "pic.bmp", "-d", "out.asm"}, "", "", 0, true},
        {"-q keeps the warnings",
         {"-s", "pic.bmp", "-d", "out.asm", "-q", "--quiet"},
         "",
         unknown("--quiet"),
         0,
         true},
        {"--version", {"--version"}, banner, "", 0, false},
        {"--version with a job, the help, -q and -p",
         {"-s", "pic.bmp", "-d", "out.asm", "--version", "-h", "-q", "-p"},
         banner,
         "",
         0,
         false},
        {"--version and an unknown word",
         {"-version", "--version"},
         banner,
         unknown("-version"),
         0,
         false},
        {"-strict without a warning",
         {"-s", "pic.bmp", "-d", "out.asm", "-strict"},
         banner + progress,
         "",
         0,
         true},
        {"-strict with a warning: the file written, then the error",
         {"-s", "pic.bmp", "-d", "out.asm", "-strict", "-acm"},
         banner + progress + strict + "\r\n",
         unknown("-acm") + copy(strict),
         1,
         true},
        {"-strict with -q and -p: the error before the prompt",
         {"-q", "-strict", "-s", "pic.bmp", "-d", "out.asm", "-x", "-p"},
         strict + "\r\n" + prompt,
         unknown("-x") + copy(strict),
         1,
         true},
        {"-strict with the help and a warning",
         {"-h", "-strict", "-x"},
         help + strict + "\r\n",
         unknown("-x") + copy(strict),
         1,
         false},
        {"-strict with --version and a warning",
         {"--version", "-strict", "-x"},
         banner + strict + "\r\n",
         unknown("-x") + copy(strict),
         1,
         false},
        {"-strict after an error end: that error alone",
         {"-s", "pic.bmp", "-l", "-x", "-d", "out.asm", "-strict", "-y"},
         banner + badLabel + "\r\n",
         unknown("-y") + copy(badLabel),
         1,
         false},
        {"-strict alone does not count", {"-strict"}, help, "", 1, false},
        {"--help", {"--help"}, help, "", 0, false},
        {"two dashes on every word",
         {"--s", "pic.bmp", "--d", "out.asm", "--acme", "--q"},
         "",
         "",
         0,
         true},
        {"three dashes are no option",
         {"-s", "pic.bmp", "-d", "out.asm", "---acme", "---version"},
         banner + progress,
         unknown("---acme") + unknown("---version"),
         0,
         true},
        {"no -d with another output",
         {"-s", "pic.bmp", "-b", "out.bin"},
         banner + progress,
         "",
         0,
         false,
         "out.bin"},
        {"no -d with the C header alone",
         {"-s", "pic.bmp", "-ch", "out.h"},
         banner + progress,
         "",
         0,
         false,
         "out.h"},
        {"no output at all",
         {"-s", "pic.bmp", "-spd2"},
         banner + "Error: No destination file for sourcecode output.\r\n",
         copy("Error: No destination file for sourcecode output."),
         1,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each run starts with only pic.bmp and one line of input, so files or input used by one
        // row cannot affect the next.
        const memory::World world = runTool(row.arguments, {{"pic.bmp", oneSpriteSheet()}}, "\n");
        EXPECT_EQ(world.console, row.out);
        EXPECT_EQ(world.errors, row.err);
        EXPECT_EQ(world.exitStatus, row.status);
        EXPECT_EQ(world.files.count("out.asm"), row.writes ? 1u : 0u);
        if (row.also != nullptr) {
            EXPECT_EQ(world.files.count(row.also), 1u);
        }
        // The source picture stays in the map, hence the 1. For "-b out.bin" without "-d" the sum
        // is 1 + 0 + 1 = 2; a file written under an unexpected name makes the size differ.
        EXPECT_EQ(world.files.size(),
                  1u + (row.writes ? 1u : 0u) + (row.also != nullptr ? 1u : 0u));
        // The input is a single "\n", so a run that pauses consumes exactly one byte. The expected
        // console ends with the prompt in just those rows, which spares the table another column.
        EXPECT_EQ(world.inputConsumed, row.out.ends_with(prompt) ? 1u : 0u);
    }
}

// Each spelling of an option is that option: the same run to the byte, with no warning.
TEST(Run, SpellingsAreTheSameOption) {
    // Every run here gets this job in front of its own arguments, so each option is tried in a run
    // that could write files.
    const std::vector<std::string> job = {"-s", "pic.bmp", "-d", "out.asm"};
    // The first of a pair is the spelling under test, the second the word it must equal. The help
    // spellings belong here too: both runs then print the help in place of doing the job.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"-colors", "-colours"},
        {"--colors", "-colours"},
        {"--colours", "-colours"},
        {"--acme", "-acme"},
        {"--hex", "-hex"},
        {"--v", "-v"},
        {"--spd2", "-spd2"},
        {"--strict", "-strict"},
        {"--h", "-h"},
        {"--help", "-help"},
        {"--?", "-?"},
    };
    // The list is taken by value because the job is inserted into it; the caller's list stays as
    // it was.
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), job.begin(), job.end());
        return runTool(arguments, {{"pic.bmp", oneSpriteSheet()}});
    };
    for (const auto& [spelling, word] : pairs) {
        SCOPED_TRACE(spelling);
        const memory::World spelt = run({spelling, "-f", "out.spd"});
        const memory::World plain = run({word, "-f", "out.spd"});
        EXPECT_EQ(spelt.console, plain.console);
        EXPECT_EQ(spelt.errors, plain.errors);
        // Comparing the two runs is not enough: if both words were unknown and their warnings were
        // alike, they would still agree. This line makes sure that the option was recognised.
        EXPECT_EQ(spelt.errors.find("unknown option"), std::string::npos);
        EXPECT_EQ(spelt.exitStatus, plain.exitStatus);
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole contents of both
        // file maps, as EXPECT_EQ would.
        EXPECT_TRUE(spelt.files == plain.files);
    }
    // Value options and outputs take their value after either spelling.
    const memory::World spelt =
        run({"--preview", "out.png", "--l", "ship", "--at", "0x4000", "--prg", "out.prg"});
    // The address is also written in two ways, 0x4000 above and $4000 here, so equal files show
    // that both forms give the same number.
    const memory::World plain =
        run({"-preview", "out.png", "-l", "ship", "-at", "$4000", "-prg", "out.prg"});
    EXPECT_EQ(spelt.console, plain.console);
    EXPECT_EQ(spelt.errors, "");
    EXPECT_TRUE(spelt.files == plain.files);
    // The four are pic.bmp, out.asm, out.png and out.prg. Without this count, two runs that both
    // skipped an output would still compare equal.
    EXPECT_EQ(spelt.files.size(), 4u);
}

// The console of a run without "-q": without the banner, each progress line and, with "-v", the
// empty lines around it.
std::string withoutBannerAndProgress(const std::string& console, bool verbose) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < console.size();) {
        // The result of the search is used unchecked, so every console line, the last one
        // included, must end in "\r\n".
        const std::size_t end = console.find("\r\n", at) + 2;
        lines.push_back(console.substr(at, end - at));
        at = end;
    }
    std::string kept;
    // Starting at 1 drops the banner, which is the first line, and also keeps k - 1 in range. The
    // upper neighbour k + 1 is checked in isProgress.
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const auto isProgress = [&](std::size_t i) {
            return i < lines.size() && lines[i].starts_with(" >> processing sprite: ");
        };
        if (isProgress(k) || (verbose && (isProgress(k + 1) || isProgress(k - 1)))) continue;
        kept += lines[k];
    }
    return kept;
}

// "-q" on every end: the same run without the banner and the progress lines, and the same
// warnings, status and files.
TEST(Run, QuietOnEveryEnd) {
    // Only colours 0 to 3 may stand inside a frame. Column 60, row 9 lies in the third sprite, so
    // the 4 ends the run after sprites were already processed.
    sheets::Picture illegal = mixedPicture();
    sheets::setPixel(illegal, 60, 9, 4);
    // The mixed sheet is 80 × 26, so 79, 25 is its last pixel, outside every frame. The run
    // succeeds but warns.
    sheets::Picture stray = mixedPicture();
    sheets::setPixel(stray, 79, 25, 255);
    // Room for a frame, but only a pixel of the frame colour: no frame, and a warning.
    sheets::Picture blank = sheets::blankPicture(28, 23);
    sheets::setPixel(blank, 5, 5, 255);
    // old.asm exists before the run, for the row that names it as two outputs at once; the
    // comparison of the file maps covers it too.
    const std::map<std::string, std::string> files = {
        {"sheet.bmp", mixedSheet()},
        {"illegal.bmp", sheets::encodeBmp(illegal)},
        {"stray.bmp", sheets::encodeBmp(stray)},
        {"blank.bmp", sheets::encodeBmp(blank)},
        {"bad.bmp", "BX"},
        {"old.asm", "old"},
    };
    const std::vector<std::string> job = {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin"};
    struct End {
        std::vector<std::string> arguments;
        // Checked against the loud run, so a row that stopped reaching its warning or error fails
        // instead of comparing two uneventful runs.
        bool warns;  // something goes to standard error: a warning or an error line's copy
    };
    const End ends[] = {
        {job, false},
        {{"-s", "sheet.bmp", "-d", "out.asm", "-v", "-hex"}, false},
        {{"-s", "stray.bmp", "-d", "out.asm", "-p"}, true},
        {{"-h"}, false},
        {{"-f", "x.spd", "-x"}, true},
        {{"-d", "out.asm"}, true},
        {{"-s", "sheet.gif"}, true},
        {{"-s", "none.bmp"}, true},
        {{"-s", "bad.bmp"}, true},
        {{"-s", "blank.bmp", "-d", "out.asm"}, true},
        {{"-s", "sheet.bmp"}, true},
        {{"-s", "sheet.bmp", "-d", "out.asm", "-b"}, true},
        {{"-s", "sheet.bmp", "-d", "old.asm", "-b", "old.asm"}, true},
        {{"-s", "sheet.bmp", "-d", "out.asm", "-l", "1x"}, true},
        {{"-s", "illegal.bmp", "-d", "out.asm", "-v", "-p"}, true},
        {{"-s", "illegal.bmp", "-d", "out.asm", "-f", "out.spd", "-spd2"}, true},
    };
    for (const End& end : ends) {
        const std::vector<std::string>& arguments = end.arguments;
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const memory::World loud = runTool(arguments, files, "\n");
        std::vector<std::string> quietArguments = arguments;
        // "-q" must go in front: one row ends with "-b" and no value, and a "-q" added at the end
        // would be taken as that value.
        quietArguments.insert(quietArguments.begin(), "-q");
        const memory::World quiet = runTool(quietArguments, files, "\n");
        // The empty lines round the progress are there only with "-v"; without it the neighbours
        // of a progress line must be kept.
        const bool verbose = std::find(arguments.begin(), arguments.end(), "-v") != arguments.end();
        EXPECT_EQ(quiet.console, withoutBannerAndProgress(loud.console, verbose));
        EXPECT_EQ(quiet.errors, loud.errors);
        EXPECT_EQ(loud.errors.empty(), !end.warns);
        // Every error line of standard output has its copy on standard error.
        for (std::size_t at = loud.console.find("Error: "); at != std::string::npos;
             at = loud.console.find("Error: ", at + 1)) {
            // The search respects case, so the block that starts with "ERROR:" for an illegal
            // colour is not matched; standard error has a line of its own for that.
            const std::string line = loud.console.substr(at, loud.console.find("\r\n", at) - at);
            EXPECT_NE(loud.errors.find("mevrolxx: " + line + "\n"), std::string::npos) << line;
        }
        EXPECT_EQ(quiet.exitStatus, loud.exitStatus);
        EXPECT_TRUE(quiet.files == loud.files);
        // Quiet runs still pause: the rows with "-p" must read the same line of input with "-q" as
        // without it.
        EXPECT_EQ(quiet.inputConsumed, loud.inputConsumed);
    }
}

// The picture is present and valid, so nothing but "-h" keeps the two outputs from being written.
TEST(Run, HelpWithAFullJobOpensNoFile) {
    const memory::World world = runTool({"-h", "-s", "pic.bmp", "-d", "out.asm", "-b", "out.bin"},
                                        {{"pic.bmp", oneSpriteSheet()}});
    expectGolden("help.console", world.console);
    EXPECT_EQ(world.files.count("out.asm"), 0u);
    EXPECT_EQ(world.files.count("out.bin"), 0u);
}

TEST(Run, PauseComesLastAndReadsOneLine) {
    const std::string prompt = "Press RETURN to continue....\r\n";
    // After the help.
    memory::World world = runTool({"-p"}, {}, "first\nsecond\n");
    EXPECT_EQ(world.console, readGolden("help.console") + prompt);
    // Six bytes, "first\n", are consumed, and the second line must be left unread.
    EXPECT_EQ(world.input.substr(world.inputConsumed), "second\n");
    // After an error, with a CR line end.
    world = runTool({"-p", "-d", "x.asm"}, {}, "\rrest");
    EXPECT_EQ(world.console, bannerLine() + "Error: No source filename found.\r\n" + prompt);
    // A CR alone ends the line, and the byte after it is not swallowed in the search for an LF.
    EXPECT_EQ(world.input.substr(world.inputConsumed), "rest");
    // With input already at its end the run does not wait.
    world = runTool({"-s", "none.bmp", "-p"}, {}, "");
    EXPECT_EQ(world.console, bannerLine() + "Error: Source file not found.\r\n" + prompt);
    // The pause leaves the status of the error as it was.
    EXPECT_EQ(world.exitStatus, 1);
    // Without "-p" nothing is read.
    world = runTool({"-s", "none.bmp"}, {}, "line\n");
    EXPECT_EQ(world.inputConsumed, 0u);
}

// No run here is given a file, so "not found" means that the name passed the check of its
// extension, and the format message means that it did not.
TEST(Run, SourceNameChecks) {
    const char* notFound = "Error: Source file not found.";
    const char* wrongFormat =
        "Error: Wrong file format.Only *.bmp ,256colors, uncompressed files are allowed.";
    struct Row {
        std::vector<std::string> arguments;
        const char* message;
    };
    // The extension counts from the last dot of the file name, in any case: "PIC.PnG" passes,
    // while the dot in "my.dir/pic" does not count and "pic.bmp " fails on its space. In {"-s",
    // "-v"} the "-v" is the source name; after an empty word "-s" is not read at all.
    const Row rows[] = {
        {{"-d", "out.asm"}, "Error: No source filename found."},
        {{"-s"}, "Error: No source filename found."},
        {{"-v", "", "-s", "pic.bmp"}, "Error: No source filename found."},
        {{"-s", "-v"}, wrongFormat},
        {{"-s", "PIC.BMP"}, notFound},
        {{"-s", "pic.Bmp"}, notFound},
        {{"-s", "a.b.bmp"}, notFound},
        {{"-s", ".bmp"}, notFound},
        {{"-s", "my.dir/pic.bmp"}, notFound},
        {{"-s", "pic"}, wrongFormat},
        {{"-s", "pic."}, wrongFormat},
        {{"-s", "pic.bmp.txt"}, wrongFormat},
        {{"-s", "pic.bm"}, wrongFormat},
        {{"-s", "my.dir/pic"}, wrongFormat},
        {{"-s", "pic.bmp "}, wrongFormat},
        {{"-s", "pic.png"}, notFound},
        {{"-s", "PIC.PnG"}, notFound},
        {{"-s", "my.dir/pic.png"}, notFound},
        {{"-s", "pic.pn"}, wrongFormat},
        {{"-s", "pic.png.txt"}, wrongFormat},
        {{"-s", "png"}, wrongFormat},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.arguments));
        const memory::World world = runTool(row.arguments);
        EXPECT_EQ(world.console, bannerLine() + row.message + "\r\n");
        EXPECT_EQ(world.exitStatus, 1);
    }
}

TEST(Run, BitmapErrors) {
    // The picture has a whole frame, so its width, which leaves 2 when divided by 4, is the only
    // thing wrong with it.
    sheets::Picture wide30 = sheets::blankPicture(30, 23);
    sheets::drawFrame(wide30, 0, 0);
    struct Row {
        const char* name;
        std::string file;
        const char* message;
    };
    // The rows also fix the order of the checks: magic, then colour depth and compression, then
    // width. The compressed file is 30 wide too, yet gets the compression message. A width of -28
    // is a multiple of 4 and passes, then no frame is found.
    const Row rows[] = {
        {"empty file", "", "Error: BITMAPHEADER check failed."},
        {"wrong magic", oneSpriteSheet({.bfType = 0x4D43}), "Error: BITMAPHEADER check failed."},
        {"magic alone", "BM", "Error: Wromg bitmap format. Use only 256color files."},
        {"RLE8 before width", encodeBmp(wide30, {.biCompression = 1}),
         "Error: Wromg bitmap format. Use only UNCOMPRESSED 256color files."},
        {"width 30", encodeBmp(wide30),
         "Error: Wromg bitmap format. Bitmap width must be a multiple of 4."},
        {"24-bit", oneSpriteSheet({.biBitCount = 24}),
         "Error: Wromg bitmap format. Use only 256color files."},
        {"no frame", encodeBmp(sheets::blankPicture(32, 32)),
         "Error: No spritedata found in source file."},
        {"negative width passes the checks", oneSpriteSheet({.biWidth = -28}),
         "Error: No spritedata found in source file."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const memory::World world =
            runTool({"-s", "pic.bmp", "-d", "out.asm"}, {{"pic.bmp", row.file}});
        EXPECT_EQ(world.console, bannerLine() + row.message + "\r\n");
        // Each of these errors must come before the output is created.
        EXPECT_EQ(world.files.count("out.asm"), 0u);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
