// What only a Windows build has: the tool's own splitting of the raw command line, console bytes
// written without text-mode translation, the sharing modes that keep an output file whole, and
// standard handles whose values name nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/golden.h"
#include "support/process.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

std::string banner() {
    return readGolden("help.console").substr(0, 65);
}

// Each line reaches the program as cmd.exe passes it on; the C runtime would split several of
// them differently (one word "-ssheet.bmp", or a backslash escaping the quote after it).
TEST(WindowsCommandLine, IsSplitByTheToolItself) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "my sheets");
    writeFile(folder / "my sheets" / "sheet one.bmp", mixedSheet());
    writeFile(folder / "sheet.bmp", mixedSheet());
    struct Row {
        const char* name;
        std::string line;
        std::string out;
        const char* asmFile;  // in the folder, checked when set
        const char* asmGolden;
    };
    const Row rows[] = {
        {"quoted paths with spaces are one argument each, without their quotes",
         R"(-s "my sheets\sheet one.bmp" -d "my sheets\out file.asm")",
         readGolden("mixed-kick-dec.console"), "my sheets/out file.asm", "mixed-kick-dec.asm"},
        {"the next argument starts right after a closing quote", R"("-s"sheet.bmp -d out.asm -hex)",
         readGolden("mixed-kick-dec.console"), "out.asm", "mixed-kick-hex.asm"},
        {"an empty argument where an option word is expected ends the scan",
         R"(-v "" -s sheet.bmp -d out.asm)", banner() + "Error: No source filename found.\r\n",
         nullptr, nullptr},
        {"an empty value does not end the scan", R"(-d "" -s sheet.bmp)",
         banner() + "Error: No destination file for sourcecode output.\r\n", nullptr, nullptr},
        {"a backslash does not escape the quote after it", R"(-s sheet.bmp -d "out\" -v)",
         banner() + "Error: Cannot create output file: out\\\r\n", nullptr, nullptr},
        {"runs of spaces separate like one", "   -s    sheet.bmp     -d   spaced.asm   ",
         readGolden("mixed-kick-dec.console"), "spaced.asm", "mixed-kick-dec.asm"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun run = runProgramLine(folder, row.line);
        EXPECT_EQ(run.status, row.out.find("Error:") == std::string::npos ? 0 : 1);
        EXPECT_EQ(run.out, row.out);
        if (row.asmFile != nullptr) {
            EXPECT_EQ(readFile(folder / row.asmFile), readGolden(row.asmGolden));
        }
    }
}

// Standard output is written as bytes: CR LF once per line, exactly as the Linux build writes it;
// a warning on standard error ends in CR LF too.
TEST(WindowsConsole, BytesEqualTheGoldenFiles) {
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    writeFile(folder / "illegal.bmp", sheetWithIllegalThirdSprite(4));
    struct Row {
        std::vector<std::string> arguments;
        std::string input;
        std::string out;
        int status;
        std::string err = "";
    };
    const Row rows[] = {
        {{"-s", "sheet.bmp", "-d", "out.asm", "-v", "-hex", "-acme"},
         "",
         readGolden("mixed-acme-hex-verbose.console"),
         0},
        {{"-s", "illegal.bmp", "-d", "out.asm", "-v"},
         "",
         readGolden("illegal-third-sprite.console"),
         1,
         "mevrolxx: colour index 4 at 56, 9 in sprite 2\r\n"},
        {{"-p", "-s", "sheet.bmp", "-d", "out.asm"},
         "\r\n",
         readGolden("mixed-kick-dec.console") + "Press RETURN to continue....\r\n",
         0},
        {{"-p"}, "", readGolden("help.console") + "Press RETURN to continue....\r\n", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.front() + " " + row.arguments.back());
        const ProgramRun run = runProgram(folder, row.arguments, row.input);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, row.err);
    }
}

// Names that Windows resolves to the file "-d" already holds, or to the picture: the run ends
// with the message naming the later output as given, before anything is written.
TEST(WindowsFiles, OtherSpellingsOfOneFile) {
    TempFolder folder;
    writeFile(folder / "sheet.bmp", mixedSheet());
    std::filesystem::create_directory(folder / "dir");
    for (const std::string& raw :
         {std::string("SAME.ASM"), std::string(".\\same.asm"), (folder / "same.asm").string()}) {
        SCOPED_TRACE(raw);
        const ProgramRun run = runProgram(folder, {"-s", "sheet.bmp", "-d", "same.asm", "-b", raw});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, banner() + "Error: Two outputs name the same file: " + raw + "\r\n");
        EXPECT_EQ(readFile(folder / "same.asm"), "");
    }
    for (const std::string& picture : {std::string("SHEET.BMP"), std::string(".\\sheet.bmp")}) {
        SCOPED_TRACE(picture);
        const ProgramRun run =
            runProgram(folder, {"-s", "sheet.bmp", "-d", "out.asm", "-f", picture});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out,
                  banner() + "Error: Output file is the source picture: " + picture + "\r\n");
        EXPECT_EQ(readFile(folder / "sheet.bmp"), mixedSheet());
    }
    const ProgramRun run = runProgram(folder, {"-s", "sheet.bmp", "-d", "out.asm", "-b", "dir"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, banner() + "Error: Cannot create output file: dir\r\n");
}

HANDLE openShared(const std::string& name, DWORD access) {
    return CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Other programs that share everything: they may read what the tool holds, but neither write it
// nor make the tool empty a file they are writing.
TEST(WindowsFiles, SharingWithOtherPrograms) {
    TempFolder folder;
    const std::string output = (folder / "out.asm").string();
    const platform::FileId written = platform::createForWriting(output);
    ASSERT_NE(written, platform::noFile);
    const HANDLE reader = openShared(output, GENERIC_READ);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    EXPECT_EQ(openShared(output, GENERIC_WRITE), INVALID_HANDLE_VALUE);
    platform::closeFile(written);

    const std::string source = (folder / "pic.bmp").string();
    writeFile(folder / "pic.bmp", "BM");
    const platform::FileId read = platform::openForReading(source);
    ASSERT_NE(read, platform::noFile);
    EXPECT_EQ(openShared(source, GENERIC_WRITE), INVALID_HANDLE_VALUE);
    platform::closeFile(read);

    const HANDLE editor = openShared(output, GENERIC_WRITE);
    ASSERT_NE(editor, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    WriteFile(editor, "mine", 4, &count, nullptr);
    EXPECT_EQ(platform::createForWriting(output), platform::noFile);
    CloseHandle(editor);
    EXPECT_EQ(readFile(folder / "out.asm"), "mine");
}

// A standard handle whose value names nothing: the value is free, and the next handle the process
// opens takes it (the launcher passed a handle that was never inherited, or one closed since).
// Console lines must not go into the output file that got the value, and the pause must not read
// the picture that got it.
class StaleStandardHandle : public ::testing::Test {
protected:
    // Frees a value and makes it the standard handle `which`; the tool then starts.
    HANDLE makeStale(DWORD which) {
        saved_.emplace_back(which, GetStdHandle(which));
        const std::string name = (folder_ / "freed.txt").string();
        const HANDLE freed = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        CloseHandle(freed);
        SetStdHandle(which, freed);
        platform::start(0, nullptr);
        return freed;
    }
    ~StaleStandardHandle() override {
        for (const auto& [which, handle] : saved_) SetStdHandle(which, handle);
        platform::start(0, nullptr);
    }
    TempFolder folder_;

private:
    std::vector<std::pair<DWORD, HANDLE>> saved_;
};

TEST_F(StaleStandardHandle, ConsoleLinesStayOutOfTheFileThatTookItsValue) {
    const HANDLE stale = makeStale(STD_OUTPUT_HANDLE);
    const platform::FileId file = platform::createForWriting((folder_ / "out.asm").string());
    ASSERT_EQ(file, reinterpret_cast<platform::FileId>(stale)) << "the value was not reused";
    platform::writeConsoleLine("a console line");
    platform::writeBytes(file, "source", 6);
    platform::closeFile(file);
    EXPECT_EQ(readFile(folder_ / "out.asm"), "source");
}

TEST_F(StaleStandardHandle, PauseDoesNotReadThePictureThatTookItsValue) {
    const HANDLE stale = makeStale(STD_INPUT_HANDLE);
    writeFile(folder_ / "pic.bmp", "BM\n123");
    const platform::FileId picture = platform::openForReading((folder_ / "pic.bmp").string());
    ASSERT_EQ(picture, reinterpret_cast<platform::FileId>(stale)) << "the value was not reused";
    platform::readConsoleLine();
    char bytes[8] = {};
    EXPECT_EQ(platform::readBytes(picture, bytes, sizeof bytes), 6u);
    EXPECT_EQ(std::string(bytes, 6), "BM\n123");
    platform::closeFile(picture);
}

}  // namespace
}  // namespace mevrolxx::testing
