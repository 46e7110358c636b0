// Whole runs of the real program started with a standard stream closed or missing: no file the
// tool opens may take the stream's place, so every output file is exactly what a normal run
// writes, the streams that are there get what they always get, and the pause does not wait.
#include <utility>

#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/missing_stream.h"
#include "support/process.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

struct Output {
    const char* option;
    const char* file;
    const char* golden;
};

const Output source{"-d", "out.asm", "mixed-kick-dec.asm"};
const Output raw{"-b", "out.bin", "mixed.bin"};
const Output spritePad{"-f", "out.spd", "mixed.spd"};

struct RunCase {
    const char* name;
    std::vector<Output> outputs;
    std::vector<std::string> options;  // after the outputs
    std::string console;               // on standard output, where it is there
};

const std::string prompt = "Press RETURN to continue....\r\n";

// Every way a stream can be missing on this system, each stream in turn.
std::vector<std::pair<StandardStream, Absence>> missingStreams() {
    std::vector<Absence> ways = {Absence::closed};
#ifdef _WIN32
    ways.insert(ways.end(), {Absence::nullHandle, Absence::invalidHandle, Absence::nulDevice});
#endif
    std::vector<std::pair<StandardStream, Absence>> missing;
    for (const Absence how : ways) {
        for (const StandardStream stream :
             {StandardStream::input, StandardStream::output, StandardStream::error}) {
            missing.emplace_back(stream, how);
        }
    }
#ifdef _WIN32
    missing.emplace_back(StandardStream::input, Absence::noConsole);
#endif
    return missing;
}

std::string describe(StandardStream stream, Absence how) {
    static const char* const streams[] = {"input", "output", "error"};
    static const char* const ways[] = {"closed", "NULL", "INVALID_HANDLE_VALUE", "NUL",
                                       "no console, no handles"};
    const std::string way = ways[static_cast<int>(how)];
    if (how == Absence::noConsole) return way;
    return std::string("standard ") + streams[static_cast<int>(stream)] + " " + way;
}

void expectCompleteRuns(const std::vector<RunCase>& cases) {
    const std::string sheet = mixedSheet();
    for (const auto& [stream, how] : missingStreams()) {
        for (const RunCase& runCase : cases) {
            SCOPED_TRACE(describe(stream, how) + ", " + runCase.name);
            TempFolder folder;
            writeFile(folder / "sheet.bmp", sheet);
            std::vector<std::string> arguments = {"-s", "sheet.bmp"};
            for (const Output& output : runCase.outputs) {
                arguments.insert(arguments.end(), {output.option, output.file});
            }
            arguments.insert(arguments.end(), runCase.options.begin(), runCase.options.end());
            const MissingStreamRun run = runWithMissingStream(folder, arguments, stream, how);
            ASSERT_TRUE(run.ended) << "still running after " << hangSeconds << " s, killed";
            EXPECT_EQ(run.status, 0);
            for (const Output& output : runCase.outputs) {
                SCOPED_TRACE(output.file);
                expectSameText(readGolden(output.golden), readFile(folder / output.file));
            }
            // The file behind a missing output gets nothing: the stream really was missing.
            const bool handlesGiven = how != Absence::noConsole;
            EXPECT_EQ(run.out,
                      handlesGiven && stream != StandardStream::output ? runCase.console : "");
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(MissingStandardStream, OutputFilesAreComplete) {
    const std::string console = readGolden("mixed-kick-dec.console");
    expectCompleteRuns({
        {"-d", {source}, {}, console},
        {"-d -b, verbose", {source, raw}, {"-v"}, readGolden("mixed-kick-dec-verbose.console")},
        {"-d -b, pause", {source, raw}, {"-p"}, console + prompt},
    });
}

TEST(MissingStandardStream, SpritePadFileIsComplete) {
    const std::string console = readGolden("mixed-kick-dec.console");
    expectCompleteRuns({
        {"-d -b -f", {source, raw, spritePad}, {}, console},
        {"-d -b -f, pause", {source, raw, spritePad}, {"-p"}, console + prompt},
    });
}

}  // namespace
}  // namespace mevrolxx::testing
