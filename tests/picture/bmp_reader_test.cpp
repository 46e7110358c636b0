// The BMP reader: header fields, where the rows land, short and damaged files, memory bounds.
#include "picture/bmp_reader.h"

#include <limits>

#include <gtest/gtest.h>

#include "app/console_text.h"
#include "support/pictures.h"

#include "bmp_builder.h"
#include "platform/platform_memory.h"

namespace mevrolxx {
namespace {

using sheets::BmpOptions;
using testing::grid;

// One read's outcome: the failure code together with all that loadBitmap filled in, so that a test
// can check the header and pixels even where the read ended early.
struct Loaded {
    ReadFailure result;
    BmpHeader header;
    PixelBuffer pixels;
    PicturePalette palette;
};

// Puts the bytes into a fresh memory world as its only file and runs loadBitmap on it there. Each
// call has its own world, so no state passes from one loaded file to the next.
Loaded load(const std::string& file) {
    memory::World world;
    world.files["pic.bmp"] = file;
    Loaded loaded;
    loaded.result = memory::readInWorld(world, "pic.bmp", [&](platform::FileId id) {
        return loadBitmap(id, loaded.header, loaded.pixels, loaded.palette);
    });
    return loaded;
}

// The width comes from the first string, so `rows` must not be empty.
sheets::Picture pictureOf(const std::vector<std::string>& rows) {
    sheets::Picture picture = sheets::blankPicture(static_cast<std::int32_t>(rows[0].size()),
                                                   static_cast<std::int32_t>(rows.size()));
    sheets::drawArt(picture, 0, 0, rows);
    return picture;
}

// Counts the pixel bytes held in runs, not width × height: rows that are not held read 0 through
// `grid`, but add nothing here.
std::size_t storedBytes(const PixelBuffer& pixels) {
    std::size_t total = 0;
    for (const PixelRun& run : pixels.runs) total += run.length;
    return total;
}

TEST(BmpReader, RowsLandInPlace) {
    // The top row holds the frame colour, so that every row below it is within a frame's reach.
    const std::vector<std::string> art = {"#234", "5678", "9#01"};
    // The first 4 + 2 = 6 pixel bytes of the top-down file: all of "#234", then "56". The pixels
    // that the file lacks read 0.
    const std::vector<std::string> missingBottom = {"#234", "5600", "0000"};
    struct Row {
        const char* name;
        std::string file;
        std::vector<std::string> expected;
    };
    // A full file has its pixel rows at 14 + 40 + 256 × 4 = 1078, so truncateAt = 1078 + n leaves
    // n pixel bytes. With four pixels to a row, 1078 + 8 + 1 keeps two rows and one pixel of the
    // third.
    const Row rows[] = {
        {"bottom-up, full palette", sheets::encodeBmp(pictureOf(art)), art},
        {"short palette", sheets::encodeBmp(pictureOf(art), {.paletteEntries = 16}), art},
        {"no palette", sheets::encodeBmp(pictureOf(art), {.paletteEntries = 0}), art},
        {"124-byte info header", sheets::encodeBmp(pictureOf(art), {.infoHeaderSize = 124}), art},
        {"top-down", sheets::encodeBmp(pictureOf(art), {.topDown = true}), art},
        {"biSizeImage 0", sheets::encodeBmp(pictureOf(art), {.biSizeImage = 0}), art},
        {"biSizeImage huge", sheets::encodeBmp(pictureOf(art), {.biSizeImage = 0x7FFFFFFF}), art},
        // The file holds the bottom row, then half of the middle one.
        {"cut inside the rows",
         sheets::encodeBmp(pictureOf(art), {.truncateAt = 1078 + 4 + 2}),
         {"0000", "5600", "9#01"}},
        {"cut inside the top row",
         sheets::encodeBmp(pictureOf(art), {.truncateAt = 1078 + 8 + 1}),
         {"#000", "5678", "9#01"}},
        {"top-down cut inside the rows",
         sheets::encodeBmp(pictureOf(art), {.topDown = true, .truncateAt = 1078 + 4 + 2}),
         missingBottom},
        {"cut inside the palette",
         sheets::encodeBmp(pictureOf(art), {.truncateAt = 500}),
         {"0000", "0000", "0000"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = load(row.file);
        // A file cut short is no failure: the read ends normally with the pixels it found.
        EXPECT_EQ(loaded.result, ReadFailure::none);
        EXPECT_EQ(grid(loaded.pixels), row.expected);
    }
}

TEST(BmpReader, FourByTwoExample) {
    // The file's rows are 1 2 3 4 then 5 6 7 255: the first row in the file is the bottom one.
    std::string file = sheets::bmpHeaderBytes(19778, 1078, 4, 2, 8, 0, 8);
    // 256 palette entries of four bytes each, which bring the file from the 54 header bytes to the
    // 1078 given as bfOffBits.
    file.append(1024, '\0');
    // The cast is needed because 255 in a braced list of char would be a narrowing conversion
    // where char is signed.
    file.append({1, 2, 3, 4, 5, 6, 7, static_cast<char>(255)});
    const Loaded loaded = load(file);
    ASSERT_EQ(loaded.result, ReadFailure::none);
    EXPECT_EQ(grid(loaded.pixels), (std::vector<std::string>{"567#", "1234"}));
}

TEST(BmpReader, DamagedOffsetFallsBackToFullPalette) {
    // bfOffBits inside the headers: rows come from offset 1078, as for a classic file.
    for (const std::int32_t offBits : {0, -1, 53, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(offBits);
        const Loaded loaded =
            load(sheets::encodeBmp(pictureOf({"#234", "5678"}), {.bfOffBits = offBits}));
        EXPECT_EQ(grid(loaded.pixels), (std::vector<std::string>{"#234", "5678"}));
    }
}

TEST(BmpReader, HoldsOnlyRowsAFrameCanReach) {
    // One pixel of the frame colour in row 40 of a picture painted with colour 1: a frame with
    // its corner in row 40 reaches down to row 40 + frameReachRows; no frame reaches any other row,
    // so those are not held and read 0, in either row order of the file.
    struct Row {
        std::int32_t width;
        std::int64_t reach;
    };
    // The expected reaches agree with 22 + (width + 24) / width in whole numbers: 22 + 56 / 32 =
    // 23 and 22 + 28 / 4 = 29. The second term grows in narrow pictures, where a 26-column frame
    // runs on into the following rows.
    const Row rows[] = {{32, 23}, {28, 23}, {24, 24}, {12, 25}, {4, 29}};
    for (const Row& row : rows) {
        ASSERT_EQ(frameReachRows(row.width), row.reach);
        // Colour 1 tells a held row from one that is not held, which reads 0. With 100 rows, even
        // the longest reach, to row 40 + 29 = 69, ends inside the picture.
        sheets::Picture picture = sheets::blankPicture(row.width, 100, 1);
        sheets::setPixel(picture, 2, 40, 255);
        // In a bottom-up file the rows below row 40 come before it, so the reader passes them
        // before it meets the frame colour; top-down it meets the colour first. Both must hold the
        // same rows.
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(row.width) + (topDown ? " top-down" : " bottom-up"));
            const Loaded loaded = load(sheets::encodeBmp(picture, {.topDown = topDown}));
            const std::vector<std::string> held = grid(loaded.pixels);
            for (std::int64_t r = 0; r < 100; ++r) {
                // The reach counts from the row, not from column 2, where the pixel is. At width 4
                // a frame starting in that column would end in row 68, yet row 69 is expected as
                // well.
                const bool reached = r >= 40 && r <= 40 + row.reach;
                std::string expected(static_cast<std::size_t>(row.width), reached ? '1' : '0');
                if (r == 40) expected[2] = '#';
                EXPECT_EQ(held[static_cast<std::size_t>(r)], expected) << "row " << r;
            }
            // Row 40 and its reach: at width 4 that is 30 × 4 = 120 bytes out of the picture's
            // 400.
            EXPECT_EQ(storedBytes(loaded.pixels),
                      static_cast<std::size_t>((row.reach + 1) * row.width));
        }
    }
}

TEST(BmpReader, HeaderFieldsAsRead) {
    // The minimum is written as a subtraction because 2147483648 does not fit in an int.
    // Compression 1 and 24 bits still give no failure here, since bmpFormatError judges the format
    // separately.
    const Loaded loaded = load(sheets::bmpHeaderBytes(19778, 54, -8, -2147483647 - 1, 24, 1, -5));
    EXPECT_EQ(loaded.result, ReadFailure::none);
    EXPECT_EQ(loaded.header.bfType, 19778);
    EXPECT_EQ(loaded.header.bfOffBits, 54);
    EXPECT_EQ(loaded.header.biWidth, -8);
    EXPECT_EQ(loaded.header.biHeight, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(loaded.header.biBitCount, 24);
    EXPECT_EQ(loaded.header.biCompression, 1);
    EXPECT_EQ(loaded.header.biSizeImage, -5);
    EXPECT_EQ(loaded.header.biSize, 40);
    // The header keeps the claimed height, but the pixel buffer stays empty.
    EXPECT_EQ(loaded.pixels.height, 0);
}

TEST(BmpReader, MagicIsCheckedFirst) {
    EXPECT_EQ(load("").result, ReadFailure::bmpHeader);
    EXPECT_EQ(load("MB").result, ReadFailure::bmpHeader);
    // The two magic bytes are enough for a normal end; header fields that the file does not reach
    // stay 0.
    const Loaded magicAlone = load("BM");
    EXPECT_EQ(magicAlone.result, ReadFailure::none);
    EXPECT_EQ(magicAlone.header.biWidth, 0);
    EXPECT_EQ(magicAlone.header.biBitCount, 0);
}

TEST(BmpReader, FormatChecksInOrder) {
    struct Row {
        std::int32_t compression;
        std::int32_t width;
        std::int16_t bitCount;
        const char* message;
    };
    // Rows with two faults fix the order: {1, 30, 8} reports the compression before the width, {0,
    // 30, 24} the width before the bit count. Widths 0 and -4 pass as multiples of 4, while -2
    // leaves a remainder.
    const Row rows[] = {
        {0, 32, 8, nullptr},
        {0, 0, 8, nullptr},
        {0, -4, 8, nullptr},
        {1, 30, 8, "Error: Wromg bitmap format. Use only UNCOMPRESSED 256color files."},
        {0, 30, 24, "Error: Wromg bitmap format. Bitmap width must be a multiple of 4."},
        {0, -2, 8, "Error: Wromg bitmap format. Bitmap width must be a multiple of 4."},
        {0, 32, 24, "Error: Wromg bitmap format. Use only 256color files."},
        {0, 32, 0, "Error: Wromg bitmap format. Use only 256color files."},
    };
    for (const Row& row : rows) {
        BmpHeader header;
        header.biCompression = row.compression;
        header.biWidth = row.width;
        header.biBitCount = row.bitCount;
        const ReadFailure failure = bmpFormatError(header);
        EXPECT_EQ(console::readFailureMessage(failure), row.message != nullptr ? row.message : "")
            << row.compression << " " << row.width << " " << row.bitCount;
    }
}

TEST(BmpReader, MemoryFollowsTheFileNotTheHeader) {
    // 100-byte files whose headers claim enormous pictures: 46 pixel bytes are all they hold.
    const std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
    struct Row {
        std::int32_t width;
        std::int32_t height;
        std::int64_t firstRow;  // the picture row that the file's first pixel byte lands in
        std::int64_t rowStep;   // the direction in which the file's next rows go
    };
    const Row rows[] = {{2147483644, maxInt, maxInt - 1, -1},
                        {maxInt, maxInt, maxInt - 1, -1},
                        {4, maxInt, maxInt - 1, -1},
                        {2147483644, -maxInt, 0, 1},
                        {4, -maxInt, 0, 1},
                        {maxInt, 1, 0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        // The offset 54 puts the pixels right behind the headers, with no palette between, so 54 +
        // 46 gives the 100 bytes.
        std::string file = sheets::bmpHeaderBytes(19778, 54, row.width, row.height, 8, 0, maxInt);
        // Every byte is the frame colour, so no row is dropped for being out of a frame's reach.
        file.append(46, static_cast<char>(255));
        const Loaded loaded = load(file);
        ASSERT_EQ(loaded.result, ReadFailure::none);
        EXPECT_EQ(storedBytes(loaded.pixels), 46u);
        // Byte i of the pixel data is column i % width of the (i / width)-th row in file order.
        for (std::int64_t i = 0; i <= 46; ++i) {
            const std::int64_t rowInFile = i / row.width;
            // Needs 64 bits: maxInt × maxInt is about 4.6 × 10^18, which still fits. At width 4
            // and height maxInt, byte 5 is column 1 of row maxInt - 2.
            const std::int64_t position =
                (row.firstRow + row.rowStep * rowInFile) * row.width + i % row.width;
            EXPECT_EQ(pixelAt(loaded.pixels, position), i < 46 ? 255 : 0) << "byte " << i;
        }
        // Positions outside the picture read 0 too.
        EXPECT_EQ(pixelAt(loaded.pixels, -1), 0);
        EXPECT_EQ(pixelAt(loaded.pixels, std::numeric_limits<std::int64_t>::max()), 0);
    }
}

}  // namespace
}  // namespace mevrolxx

namespace mevrolxx {
namespace {

// Every palette entry the file holds and biClrUsed admits, up to where the pixel rows start.
TEST(BmpReader, PaletteEntriesAsFarAsTheFileHoldsThem) {
    sheets::Picture picture = sheets::blankPicture(28, 23);
    sheets::drawFrame(picture, 0, 0);
    // Three different ramps, so that swapped channels show up. Blue wraps at 256: entry 100 is
    // 100, 155, 44.
    for (std::size_t i = 0; i < 256; ++i) {
        picture.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                   static_cast<std::uint8_t>(i * 3)});
    }
    struct Row {
        const char* name;
        BmpOptions options;
        std::size_t present;
    };
    // The smallest limit wins: the 256 possible entries, biClrUsed, the start of the rows or the
    // end of the file. Cut at 54 + 4 × 5 + 2, entry 5 has only two of its four bytes and does not
    // count, which leaves entries 0 to 4.
    const Row rows[] = {
        {"full palette", {}, 256},
        {"sixteen entries", {.paletteEntries = 16}, 16},
        {"biClrUsed 300: all 256", {.biClrUsed = 300}, 256},
        {"biClrUsed 1", {.biClrUsed = 1}, 1},
        {"rows start after ten entries", {.bfOffBits = 54 + 4 * 10}, 10},
        {"124-byte info header", {.paletteEntries = 16, .infoHeaderSize = 124}, 16},
        {"cut inside entry 5", {.truncateAt = 54 + 4 * 5 + 2}, 5},
        {"no palette", {.paletteEntries = 0}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = load(sheets::encodeBmp(picture, row.options));
        for (std::size_t k = 0; k < 256; ++k) {
            const PaletteEntry& entry = loaded.palette[k];
            // The entries present are always the first ones, without gaps.
            const bool present = k < row.present;
            ASSERT_EQ(entry.present, present) << k;
            if (!present) continue;
            EXPECT_EQ(entry.red, picture.palette[k][0]) << k;
            EXPECT_EQ(entry.green, picture.palette[k][1]) << k;
            EXPECT_EQ(entry.blue, picture.palette[k][2]) << k;
        }
    }
}

}  // namespace
}  // namespace mevrolxx
