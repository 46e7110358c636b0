// Running out of memory anywhere in a run: whole runs with each of their allocations failed in
// turn, the one the in-memory platform counts and the test program's operator new alike.
#include <algorithm>
#include <map>
#include <new>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

#include "bmp_builder.h"
#include "png_builder.h"
#include "support/colour_sheets.h"
#include "support/counted_new.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

const std::string outOfMemory = "Error: Out of memory.\r\n";
const std::string previewWithoutMemory = "Error: Cannot write output file: out.png\r\n";

// What an error end may leave of an output, given the whole file a complete run writes: nothing,
// or the whole blocks before the error (a file written whole at the end: nothing or all of it).
bool errorEndLeaves(const std::string& name, const std::string& file, const std::string& whole,
                    bool spritePad2) {
    if (file.empty() || file == whole) return true;
    if (whole.compare(0, file.size(), file) != 0) return false;
    if (name == "out.asm") return file.ends_with("\r\n\r\n");
    if (name == "out.bin") return file.size() % 64 == 0;
    if (name == "out.spd") return !spritePad2 && file.size() >= 3 && (file.size() - 3) % 64 == 0;
    return false;
}

// The size of zlib's first allocation for a compressor, its state: seen on a stream of our own.
std::size_t compressorStateSize() {
    static std::size_t first = 0;
    z_stream z{};
    z.zalloc = [](voidpf, uInt items, uInt size) -> voidpf {
        if (first == 0) first = std::size_t{items} * size;
        return std::malloc(std::size_t{items} * size);
    };
    z.zfree = [](voidpf, voidpf address) { std::free(address); };
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) == Z_OK) deflateEnd(&z);
    return first;
}

TEST(OutOfMemory, EveryAllocationOfARunFailedInTurn) {
    if (!allocationsCanFail()) {
        GTEST_SKIP() << "operator new is not the test program's own here (valgrind replaces it)";
    }
    sheets::Picture picture = mixedPicture();
    giveC64Colours(picture);
    const std::string bmp = sheets::encodeBmp(picture);
    const std::string png = sheets::encodePng(picture);
    // A sheet in C64 colours, one sprite at the top and rows out of its reach below: the set of
    // the sheet's colours grows while the rows are read.
    sheets::Picture inColours = c64Picture(300, 120, 6);
    sheets::drawFramedSprite(inColours, 0, 0, std::vector<std::string>(21, std::string(24, 'D')));
    for (std::int32_t x = 0; x < 300; ++x) {
        sheets::setPixel(inColours, x, 100, static_cast<std::uint8_t>(x % 16));
    }
    struct Job {
        const char* name;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> files;
        bool unknownSizes;
    };
    const Job jobs[] = {
        {"every output of a BMP sheet, labels, verbose, pause",
         {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin", "-f", "out.spd", "-preview",
          "out.png", "-l", "ship", "-v", "-p"},
         {{"sheet.bmp", bmp}},
         false},
        {"a PNG sheet with the SPD version 1 layout and the preview",
         {"-s", "sheet.png", "-d", "out.asm", "-64tass", "-hex", "-f", "out.spd", "-spd2",
          "-preview", "out.png"},
         {{"sheet.png", png}},
         false},
        {"a BMP from a pipe", {"-s", "sheet.bmp", "-d", "out.asm"}, {{"sheet.bmp", bmp}}, true},
        {"an RGB PNG sheet in colours",
         {"-s", "sheet.png", "-d", "out.asm", "-f", "out.spd"},
         {{"sheet.png", rgbPng(inColours)}},
         false},
        {"an indexed BMP sheet read as colours",
         {"-s", "sheet.bmp", "-d", "out.asm", "-colours"},
         {{"sheet.bmp", sheets::encodeBmp(inColours)}},
         false},
        {"the help", {"-x", "-p"}, {}, false},
    };
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.name);
        const auto run = [&](std::size_t failing) {
            memory::World world;
            world.arguments = job.arguments;
            world.files = job.files;
            world.unknownSizes = job.unknownSizes;
            world.input = "\n";
            world.failingAllocation = failing;
            runWorld(world);
            return world;
        };
        const memory::World complete = run(0);
        ASSERT_NE(complete.exitStatus, -1);
        const bool pause = complete.inputConsumed > 0;
        const bool spritePad2 =
            std::find(job.arguments.begin(), job.arguments.end(), "-spd2") != job.arguments.end();
        // Every allocation the complete run made, failed in turn; one more is not there.
        ASSERT_GT(complete.allocations, 0u);
        const bool preview = std::find(job.arguments.begin(), job.arguments.end(), "-preview") !=
                             job.arguments.end();
        bool compressorFailed = false;
        for (std::size_t failing = 1; failing <= complete.allocations + 1; ++failing) {
            SCOPED_TRACE("allocation " + std::to_string(failing));
            const memory::World world = run(failing);
            if (failing > complete.allocations) {
                EXPECT_EQ(world.console, complete.console);
                EXPECT_EQ(world.exitStatus, complete.exitStatus);
                break;
            }
            // Before the options are read, there is no pause to make. The preview's own memory,
            // which it takes from the platform when it is written at the end, is a writer that
            // cannot finish: its file is named, as for a failed write.
            const std::string message =
                world.console.find(previewWithoutMemory) != std::string::npos ? previewWithoutMemory
                                                                              : outOfMemory;
            // The preview's compressor takes its memory like the rest of the run: when its state
            // cannot be had, the preview is a writer that cannot finish.
            if (lastFailedSize() == compressorStateSize() && message == previewWithoutMemory) {
                compressorFailed = true;
            }
            const std::string end =
                message +
                (pause && world.console != outOfMemory ? "Press RETURN to continue....\r\n" : "");
            ASSERT_TRUE(world.console.ends_with(end)) << world.console;
            EXPECT_EQ(world.exitStatus, 1);
            // Nothing of the run after the message: the lines before it are those of the
            // complete run.
            const std::string before = world.console.substr(0, world.console.size() - end.size());
            EXPECT_EQ(complete.console.compare(0, before.size(), before), 0);
            // Standard error: the complete run's lines up to the message's copy, which ends it.
            const std::string copy = "mevrolxx: " + message.substr(0, message.size() - 2) + "\n";
            ASSERT_TRUE(world.errors.ends_with(copy)) << world.errors;
            const std::string errorsBefore =
                world.errors.substr(0, world.errors.size() - copy.size());
            EXPECT_EQ(complete.errors.compare(0, errorsBefore.size(), errorsBefore), 0);
            for (const auto& [name, file] : world.files) {
                if (job.files.count(name) != 0) {
                    EXPECT_EQ(file, job.files.at(name));
                    continue;
                }
                ASSERT_EQ(complete.files.count(name), 1u) << name;
                EXPECT_TRUE(errorEndLeaves(name, file, complete.files.at(name), spritePad2))
                    << name << " holds " << file.size() << " bytes";
            }
        }
        EXPECT_EQ(compressorFailed, preview);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
