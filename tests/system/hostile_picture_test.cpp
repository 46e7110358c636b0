// The real program on absurd and damaged pictures, read from a file and from a pipe: each run
// ends with its one message or a normal end, and the same warnings.
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "png_builder.h"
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

#ifndef _WIN32
// An RGB PNG of `width` × 1 pixels, every byte 0, deflated a piece at a time: the file stays
// small however wide the row.
std::string wideRgbPng(std::uint32_t width) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    const std::string zeros(1 << 20, '\0');
    std::string stream;
    std::string out(1 << 16, '\0');
    const auto deflateSome = [&](const char* bytes, std::size_t count, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        z.avail_in = static_cast<uInt>(count);
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            stream.append(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    // The filter byte and the row's bytes are all 0.
    for (std::uint64_t left = std::uint64_t{width} * 3 + 1; left > 0;) {
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
        deflateSome(zeros.data(), piece, Z_NO_FLUSH);
        left -= piece;
    }
    deflateSome(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    std::string header = sheets::bigEndianBytes({width, 1});
    header += std::string{8, 2, 0, 0, 0};
    return sheets::pngFile({{"IHDR", header}, {"IDAT", stream}, {"IEND", ""}});
}

// A picture too short for a frame is read to its end with no row kept: its memory does not grow
// with its width. A PNG of 100,000,000 RGB pixels in one row (300 MB of rows) and a BMP of as
// many (a sparse file) end with "no sprite data" under an address-space limit of some 32 MiB
// above what the program needs to start.
TEST(HostilePicture, FramelessPictureUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit tried here";
#endif
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload != nullptr && std::string(preload).find("vgpreload") != std::string::npos) {
        GTEST_SKIP() << "under valgrind, which needs more address space than the limit tried";
    }
    constexpr std::uint32_t width = 100000000;
    TempFolder folder;
    writeFile(folder / "wide.png", wideRgbPng(width));
    // 54 header bytes and 1024 of palette; the rows, all 0, a hole in the file.
    writeFile(folder / "wide.bmp", sheets::bmpHeaderBytes(19778, 1078, width, 1, 8, 0, width));
    std::filesystem::resize_file(folder / "wide.bmp", 1078 + std::uintmax_t{width});
    writeFile(folder / "stdin.txt", "");
    int start = 1024;
    while (start < 64 * 1024 &&
           runInFolder(folder, "(ulimit -v " + std::to_string(start) + " && " +
                                   quoted(programPath()) + " -h) >/dev/null 2>&1") != 0) {
        start += 1024;
    }
    const std::string limit = "ulimit -v " + std::to_string(start + 32 * 1024) + " && ";
    for (const char* name : {"wide.png", "wide.bmp"}) {
        SCOPED_TRACE(name);
        const int status = runInFolder(folder, limit + quoted(programPath()) + " -s " + name +
                                                   " -d out.asm <stdin.txt >stdout.txt"
                                                   " 2>stderr.txt");
        EXPECT_EQ(status, 1);
        EXPECT_EQ(readFile(folder / "stdout.txt"),
                  banner() + "Error: No spritedata found in source file.\r\n");
        EXPECT_EQ(readFile(folder / "stderr.txt"),
                  "mevrolxx: Error: No spritedata found in source file.\n");
    }
}
#endif

}  // namespace
}  // namespace mevrolxx::testing
