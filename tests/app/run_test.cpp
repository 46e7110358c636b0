// Whole runs through the front end and the reader: banner, help, pause, and each error end.
#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "support/golden.h"
#include "support/runs.h"

namespace mevrolxx::testing {
namespace {

using sheets::BmpOptions;
using sheets::encodeBmp;

// A valid picture with one hires sprite.
std::string oneSpriteSheet(const BmpOptions& options = {}) {
    sheets::Picture picture = sheets::blankPicture(28, 23);
    sheets::drawFrame(picture, 0, 0);
    return encodeBmp(picture, options);
}

TEST(Run, HelpText) {
    const char* cases[][3] = {{"", nullptr, nullptr},      {"-?", nullptr, nullptr},
                              {"-help", nullptr, nullptr}, {"-h", "-s", "pic.bmp"},
                              {"-f", "x.prg", nullptr},    {"-S", "pic.bmp", nullptr}};
    for (const auto& words : cases) {
        std::vector<std::string> arguments;
        for (const char* word : words) {
            if (word != nullptr && *word != '\0') arguments.emplace_back(word);
        }
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const memory::World world = runTool(arguments, {{"pic.bmp", oneSpriteSheet()}});
        expectGolden("help.console", world.console);
        EXPECT_EQ(world.exitStatus, 0);
        EXPECT_EQ(world.files.size(), 1u);
    }
}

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
    EXPECT_EQ(world.input.substr(world.inputConsumed), "second\n");
    // After an error, with a CR line end.
    world = runTool({"-p", "-d", "x.asm"}, {}, "\rrest");
    EXPECT_EQ(world.console, bannerLine() + "Error: No source filename found.\r\n" + prompt);
    EXPECT_EQ(world.input.substr(world.inputConsumed), "rest");
    // With input already at its end the run does not wait.
    world = runTool({"-s", "none.bmp", "-p"}, {}, "");
    EXPECT_EQ(world.console, bannerLine() + "Error: Source file not found.\r\n" + prompt);
    EXPECT_EQ(world.exitStatus, 1);
    // Without "-p" nothing is read.
    world = runTool({"-s", "none.bmp"}, {}, "line\n");
    EXPECT_EQ(world.inputConsumed, 0u);
}

TEST(Run, SourceNameChecks) {
    const char* notFound = "Error: Source file not found.";
    const char* wrongFormat =
        "Error: Wrong file format.Only *.bmp ,256colors, uncompressed files are allowed.";
    struct Row {
        std::vector<std::string> arguments;
        const char* message;
    };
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
    sheets::Picture wide30 = sheets::blankPicture(30, 23);
    sheets::drawFrame(wide30, 0, 0);
    struct Row {
        const char* name;
        std::string file;
        const char* message;
    };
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
        EXPECT_EQ(world.files.count("out.asm"), 0u);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
