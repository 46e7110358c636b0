// The real program on absurd and damaged pictures, read from a file and from a pipe: each run
// ends with its one message or a normal end, and the same warnings.
#include <limits>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "support/golden.h"
#include "support/process.h"

namespace mevrolxx::testing {
namespace {

constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();

std::string banner() {
    return readGolden("help.console").substr(0, 65);
}

// 28 × 24 pixels with one empty frame whose bottom-right corner is the last pixel.
std::string frameSheet(const sheets::BmpOptions& options) {
    sheets::Picture picture = sheets::blankPicture(28, 24);
    sheets::drawFrame(picture, 2, 1);
    return sheets::encodeBmp(picture, options);
}

TEST(HostilePicture, FileAndPipeEndAlike) {
    std::string tinyHuge = sheets::bmpHeaderBytes(19778, 54, 2147483644, maxInt, 8, 0, maxInt);
    tinyHuge.append(46, static_cast<char>(255));
    const auto cut = [](const std::string& bytes) {
        return errorLine("mevrolxx: the picture's file ends " + bytes +
                         " bytes before its last pixel row; the missing pixels read as colour 0");
    };
    const std::string noSprites = errorLine("mevrolxx: Error: No spritedata found in source file.");
    struct Row {
        const char* name;
        std::string picture;
        std::string out;
        std::string err;
    };
    const Row rows[] = {
        {"empty file", "", "Error: BITMAPHEADER check failed.\r\n",
         errorLine("mevrolxx: Error: BITMAPHEADER check failed.")},
        {"ends inside the header", frameSheet({.truncateAt = 28}),
         "Error: Wromg bitmap format. Use only 256color files.\r\n",
         errorLine("mevrolxx: Error: Wromg bitmap format. Use only 256color files.")},
        // 2147483644 × 2147483647 pixels less the 46 in the file, every one of them 255.
        {"100 bytes claiming 2147483644 x 2147483647 pixels", tinyHuge,
         "Error: No spritedata found in source file.\r\n",
         cut("4611686007689969622") + noSprites +
             errorLine("mevrolxx: 46 pixels of the frame colour are on no frame; the first at 0, "
                       "2147483646")},
        {"1 GiB biSizeImage", frameSheet({.biSizeImage = 1 << 30}),
         " >> processing sprite: 0 at position 3, 2 | offset: 59\r\n", ""},
        {"2147483647 rows, 24 of them in the file", frameSheet({.biHeight = maxInt}),
         " >> processing sprite: 0 at position 3, 2147483625 | offset: 60129541503\r\n",
         cut("60129541444")},
        // 643 of the 672 pixel bytes: the frame but the last pixel of its top edge.
        {"cut before the frame's top-right corner", frameSheet({.truncateAt = 1721}),
         "Error: No spritedata found in source file.\r\n",
         cut("29") + noSprites +
             errorLine(
                 "mevrolxx: 93 pixels of the frame colour are on no frame; the first at 2, 1")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        writeFile(folder / "sheet.bmp", row.picture);
        const ProgramRun fromFile = runProgram(folder, {"-s", "sheet.bmp", "-d", "out.asm"});
        EXPECT_EQ(fromFile.status, row.out.rfind("Error:", 0) == 0 ? 1 : 0);
        EXPECT_EQ(fromFile.out, banner() + row.out);
        EXPECT_EQ(fromFile.err, row.err);
#ifndef _WIN32
        // A named pipe has no size: the reader takes the path for unknown sizes.
        writeFile(folder / "feed.bin", row.picture);
        const std::string feed = "cd " + quoted(folder.path().string()) +
                                 " && mkfifo pipe.bmp && (timeout 60 cat feed.bin >pipe.bmp &)";
        ASSERT_EQ(std::system(feed.c_str()), 0);
        const ProgramRun fromPipe = runProgram(folder, {"-s", "pipe.bmp", "-d", "out.asm"});
        EXPECT_EQ(fromPipe.status, fromFile.status);
        EXPECT_EQ(fromPipe.out, fromFile.out);
        EXPECT_EQ(fromPipe.err, row.err);
#endif
    }
}

}  // namespace
}  // namespace mevrolxx::testing
