// Whole runs of the main job: console, assembler source and raw file, compared byte for byte.
#include "output/asm_writer.h"

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "output/output_file.h"
#include "platform/platform_memory.h"
#include "support/golden.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

// Runs the tool on picture sheets held in memory and compares its console text, files and exit
// status with golden files or literal text. Most tests hand arguments and files to convert or
// runTool and get a finished memory::World back. Tests that need links, failing files or
// redirected streams fill a World themselves, pass it to runWorld and read the results from the
// same object. mixedSheet is the usual input, so the goldens of the first test are also the
// expected values of later ones. The last two tests leave the tool out and drive OutputFile
// directly between enterWorld and leaveWorld.
memory::World convert(const std::string& sheet, std::vector<std::string> extra) {
    std::vector<std::string> arguments = {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runTool(arguments, {{"sheet.bmp", sheet}});
}

// The verbose rows name the source golden of their plain counterpart, so "-v" text leaking into
// the source fails here. The last row also gives "-hex" before "-acme", the reverse of the
// "acme-hex" row, and still expects the same source: the order of these options must not matter.
TEST(MainJob, GoldenOutputs) {
    struct Row {
        const char* console;
        const char* source;  // "-v" changes the console alone
        std::vector<std::string> options;
    };
    const Row rows[] = {
        {"kick-dec", "kick-dec", {}},
        {"kick-hex", "kick-hex", {"-hex"}},
        {"acme-dec", "acme-dec", {"-acme"}},
        {"acme-hex", "acme-hex", {"-acme", "-hex"}},
        {"kick-dec-verbose", "kick-dec", {"-v"}},
        {"acme-hex-verbose", "acme-hex", {"-v", "-hex", "-acme"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.console);
        const memory::World world = convert(mixedSheet(), row.options);
        expectGolden(std::string("mixed-") + row.console + ".console", world.console);
        expectGolden(std::string("mixed-") + row.source + ".asm", world.files.at("out.asm"));
        // The raw file does not depend on the syntax or the number base.
        expectGolden("mixed.bin", world.files.at("out.bin"));
    }
}

// The data bytes of a KickAssembler source, read back from its ".byte" lines.
std::string kickAssemblerBytes(const std::string& source) {
    // Collects the raw byte values, not text: a source line ".byte 65, 0" adds two chars, 'A' and
    // a zero byte. std::string holds zero bytes, so the result can be compared directly with the
    // raw file.
    std::string bytes;
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines without the directive, such as headers and label comments, carry no data. The
        // trailing space belongs to the search text, which is why six characters are skipped
        // below.
        const std::size_t directive = line.find(".byte ");
        if (directive == std::string::npos) continue;
        // Cuts off a trailing comment so that digits in it are not read as data. Without a "//"
        // find returns npos, and npos less the two small numbers is still far longer than the
        // line, so substr takes everything to the end.
        std::string numbers = line.substr(directive + 6, line.find("//") - directive - 6);
        std::istringstream fields(numbers);
        std::string field;
        while (std::getline(fields, field, ',')) {
            // The blank after a comma has to go first, because the test for '$' looks at the first
            // character only. An empty field would reach std::stoi as an empty string and throw,
            // which fails the test.
            field.erase(0, field.find_first_not_of(' '));
            const bool hex = field[0] == '$';
            // std::stoi does not accept '$', so it is dropped and the base given instead: "$1f"
            // and "31" both yield 31. Reading stops at the first character that is no digit, so
            // trailing blanks or a '\r' do no harm. The cast turns values from 128 on into the
            // same bit pattern the raw file holds.
            bytes.push_back(
                static_cast<char>(std::stoi(field.substr(hex ? 1 : 0), nullptr, hex ? 16 : 10)));
        }
    }
    return bytes;
}

// Ties the two outputs to each other instead of to a golden: a wrong number base, a lost byte or a
// swapped order in either one breaks the equality, even if both goldens were renewed together.
TEST(MainJob, KickAssemblerDataReadsBackAsTheRawFile) {
    for (const bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex" : "decimal");
        const memory::World world = convert(
            mixedSheet(), hex ? std::vector<std::string>{"-hex"} : std::vector<std::string>{});
        EXPECT_EQ(kickAssemblerBytes(world.files.at("out.asm")), world.files.at("out.bin"));
        // Three sprites of 64 bytes each, 192 in all. Without this check two empty outputs would
        // compare equal and pass.
        EXPECT_EQ(world.files.at("out.bin").size(), 3u * 64u);
    }
}

TEST(MainJob, LabelsCountFromZero) {
    // Eleven frames side by side, 28 pixels apart, at x = 0, 28, up to 280, in a picture 308 wide.
    // Eleven is the smallest count whose zero-based labels reach two digits.
    sheets::Picture picture = sheets::blankPicture(28 * 11, 23);
    for (int i = 0; i < 11; ++i) sheets::drawFrame(picture, 28 * i, 0);
    const memory::World world = convert(sheets::encodeBmp(picture), {});
    const std::string& source = world.files.at("out.asm");
    // Two header lines and 24 lines for each sprite: 2 + 264 = 266.
    EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 2 + 24 * 11);
    // The line ends on both sides make this match a whole label line. The eleventh sprite is
    // number 10, so a count starting from one would show up as "sprite: 11" in the next check.
    EXPECT_NE(source.find("\r\n//  sprite: 10 - HIRES\r\n"), std::string::npos);
    EXPECT_EQ(source.find("sprite: 11"), std::string::npos);
}

TEST(MainJob, IllegalColourInTheThirdSpriteKeepsTheFirstTwo) {
    const memory::World clean = convert(mixedSheet(), {});
    const std::string& cleanSource = clean.files.at("out.asm");
    // The header and the first two blocks: 2 + 2 × 24 lines.
    std::size_t end = 0;
    // Each pass moves end just past the next line feed, so after 50 passes it is the length of the
    // first 50 lines. The source must have that many: a failed find gives npos, and npos + 1 wraps
    // to 0, which would start again from the front.
    for (int line = 0; line < 50; ++line) end = cleanSource.find('\n', end) + 1;
    // 4 is the first value above the allowed 0 to 3 and 255 the largest a byte can hold. Both are
    // compared with the same golden, so the console text must not depend on the value found.
    for (const int colour : {4, 255}) {
        SCOPED_TRACE(colour);
        const memory::World world =
            convert(sheetWithIllegalThirdSprite(static_cast<std::uint8_t>(colour)), {"-v"});
        expectGolden("illegal-third-sprite.console", world.console);
        EXPECT_EQ(world.files.at("out.asm"), cleanSource.substr(0, end));
        // Two finished sprites of 64 bytes each. Nothing of the third may reach either output, not
        // even the part of it before the illegal pixel.
        EXPECT_EQ(world.files.at("out.bin"), clean.files.at("out.bin").substr(0, 128));
        EXPECT_EQ(world.exitStatus, 1);
    }
    // Without "-v" the stop block follows the progress line directly.
    const memory::World quiet = convert(sheetWithIllegalThirdSprite(4), {});
    // The third sprite has its progress line although it is never converted, so that line has to
    // be printed before the sprite's pixels are judged. The frames lie 25 pixels apart, and the
    // offsets rise by the same step: 161, 186, 211.
    EXPECT_EQ(quiet.console,
              bannerLine() + crlfLines({
                                 " >> processing sprite: 0 at position 1, 2 | offset: 161",
                                 " >> processing sprite: 1 at position 26, 2 | offset: 186",
                                 " >> processing sprite: 2 at position 51, 2 | offset: 211",
                                 "",
                                 "ERROR: Illegal use of color value found on current line.",
                                 "       Remap colors on source pic and use",
                                 "       colors 0-3 only inside rectangle frame.",
                                 "",
                             }));
}

TEST(MainJob, DestinationChecks) {
    const std::string sheet = mixedSheet();
    // "-d" without its name: reported after the sprites were found, and no file is made, not even
    // the raw one. Without "-d" at all, the raw file is written alone.
    memory::World unnamed =
        runTool({"-s", "sheet.bmp", "-b", "out.bin", "-d"}, {{"sheet.bmp", sheet}});
    EXPECT_EQ(unnamed.console,
              bannerLine() + "Error: No destination file for sourcecode output.\r\n");
    // The one file left is the sheet itself, which the World's map also holds. The counts of 2
    // further down are likewise the sheet and one output.
    EXPECT_EQ(unnamed.files.size(), 1u);
    unnamed = runTool({"-s", "sheet.bmp", "-b", "out.bin"}, {{"sheet.bmp", sheet}});
    EXPECT_EQ(unnamed.console, readGolden("mixed-kick-dec.console"));
    EXPECT_EQ(unnamed.files.size(), 2u);
    EXPECT_EQ(unnamed.files.at("out.bin"), readGolden("mixed.bin"));
    EXPECT_EQ(unnamed.exitStatus, 0);
    // A picture without sprites reports that first.
    memory::World world = runTool({"-s", "sheet.bmp"},
                                  {{"sheet.bmp", sheets::encodeBmp(sheets::blankPicture(4, 4))}});
    // These arguments lack "-d" and "-b" too, yet only the missing sprites are reported.
    EXPECT_EQ(world.console, bannerLine() + "Error: No spritedata found in source file.\r\n");
    // "-b" last: the source file exists, empty.
    world = runTool({"-s", "sheet.bmp", "-d", "out.asm", "-b"}, {{"sheet.bmp", sheet}});
    EXPECT_EQ(world.console, bannerLine() + "Error: No destination file for raw output.\r\n");
    // Stops the test here if the file is missing, as the at() below would otherwise throw.
    ASSERT_EQ(world.files.count("out.asm"), 1u);
    EXPECT_EQ(world.files.at("out.asm"), "");
    // No "-b": no raw file.
    world = runTool({"-s", "sheet.bmp", "-d", "out.asm"}, {{"sheet.bmp", sheet}});
    EXPECT_EQ(world.files.size(), 2u);
    EXPECT_EQ(world.files.at("out.asm"), readGolden("mixed-kick-dec.asm"));
}

// The output stage's ends with the files each leaves: the picture is never written over, two
// outputs never share a file, and an output that cannot be created or written ends the run with
// status 1 after its message (and the pause prompt with "-p").
TEST(MainJob, OutputsThatCannotBeWritten) {
    const std::string sheet = mixedSheet();
    const std::string source = readGolden("mixed-kick-dec.asm");
    const std::string raw = readGolden("mixed.bin");
    // The progress lines alone. The banner is cut off because the loop puts it in front of each
    // row's message.
    const std::string progress = readGolden("mixed-kick-dec.console").substr(bannerLine().size());
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        // Names that cannot be opened for output at all. They leave no entry among the files, and
        // the run ends before any progress line.
        std::set<std::string> uncreatable;
        // Names that can be created but take no data. They stay behind as empty files, and the
        // failure is reported only after the progress lines.
        std::set<std::string> unwritable;
        std::string message;  // the console after the banner
        // What the run leaves besides the sheet, which the loop adds.
        std::map<std::string, std::string> files;
        int status;
    };
    const std::vector<std::string> toRaw = {"-d", "out.asm", "-b"};
    // The expected files show how far a run came. The picture check covers the outputs before the
    // first is created, so "-f sheet.bmp" leaves nothing, while the check for a shared file and
    // the creation itself go output by output, so a bad "-b" leaves an empty out.asm. A failed
    // write does not stop the others: with full.asm failing, out.bin is still complete.
    const Row rows[] = {
        {"-d the picture",
         {"-d", "sheet.bmp", "-b", "out.bin"},
         {},
         {},
         "Error: Output file is the source picture: sheet.bmp\r\n",
         {},
         1},
        {"-b the picture through a link",
         {"-d", "out.asm", "-b", "link.bmp"},
         {},
         {},
         "Error: Output file is the source picture: link.bmp\r\n",
         {},
         1},
        {"-f the picture, checked before -b is created",
         {"-d", "out.asm", "-b", "out.bin", "-f", "sheet.bmp"},
         {},
         {},
         "Error: Output file is the source picture: sheet.bmp\r\n",
         {},
         1},
        {"the picture check comes after the source name's",
         {"-b", "sheet.bmp", "-d"},
         {},
         {},
         "Error: No destination file for sourcecode output.\r\n",
         {},
         1},
        {"without -d, the picture check",
         {"-b", "sheet.bmp"},
         {},
         {},
         "Error: Output file is the source picture: sheet.bmp\r\n",
         {},
         1},
        {"-d and -b one file",
         {"-d", "out.asm", "-b", "out.asm"},
         {},
         {},
         "Error: Two outputs name the same file: out.asm\r\n",
         {{"out.asm", ""}},
         1},
        {"-b through a link to -d's file",
         {"-d", "out.asm", "-b", "alias.asm"},
         {},
         {},
         "Error: Two outputs name the same file: alias.asm\r\n",
         {{"out.asm", ""}},
         1},
        {"-d cannot be created",
         {"-d", "dir", "-b", "out.bin"},
         {"dir"},
         {},
         "Error: Cannot create output file: dir\r\n",
         {},
         1},
        {"-b cannot be created",
         {"-d", "out.asm", "-b", "dir"},
         {"dir"},
         {},
         "Error: Cannot create output file: dir\r\n",
         {{"out.asm", ""}},
         1},
        {"-b cannot be written",
         {"-d", "out.asm", "-b", "full.bin"},
         {},
         {"full.bin"},
         progress + "Error: Cannot write output file: full.bin\r\n",
         {{"out.asm", source}, {"full.bin", ""}},
         1},
        {"-d cannot be written, with the pause",
         {"-d", "full.asm", "-b", "out.bin", "-p"},
         {},
         {"full.asm"},
         progress + "Error: Cannot write output file: full.asm\r\nPress RETURN to continue....\r\n",
         {{"full.asm", ""}, {"out.bin", raw}},
         1},
        {"each output that cannot be written, in the order they fail",
         {"-d", "full.asm", "-b", "out.bin", "-f", "full.spd", "-c", "full.c"},
         {},
         {"full.asm", "full.spd", "full.c"},
         progress + "Error: Cannot write output file: full.asm\r\n"
                    "Error: Cannot write output file: full.spd\r\n"
                    "Error: Cannot write output file: full.c\r\n",
         {{"full.asm", ""}, {"out.bin", raw}, {"full.spd", ""}, {"full.c", ""}},
         1},
        {"complete",
         {"-d", "out.asm", "-b", "out.bin"},
         {},
         {},
         progress,
         {{"out.asm", source}, {"out.bin", raw}},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memory::World world;
        world.arguments = {"-s", "sheet.bmp"};
        world.arguments.insert(world.arguments.end(), row.arguments.begin(), row.arguments.end());
        world.files = {{"sheet.bmp", sheet}};
        // alias.asm points to a file that does not exist when the run starts. The clash can only
        // be noticed once "-d" has created out.asm.
        world.links = {{"link.bmp", "sheet.bmp"}, {"alias.asm", "out.asm"}};
        world.uncreatable = row.uncreatable;
        world.unwritable = row.unwritable;
        testing::runWorld(world);
        EXPECT_EQ(world.console, bannerLine() + row.message);
        std::map<std::string, std::string> expected = row.files;
        expected["sheet.bmp"] = sheet;
        // Compares the whole map, so an unexpected extra file fails as surely as a wrong one, and
        // so does any change to the sheet.
        EXPECT_EQ(world.files, expected);
        EXPECT_EQ(world.exitStatus, row.status);
    }
}

// Files that exist before the run keep every byte when a later check of the output stage ends
// it: each output is opened without emptying it, and only once all are open are they emptied. A
// file the run created before the failing one stays, empty.
TEST(MainJob, ExistingFilesKeepEveryByteUntilEveryOutputIsOpen) {
    const std::string sheet = mixedSheet();
    // The pipe has an entry here because the finished map is compared as a whole. Its content is
    // empty before and after.
    const std::map<std::string, std::string> old = {{"sheet.bmp", sheet},
                                                    {"old.asm", "old source"},
                                                    {"old.bin", "old raw"},
                                                    {"log.txt", "log"},
                                                    {"pipe", ""}};
    struct Row {
        const char* name;
        std::vector<std::string> outputs;
        std::string console;  // "" for standard output, else the file it goes to
        std::string errors;   // the same for standard error
        std::string message;
        // New files only, such as new.asm, which is opened before the output that fails.
        std::map<std::string, std::string> created;
    };
    const Row rows[] = {
        {"a later output cannot be created",
         {"-d", "old.asm", "-b", "old.bin", "-f", "dir"},
         "",
         "",
         "Error: Cannot create output file: dir",
         {}},
        {"a later output names an earlier one's file",
         {"-d", "old.asm", "-b", "old.bin", "-f", "old.asm"},
         "",
         "",
         "Error: Two outputs name the same file: old.asm",
         {}},
        {"through a link",
         {"-d", "old.asm", "-b", "alias.asm"},
         "",
         "",
         "Error: Two outputs name the same file: alias.asm",
         {}},
        {"a later output without a name",
         {"-d", "old.asm", "-b", "old.bin", "-preview"},
         "",
         "",
         "Error: No destination file for the preview.",
         {}},
        {"standard output's file",
         {"-d", "old.asm", "-b", "log.txt"},
         "log.txt",
         "",
         "Error: Two outputs name the same file: log.txt",
         {}},
        {"standard error's file, through a link",
         {"-d", "new.asm", "-b", "alias.log"},
         "",
         "log.txt",
         "Error: Two outputs name the same file: alias.log",
         {{"new.asm", ""}}},
        {"standard output's pipe",
         {"-d", "old.asm", "-b", "pipe"},
         "pipe",
         "",
         "Error: Two outputs name the same file: pipe",
         {}},
        {"standard error's pipe",
         {"-d", "pipe"},
         "",
         "pipe",
         "Error: Two outputs name the same file: pipe",
         {}},
        {"a new file before the failing one",
         {"-d", "new.asm", "-b", "old.bin", "-f", "dir"},
         "",
         "",
         "Error: Cannot create output file: dir",
         {{"new.asm", ""}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memory::World world;
        world.arguments = {"-s", "sheet.bmp"};
        world.arguments.insert(world.arguments.end(), row.outputs.begin(), row.outputs.end());
        world.files = old;
        world.links = {{"alias.asm", "old.asm"}, {"alias.log", "log.txt"}};
        world.uncreatable = {"dir"};
        // Marks the name as a stream and not a regular file. Sharing it with a console stream must
        // be refused just the same.
        world.streams = {"pipe"};
        // Says only where the stream leads. The text itself is still collected in world.console,
        // which is why log.txt is expected to keep its old content.
        world.consoleFile = row.console;
        world.errorsFile = row.errors;
        testing::runWorld(world);
        EXPECT_EQ(world.console, bannerLine() + row.message + "\r\n");
        EXPECT_EQ(world.exitStatus, 1);
        std::map<std::string, std::string> expected = old;
        // insert leaves keys that are already there alone, so a row cannot weaken the demand that
        // the old files stay as they were.
        expected.insert(row.created.begin(), row.created.end());
        EXPECT_EQ(world.files, expected);
    }
    // Once every check has passed, the old files are replaced.
    memory::World world;
    world.arguments = {"-s", "sheet.bmp", "-d", "old.asm", "-b", "old.bin"};
    world.files = old;
    // A redirected console is no obstacle by itself: log.txt is neither of the outputs, so the run
    // goes through.
    world.consoleFile = "log.txt";
    testing::runWorld(world);
    EXPECT_EQ(world.exitStatus, 0);
    EXPECT_EQ(world.files.at("old.asm"), readGolden("mixed-kick-dec.asm"));
    EXPECT_EQ(world.files.at("old.bin"), readGolden("mixed.bin"));
}

// Standard output or standard error writing into the sheet itself: nothing goes into it, and
// the other stream tells why, unless it is the sheet too.
TEST(MainJob, TheSheetAsAConsoleStream) {
    struct Row {
        const char* name;
        std::string console;  // the file standard output goes into
        std::string errors;
        std::string consoleText;
        std::string errorsText;
    };
    // Whole texts, without a banner: the check has to come before anything is printed. The message
    // ends in "\r\n" on standard output but in a bare "\n" on standard error. When both streams
    // lead into the sheet, the exit status is the only sign of failure.
    const Row rows[] = {
        {"standard output", "sheet.bmp", "", "",
         "Error: Output file is the source picture: standard output\n"},
        {"standard error", "", "sheet.bmp",
         "Error: Output file is the source picture: standard error\r\n", ""},
        {"both", "sheet.bmp", "sheet.bmp", "", ""},
        {"through a link", "alias.bmp", "", "",
         "Error: Output file is the source picture: standard output\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        memory::World world;
        world.arguments = {"-s", "sheet.bmp", "-d", "out.asm", "-x"};
        world.files = {{"sheet.bmp", mixedSheet()}};
        world.links = {{"alias.bmp", "sheet.bmp"}};
        world.consoleFile = row.console;
        world.errorsFile = row.errors;
        testing::runWorld(world);
        EXPECT_EQ(world.exitStatus, 1);
        EXPECT_EQ(world.console, row.consoleText);
        EXPECT_EQ(world.errors, row.errorsText);
        // The outer parentheses keep the comma between the template arguments from splitting the
        // macro's argument. The sheet being the only file also shows that out.asm was never
        // created.
        EXPECT_EQ(world.files, (std::map<std::string, std::string>{{"sheet.bmp", mixedSheet()}}));
    }
}

TEST(MainJob, PauseAfterACompleteRun) {
    const memory::World world = convert(mixedSheet(), {"-p"});
    // The prompt follows the complete normal output, and the source is the same as without "-p".
    EXPECT_EQ(world.console,
              readGolden("mixed-kick-dec.console") + "Press RETURN to continue....\r\n");
    EXPECT_EQ(world.files.at("out.asm"), readGolden("mixed-kick-dec.asm"));
}

// Pieces of every length up to the spare room, single bytes and whole lines, over several buffer
// fills: the file holds exactly them in order, whatever a writer left in the spare bytes behind
// its piece.
TEST(OutputFile, PiecesBytesAndLinesOverManyBufferFills) {
    memory::World world;
    // Makes this World the one that file calls work on until leaveWorld, since OutputFile is used
    // here without a run of the tool.
    memory::enterWorld(world);
    OutputFile file;
    ASSERT_TRUE(createOutputFile(file, "out.asm"));
    std::string expected;
    for (std::size_t step = 0; expected.size() < 4 * outputBufferSize + 100; ++step) {
        // Lengths run from 0 to outputSlack and wrap around: the first steps give 0, 7, 14 as long
        // as the slack allows. The odd lengths shift the place where a buffer ends, so each kind
        // of write gets to meet that border at different offsets.
        const std::size_t length = step * 7 % (outputSlack + 1);
        const std::string text(length, static_cast<char>('a' + step % 26));
        if (step % 3 == 0) {
            // The first step asks for zero bytes, and even then a pointer is due: null is reserved
            // for a file that is not open.
            char* piece = reserve(file, length);
            ASSERT_NE(piece, nullptr);
            std::memcpy(piece, text.data(), length);
            // Overwrites the full slack behind the piece, as a writer storing in larger units may
            // do. reserve must therefore provide length + outputSlack writable bytes but count
            // only length of them, or a '#' would appear in the file.
            std::memset(piece + length, '#', outputSlack);
            expected += text;
        } else if (step % 3 == 1) {
            // The cast keeps the low eight bits, so step 256 writes 0. Bytes such as 10 and 13
            // have to go out unchanged, without any line end conversion.
            writeByte(file, static_cast<std::uint8_t>(step));
            expected += static_cast<char>(static_cast<std::uint8_t>(step));
        } else {
            writeLine(file, text);
            expected += text + "\r\n";
        }
    }
    // The total is no neat multiple of the buffer, so the last part has to be in the file by the
    // time this returns. It comes before leaveWorld because the file belongs to that World.
    EXPECT_TRUE(closeOutputFile(file));
    memory::leaveWorld();
    EXPECT_EQ(world.files.at("out.asm"), expected);
}

TEST(OutputFile, NoFileTakesNothing) {
    memory::World world;
    world.uncreatable = {"dir"};
    memory::enterWorld(world);
    OutputFile file;
    EXPECT_FALSE(createOutputFile(file, "dir"));
    // Callers have to check for null before they fill a piece. writeLine and writeByte below need
    // no such check and simply drop their data.
    EXPECT_EQ(reserve(file, 10), nullptr);
    writeLine(file, "text");
    writeByte(file, 1);
    closeOutputFile(file);
    memory::leaveWorld();
    // Not even an empty entry for "dir" may remain after the failed creation and the writes that
    // followed it.
    EXPECT_TRUE(world.files.empty());
}

}  // namespace
}  // namespace mevrolxx::testing
