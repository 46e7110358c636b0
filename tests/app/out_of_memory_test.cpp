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
#include "support/output_counts.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

const std::string outOfMemory = "Error: Out of memory.\r\n";

// Whether an output written as the sprites come holds the start of the complete run's file: all
// of it, or what is there before the error's end (the C array then closed at once).
bool startOfWhole(const std::string& name, const std::string& file, const std::string& whole) {
    if (file.empty() || file == whole) return true;
    if (name == "out.c") {
        const std::string array = file.substr(0, file.size() - 4);
        return file.ends_with("};\r\n") && whole.compare(0, array.size(), array) == 0;
    }
    if (name == "out.asm" || name == "out.bin" || name == "out.prg") {
        return whole.compare(0, file.size(), file) == 0;
    }
    return true;  // written whole by its finish, from the sprites before the end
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
    // A sheet in C64 colours, one sprite at the top and rows out of its reach below, whose
    // colours take no slot.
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
         {"-s",      "sheet.bmp", "-d",      "out.asm", "-b",    "out.bin", "-f",
          "out.spd", "-preview",  "out.png", "-c",      "out.c", "-prg",    "out.prg",
          "-basic",  "out.bas",   "-l",      "ship",    "-v",    "-p"},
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
        std::map<long, std::string> previews;  // by the sprites the other outputs hold
        for (std::size_t failing = 1; failing <= complete.allocations + 1; ++failing) {
            SCOPED_TRACE("allocation " + std::to_string(failing));
            const memory::World world = run(failing);
            if (failing > complete.allocations) {
                EXPECT_EQ(world.console, complete.console);
                EXPECT_EQ(world.exitStatus, complete.exitStatus);
                break;
            }
            // Every lack of memory, the preview's own (taken when it is written at the end), its
            // threads' and its compressor's included, ends the run with the one message; before
            // the options are read, there is no pause to make.
            const std::size_t at = world.console.find(outOfMemory);
            ASSERT_NE(at, std::string::npos)
                << world.console << "\nERRORS[" << world.errors << "] status " << world.exitStatus;
            const std::string before = world.console.substr(0, at);
            std::string end = world.console.substr(at);
            const std::string prompt = "Press RETURN to continue....\r\n";
            if (pause && at > 0) {
                EXPECT_TRUE(end.ends_with(prompt)) << end;
            }
            if (pause && end.ends_with(prompt)) end.resize(end.size() - prompt.size());
            EXPECT_EQ(end, outOfMemory);
            // The preview's compressor takes its memory like the rest of the run.
            const bool previewFailed = lastFailedSize() == compressorStateSize();
            if (previewFailed) {
                compressorFailed = true;
            }
            EXPECT_EQ(world.exitStatus, 1);
            // Nothing of the run after the message: the lines before it are those of the
            // complete run.
            EXPECT_EQ(complete.console.compare(0, before.size(), before), 0);
            // Standard error: the complete run's lines up to the message's copy, which ends it.
            const std::string copy =
                "mevrolxx: " + outOfMemory.substr(0, outOfMemory.size() - 2) + "\n";
            ASSERT_TRUE(world.errors.ends_with(copy)) << world.errors;
            const std::string errorsBefore =
                world.errors.substr(0, world.errors.size() - copy.size());
            EXPECT_EQ(complete.errors.compare(0, errorsBefore.size(), errorsBefore), 0);
            // Every output holds the same sprites: those before the end, read back.
            long sprites = -1;
            for (const auto& [name, file] : world.files) {
                if (job.files.count(name) != 0) {
                    EXPECT_EQ(file, job.files.at(name));
                    continue;
                }
                ASSERT_EQ(complete.files.count(name), 1u) << name;
                EXPECT_TRUE(startOfWhole(name, file, complete.files.at(name))) << name;
                if (name == "out.png") continue;
                const long held = spritesIn(name, file, spritePad2);
                EXPECT_GE(held, 0) << name;
                if (sprites < 0) sprites = held;
                EXPECT_EQ(held, sprites) << name << " holds " << file.size() << " bytes";
            }
            // The preview, drawn from the same sprites, is the same picture for the same count;
            // it is written whole or not at all, empty when its own memory failed.
            if (world.files.count("out.png") != 0) {
                const std::string& drawn = world.files.at("out.png");
                if (previewFailed || drawn.empty()) {
                    EXPECT_EQ(drawn, "");
                } else if (const auto seen = previews.find(sprites); seen != previews.end()) {
                    EXPECT_EQ(drawn, seen->second) << sprites << " sprites";
                } else {
                    EXPECT_NE(drawn, "");
                    previews[sprites] = drawn;
                }
            }
        }
        EXPECT_EQ(compressorFailed, preview);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
