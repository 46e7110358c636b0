// The PNG reader: whole runs on sheets saved as PNG in every accepted layout, each rejection
// with its message, damaged and cut files, memory bounds and the palette entries.
#include "picture/png_reader.h"

#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "png_builder.h"
#include "support/golden.h"
#include "support/pictures.h"
#include "support/runs.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

using sheets::encodePng;
using sheets::PngChunk;
using sheets::PngOptions;

// 2^31 - 1, the largest side and the largest pixel count these tests expect to get past the header
// checks. 65536 x 32768 is one pixel more and gives "Source file too large" in
// EachRejectionWithItsMessage.
constexpr std::uint32_t maxInt = 0x7FFFFFFF;
// Shown after the error message when a run has -p; such a run needs a "\n" as its input to get
// past it.
const std::string prompt = "Press RETURN to continue....";

// What one direct call of loadPng leaves behind, so that a test can look at the decoded rows, the
// palette and the counters that a whole run's console and files don't show.
struct Loaded {
    ReadFailure result = ReadFailure::none;
    PngImage image;
    PixelBuffer pixels;
    PicturePalette palette;
    std::size_t mostBlockBytes = 0;  // pixel memory held at once
};

// Calls loadPng alone on an in-memory file, without the command line or the sprite search. The
// result is returned and not asserted, so tests of damaged files can use it too and still look at
// what was filled in before the failure.
Loaded load(const std::string& file) {
    memory::World world;
    world.files["pic.png"] = file;
    Loaded loaded;
    loaded.result = memory::readInWorld(world, "pic.png", [&](platform::FileId id) {
        return loadPng(id, loaded.image, loaded.pixels, loaded.palette);
    });
    // Copied after the read has ended, so the peak covers the whole load, with the blocks that
    // were held only for a time while rows were decoded.
    loaded.mostBlockBytes = world.mostBlockBytesHeld;
    return loaded;
}

// A whole run on `file` named `name`, with -d, -b and the extra arguments.
memory::World runOn(const std::string& name, const std::string& file,
                    std::vector<std::string> extra = {}, std::string input = {}) {
    // The output names are the same for each caller, so two runs on differently named sources give
    // maps of files that can be compared key by key. An option in `extra` that takes a file name
    // must bring that name as the next element.
    std::vector<std::string> arguments = {"-s", name, "-d", "out.asm", "-b", "out.bin"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runTool(arguments, {{name, file}}, std::move(input));
}

// Every file a run wrote, the source picture left out.
std::map<std::string, std::string> outputsOf(memory::World world, const std::string& source) {
    // The source sits in the same map as the outputs. Left in, sheet.bmp against sheet.png would
    // make two otherwise equal runs differ. The world comes by value, so the caller's copy keeps
    // its source.
    world.files.erase(source);
    return world.files;
}

// The PNG run gives the console and every file of the BMP run of the same picture.
void expectSameAsBmp(const sheets::Picture& picture, const std::string& png,
                     const std::vector<std::string>& extra = {}) {
    // The BMP run serves as the expected result, so no golden file is needed for a picture made in
    // code. This holds only for pictures the BMP reader accepts: AnyWidthFromOne has widths it
    // refuses and therefore checks the console text itself.
    const memory::World fromBmp = runOn("sheet.bmp", sheets::encodeBmp(picture), extra);
    const memory::World fromPng = runOn("sheet.png", png, extra);
    EXPECT_EQ(fromPng.console, fromBmp.console);
    EXPECT_EQ(outputsOf(fromPng, "sheet.png"), outputsOf(fromBmp, "sheet.bmp"));
    EXPECT_EQ(fromPng.exitStatus, fromBmp.exitStatus);
}

// The length 21 is given because the text holds a NUL: 7 letters, the NUL and 13 characters more.
// Without it the string would end after "Comment". A `crc` given here is written as it stands,
// which is how a test gets a wrong one; without it the chunk gets the right one.
PngChunk textChunk(std::optional<std::uint32_t> crc = std::nullopt) {
    return {"tEXt", std::string("Comment\0drawn in code", 21), std::nullopt, crc};
}

// The picture's file with `stream` as the data of its one IDAT chunk.
std::string withStream(const sheets::Picture& picture, const std::string& rows, int level = 6) {
    // `rows` must already carry a filter byte before each row, as sheets::filteredRows makes them.
    // IHDR still describes `picture`, so rows that are longer or shorter than the picture make a
    // stream that disagrees with its header.
    std::vector<PngChunk> chunks = sheets::pngChunks(picture);
    for (PngChunk& chunk : chunks) {
        if (chunk.type == "IDAT") chunk.data = sheets::zlibStream(rows, level);
    }
    return sheets::pngFile(chunks);
}

// Each row is a different way to store one and the same picture, so the single BMP twin is the
// expected result for the whole table. A layout the reader should accept is added as one more row.
TEST(PngReader, AcceptedLayoutsGiveTheBmpTwinsOutputs) {
    const sheets::Picture picture = mixedPicture();
    // With level 0 the stream is 2 header bytes and one stored block with a 5-byte header, so
    // stream offset 7 + k carries row byte k: 81 bytes per row with the filter byte.
    const std::size_t rowStart = 7;
    // Taken from the default encoding, so the bytes after IEND are the only difference from an
    // ordinary file.
    std::string afterEnd = encodePng(picture);
    afterEnd += "trailing bytes after IEND, never read";
    // More IDAT after the end of the zlib stream is not read.
    std::vector<PngChunk> extraData = sheets::pngChunks(picture, {.level = 0});
    // IEND is the last chunk, so end() - 1 puts the new IDAT right behind the image data. The IDAT
    // chunks must stay together, or the row would test the chunk order instead of the end of the
    // stream.
    extraData.insert(extraData.end() - 1, PngChunk{"IDAT", "more data after the stream"});
    // The stream holds more than the rows: the bytes after them are inflated and dropped.
    const std::string moreRows =
        withStream(picture, sheets::filteredRows(picture, {1}) + "bytes after the last row");
    struct Row {
        const char* name;
        std::string png;
    };
    // The three IDAT breaks fall at different places of the 81-byte rows. 7 + 40 lies within row
    // 0, 7 + 81 is exactly the filter byte of row 1, and 7 + 300 is byte 57 of row 3, since 300 =
    // 3 * 81 + 57. One-byte chunks go further and split the zlib header and the Adler-32 as well.
    // In the row with the wrong CRC the chunk is ancillary: the same fault in a critical chunk is
    // an error in EachRejectionWithItsMessage.
    const Row rows[] = {
        {"filter None", encodePng(picture, {.filters = {0}})},
        {"filter Sub", encodePng(picture, {.filters = {1}})},
        {"filter Up", encodePng(picture, {.filters = {2}})},
        {"filter Average", encodePng(picture, {.filters = {3}})},
        {"filter Paeth", encodePng(picture, {.filters = {4}})},
        {"the five filters in turn", encodePng(picture, {.filters = {4, 3, 2, 1, 0}})},
        {"filter chosen per row", encodePng(picture, {.filters = {}})},
        {"IDAT split inside rows",
         encodePng(picture, {.filters = {1, 4},
                             .level = 0,
                             .idatBreaks = {rowStart + 40, rowStart + 81, rowStart + 300}})},
        {"IDAT in one-byte chunks", encodePng(picture, {.filters = {3, 2}, .idatPiece = 1})},
        {"stored blocks", encodePng(picture, {.filters = {2}, .level = 0})},
        {"ancillary chunks before and after PLTE",
         encodePng(picture, {.beforePalette = {{"gAMA", sheets::bigEndianBytes({45455})}},
                             .afterPalette = {{"tRNS", std::string(1, '\0')}, textChunk()}})},
        {"ancillary chunk with a wrong CRC", encodePng(picture, {.afterPalette = {textChunk(7)}})},
        {"ancillary chunk after the image", encodePng(picture, {.afterImage = {textChunk()}})},
        {"no PLTE", encodePng(picture, {.paletteEntries = 0})},
        {"PLTE of 4 entries: the frames' 255 lies beyond it",
         encodePng(picture, {.paletteEntries = 4})},
        {"bytes after IEND", afterEnd},
        {"IDAT after the end of the stream", sheets::pngFile(extraData)},
        {"stream longer than the rows", moreRows},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameAsBmp(picture, row.png, {"-v"});
    }
    // The BMP twin itself ends with its three sprites.
    const memory::World fromBmp = runOn("sheet.bmp", sheets::encodeBmp(picture));
    // Without this check two runs that both found nothing would pass as equal. Each sprite takes
    // 64 bytes in out.bin, so three give 192.
    EXPECT_EQ(outputsOf(fromBmp, "sheet.bmp").at("out.bin").size(), 3u * 64u);
}

// The fixed seed makes a failing round come back when the test is run again. Adding, removing or
// moving a draw shifts the sequence and so changes the sheets of the later rounds.
TEST(PngReader, RandomSheetsSavedBothWaysGiveTheSameRun) {
    // Frames at random places, sharing borders or overlapping now and then, with random
    // sprites, stray frame pixels and now and then an illegal colour; saved as BMP and as PNG
    // with random filters, compression and IDAT pieces. Every file each run writes is compared,
    // whichever options name them.
    std::mt19937 random(20261224);
    // Gives 0 to n - 1, so n must not be 0: the remainder would be undefined. The modulo is used
    // because the standard fixes the output of mt19937 but not that of its distributions.
    auto below = [&](std::uint32_t n) { return static_cast<std::int32_t>(random() % n); };
    for (int round = 0; round < 150; ++round) {
        // A multiple of 4 from 28 to 240, because the BMP twin must be readable too. The smallest
        // sheet, 28 x 23, just has room for one frame in height and leaves two columns over in
        // width.
        const std::int32_t width = 4 * (7 + below(54));
        const std::int32_t height = 23 + below(100);
        // The background is 0, 7 or 14.
        sheets::Picture picture =
            sheets::blankPicture(width, height, static_cast<std::uint8_t>(below(3) * 7));
        for (int frame = below(7); frame > 0; --frame) {
            // A frame is 26 columns by 23 rows, so the last left edge that fits is width - 26 and
            // the last top edge is height - 23. At width 28, below(3) gives 0 to 2, and 2 + 25 =
            // 27 is the last column. At height 23, below(1) is always 0.
            const std::int32_t left = below(static_cast<std::uint32_t>(width - 25));
            const std::int32_t top = below(static_cast<std::uint32_t>(height - 22));
            sheets::drawFrame(picture, left, top);
            // Half of the sprites use pixel values 0 and 1, the other half 0 to 3.
            const std::uint32_t colours = below(2) == 0 ? 2 : 4;
            // Covers the 24 x 21 pixels inside the border; row and column 0, row 22 and column 25
            // belong to the frame. Where a later frame overlaps an earlier one, its border and
            // pixels replace what was there.
            for (std::int32_t r = 1; r <= 21; ++r) {
                for (std::int32_t c = 1; c <= 24; ++c) {
                    sheets::setPixel(picture, left + c, top + r,
                                     static_cast<std::uint8_t>(below(colours)));
                }
            }
        }
        // Up to three single pixels, drawn after the frames so that they can hit a border or a
        // sprite. One in three is colour 4, which is illegal in a sprite; the others are the frame
        // colour 255, which may look like the beginning of a frame. Both readers must come to the
        // same verdict, whether it is a sprite or an error.
        for (int stray = below(4); stray > 0; --stray) {
            sheets::setPixel(picture, below(static_cast<std::uint32_t>(width)),
                             below(static_cast<std::uint32_t>(height)), below(3) == 0 ? 4 : 255);
        }
        PngOptions options;
        // Emptied so that only the one to five filters drawn below are used, in turn from row to
        // row. At least one is drawn, since an empty list has a meaning of its own: the filter is
        // then chosen per row.
        options.filters.clear();
        for (int k = 1 + below(5); k > 0; --k) {
            options.filters.push_back(static_cast<std::uint8_t>(below(5)));
        }
        // 0 to 9 is zlib's range of levels; 0 makes stored blocks.
        options.level = below(10);
        // One time in three the piece size is 0, otherwise 1 to 300 bytes. Small pieces make chunk
        // borders fall within rows, within filter bytes and within the compressed codes.
        options.idatPiece = below(3) == 0 ? 0 : static_cast<std::size_t>(1 + below(300));
        std::vector<std::string> extra;
        // Each option is drawn on its own, so the eight combinations of the three can come up.
        for (const char* option : {"-v", "-hex", "-acme"}) {
            if (below(2) == 0) extra.emplace_back(option);
        }
        if (below(2) == 0) extra.insert(extra.end(), {"-f", "out.spd"});
        // A failure names the round and the size, enough to find the sheet again with the same
        // seed.
        SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(width) + " x " +
                     std::to_string(height));
        expectSameAsBmp(picture, encodePng(picture, options), extra);
    }
}

TEST(PngReader, AnyWidthFromOne) {
    // Widths the BMP reader refuses: the sprite sits where it is drawn.
    for (const std::int32_t width : {27, 29, 33}) {
        // The frame starts at column 1, so at width 27 it ends at 26, the last column. The
        // sprite's first pixel is at column 2, row 2, which makes the offset 2 * width + 2: 56 for
        // width 27, 60 for 29 and 68 for 33. Padding a row to a multiple of 4 would give another
        // offset and fail here.
        SCOPED_TRACE(width);
        sheets::Picture picture = sheets::blankPicture(width, 24, 9);
        sheets::drawFramedSprite(picture, 1, 1, hiresArt());
        const memory::World world = runOn("sheet.png", encodePng(picture, {.filters = {4, 1}}));
        EXPECT_EQ(world.console, bannerLine() + crlfLines({" >> processing sprite: 0 at position "
                                                           "2, 2 | offset: " +
                                                           std::to_string(2 * width + 2)}));
    }
    // One pixel wide and one row high: read, and no frame found.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{1, 40}, std::pair{40, 1}}) {
        // The picture is all frame colour, which grid shows as '#'. Rows that were not held would
        // come out as '0', so the comparison also shows that this plain load kept them.
        const Loaded loaded = load(encodePng(sheets::blankPicture(width, height, 255)));
        EXPECT_EQ(loaded.result, ReadFailure::none);
        EXPECT_EQ(grid(loaded.pixels),
                  std::vector<std::string>(static_cast<std::size_t>(height),
                                           std::string(static_cast<std::size_t>(width), '#')));
    }
}

// IHDR data with every field given.
std::string ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour,
                 std::uint8_t compression, std::uint8_t filter, std::uint8_t interlace) {
    // Two 4-byte words and five single bytes make the 13 bytes an IHDR must have. The values are
    // written unchecked, so that a test can ask for a header no encoder would write.
    std::string data = sheets::bigEndianBytes({width, height});
    for (const std::uint8_t field : {depth, colour, compression, filter, interlace}) {
        data.push_back(static_cast<char>(field));
    }
    return data;
}

// The small sheet's chunks with chunk `type` changed by `change`.
template <class Change>
std::string withChunk(const std::string& type, Change&& change, const PngOptions& options = {}) {
    // 28 x 23 is just high enough for the frame at its top left corner, so the unchanged file is a
    // good sheet and a rejection comes from the change alone.
    sheets::Picture picture = sheets::blankPicture(28, 23);
    sheets::drawFrame(picture, 0, 0);
    std::vector<PngChunk> chunks = sheets::pngChunks(picture, options);
    for (PngChunk& chunk : chunks) {
        if (chunk.type == type) {
            change(chunk);
            // Only the first chunk of the type is changed; with several IDAT chunks the later ones
            // stay as they were. If no chunk has the type, the file comes out unchanged and no
            // failure is reported.
            break;
        }
    }
    // The file is put together after the change, so a chunk whose `crc` was not set gets a CRC
    // that matches its new data. A changed header is therefore judged by its fields and not by a
    // stale CRC. Setting `length` or `crc` in `change` makes the file claim a wrong one.
    return sheets::pngFile(chunks);
}

// The image data stays that of the 28 x 23 sheet, so the expected message has to come from the
// header, before any row is read.
std::string withHeader(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                       std::uint8_t colour, std::uint8_t compression, std::uint8_t filter,
                       std::uint8_t interlace) {
    return withChunk("IHDR", [&](PngChunk& chunk) {
        chunk.data = ihdr(width, height, depth, colour, compression, filter, interlace);
    });
}

// The table fixes the order of the checks as well as the messages, through rows with more than one
// thing wrong. A filter method of 1 wins over interlacing, a wrong colour type wins over
// interlacing, and interlacing wins over 2^31 pixels. Swapping two checks in the reader would
// change what the user is told for such files.
TEST(PngReader, EachRejectionWithItsMessage) {
    const std::string signature = "Error: PNG signature check failed.";
    const std::string damaged = "Error: PNG file is damaged.";
    const std::string notIndexed =
        "Error: Wrong PNG format. Use only palette (indexed) files of 1, 2, 4 or 8 bits, or RGB "
        "or RGBA files of 8 bits.";
    const std::string interlaced = "Error: Wrong PNG format. Use only non-interlaced files.";
    const std::string tooLarge = "Error: Source file too large.";
    // One bit off the right CRC, so it is wrong whatever the chunk holds. The CRC covers type and
    // data but not the length, which is why both are passed.
    auto flipCrc = [](PngChunk& chunk) { chunk.crc = sheets::pngCrc(chunk.type, chunk.data) ^ 1u; };
    const std::string good = withChunk("IHDR", [](PngChunk&) {});
    // Ten rows under a header that claims 23: the zlib stream is whole and its checksum right, and
    // only the count of rows is short.
    sheets::Picture shortPicture = sheets::blankPicture(28, 10);
    sheets::drawFrame(shortPicture, 0, 0);
    struct Row {
        const char* name;
        std::string file;
        // A reference to one of the strings above, which must outlive the table.
        const std::string& message;
    };
    // Some rows are cut or changed at exact bytes. IEND without data takes 12 bytes (length, type
    // and CRC), so dropping 12 removes it whole. With stored blocks, data[7 + 30] is byte 30 of
    // the rows. A row is 29 bytes here, so that is the first pixel of row 1: it still inflates to
    // a valid row, and only the checksum can tell. The two rows that shorten the Adler-32 leave
    // all of the pixels intact, so the reader must not stop at the last row.
    const Row rows[] = {
        {"empty file", "", signature},
        {"7 bytes of the signature", good.substr(0, 7), signature},
        {"a BMP named .png", sheets::encodeBmp(mixedPicture()), signature},
        {"signature byte changed", "\x89PNG\r\n\x1a\r" + good.substr(8), signature},
        {"signature alone", good.substr(0, 8), damaged},
        {"cut inside IHDR", good.substr(0, 30), damaged},
        {"first chunk not IHDR", withChunk("IHDR", [](PngChunk& c) { c.type = "IHDX"; }), damaged},
        {"IHDR of 12 bytes", withChunk("IHDR", [](PngChunk& c) { c.data.pop_back(); }), damaged},
        {"IHDR claims 14 bytes", withChunk("IHDR", [](PngChunk& c) { c.length = 14; }), damaged},
        {"IHDR CRC wrong", withChunk("IHDR", flipCrc), damaged},
        {"width 0", withHeader(0, 23, 8, 3, 0, 0, 0), damaged},
        {"height 0", withHeader(28, 0, 8, 3, 0, 0, 0), damaged},
        {"compression 1", withHeader(28, 23, 8, 3, 1, 0, 0), damaged},
        {"filter method 1", withHeader(28, 23, 8, 3, 0, 1, 0), damaged},
        {"damaged IHDR before the colour type", withHeader(28, 23, 8, 2, 0, 1, 1), damaged},
        {"16-bit RGB", withHeader(28, 23, 16, 2, 0, 0, 0), notIndexed},
        {"16-bit RGBA", withHeader(28, 23, 16, 6, 0, 0, 0), notIndexed},
        {"4-bit RGB", withHeader(28, 23, 4, 2, 0, 0, 0), notIndexed},
        {"grey", withHeader(28, 23, 8, 0, 0, 0, 0), notIndexed},
        {"grey with alpha", withHeader(28, 23, 8, 4, 0, 0, 0), notIndexed},
        {"3-bit palette", withHeader(28, 23, 3, 3, 0, 0, 0), notIndexed},
        {"16-bit depth with a palette", withHeader(28, 23, 16, 3, 0, 0, 0), notIndexed},
        {"colour type 7", withHeader(28, 23, 8, 7, 0, 0, 0), notIndexed},
        {"colour type before interlace", withHeader(28, 23, 8, 4, 0, 0, 1), notIndexed},
        {"RGBA interlaced", withHeader(28, 23, 8, 6, 0, 0, 1), interlaced},
        {"Adam7", withHeader(28, 23, 8, 3, 0, 0, 1), interlaced},
        {"interlace method 2", withHeader(28, 23, 8, 3, 0, 0, 2), interlaced},
        {"interlace before size", withHeader(65536, 32768, 8, 3, 0, 0, 1), interlaced},
        {"2^31 pixels", withHeader(65536, 32768, 8, 3, 0, 0, 0), tooLarge},
        {"width 2^32 - 1", withHeader(0xFFFFFFFF, 1, 8, 3, 0, 0, 0), tooLarge},
        {"PLTE CRC wrong", withChunk("PLTE", flipCrc), damaged},
        {"IDAT CRC wrong", withChunk("IDAT", flipCrc), damaged},
        {"IEND CRC wrong", withChunk("IEND", flipCrc), damaged},
        {"unknown critical chunk with a wrong CRC",
         withChunk("IEND", flipCrc, {.afterPalette = {{"ABCD", "x", std::nullopt, 5}}}), damaged},
        {"zlib header broken", withChunk("IDAT", [](PngChunk& c) { c.data[0] = 0x79; }), damaged},
        {"deflate data broken",
         withChunk("IDAT", [](PngChunk& c) { c.data[2] = static_cast<char>(0xFF); }), damaged},
        {"unknown row filter", encodePng(mixedPicture(), {.filters = {0, 0, 5}}), damaged},
        {"image data ends before the last row",
         withChunk("IDAT",
                   [&](PngChunk& c) {
                       // Filter None for each of the ten rows.
                       c.data = sheets::zlibStream(sheets::filteredRows(shortPicture, {0}), 6);
                   }),
         damaged},
        {"no IEND", good.substr(0, good.size() - 12), damaged},
        {"IEND before the image data", withChunk("IDAT", [](PngChunk& c) { c.type = "IEND"; }),
         damaged},
        {"chunk runs past the end of the file",
         withChunk("IDAT", [](PngChunk& c) { c.length = 5000; }), damaged},
        {"chunk length above 2^31 - 1",
         withChunk("IDAT", [](PngChunk& c) { c.length = 0x80000000u; }), damaged},
        {"stored block with one pixel byte flipped: the Adler-32 no longer holds",
         withChunk("IDAT", [](PngChunk& c) { c.data[7 + 30] ^= 0x04; }, {.level = 0}), damaged},
        {"Adler-32 changed", withChunk("IDAT", [](PngChunk& c) { c.data.back() ^= 1; }), damaged},
        {"stream without its Adler-32",
         withChunk("IDAT", [](PngChunk& c) { c.data.resize(c.data.size() - 4); }), damaged},
        {"stream with half its Adler-32",
         withChunk("IDAT", [](PngChunk& c) { c.data.resize(c.data.size() - 2); }, {.level = 0}),
         damaged},
        {"unknown critical chunk before PLTE",
         withChunk("IHDR", [](PngChunk&) {}, {.beforePalette = {{"ABCD", "x"}}}), damaged},
        {"unknown critical chunk after the image",
         withChunk("IHDR", [](PngChunk&) {}, {.afterImage = {{"CgBI", ""}}}), damaged},
        {"second IHDR",
         withChunk("IHDR", [](PngChunk&) {},
                   {.afterPalette = {{"IHDR", ihdr(28, 23, 8, 3, 0, 0, 0)}}}),
         damaged},
        {"PLTE after IDAT",
         withChunk("IHDR", [](PngChunk&) {},
                   {.paletteEntries = 0, .afterImage = {{"PLTE", "abc"}}}),
         damaged},
        {"PLTE of 0 bytes", withChunk("PLTE", [](PngChunk& c) { c.data.clear(); }), damaged},
        {"PLTE of 7 bytes", withChunk("PLTE", [](PngChunk& c) { c.data.resize(7); }), damaged},
        {"PLTE of 257 entries", withChunk("PLTE", [](PngChunk& c) { c.data.append(3, '\x7F'); }),
         damaged},
        {"a second PLTE of 2 bytes",
         withChunk("IHDR", [](PngChunk&) {}, {.afterPalette = {{"PLTE", "ab"}}}), damaged},
        {"ancillary chunk type with a digit",
         withChunk("IHDR", [](PngChunk&) {}, {.afterPalette = {{"tEX1", "x"}}}), damaged},
        {"ancillary chunk type with a space",
         withChunk("IHDR", [](PngChunk&) {}, {.afterPalette = {{"te t", "x"}}}), damaged},
        {"ancillary chunk type with a byte above 127",
         withChunk("IHDR", [](PngChunk&) {}, {.afterImage = {{"t\xE9Xt", "x"}}}), damaged},
        {"IEND with data", withChunk("IEND", [](PngChunk& c) { c.data = "x"; }), damaged},
    };
    for (const Row& row : rows) {
        // The name in the trace is what tells the rows apart, as most of them share one message.
        SCOPED_TRACE(row.name);
        // A reader error ends through the pause like every other: "-p" shows it last.
        const memory::World world = runOn("sheet.png", row.file, {"-p"}, "\n");
        EXPECT_EQ(world.console, bannerLine() + crlfLines({row.message, prompt}));
        // The one file is the source picture: a rejected sheet must leave no out.asm or out.bin
        // behind.
        EXPECT_EQ(world.files.size(), 1u);
        EXPECT_EQ(world.exitStatus, 1);
    }
    // Runs without any file in the world, and so stops before there is a signature to check.
    const memory::World missing = runTool({"-s", "none.png", "-d", "out.asm"});
    EXPECT_EQ(missing.console, bannerLine() + crlfLines({"Error: Source file not found."}));
}

TEST(PngReader, CutAtEveryChunkBoundaryAndInsideEachChunk) {
    const sheets::Picture picture = mixedPicture();
    const std::vector<PngChunk> chunks = sheets::pngChunks(
        picture, {.filters = {4, 1}, .idatPiece = 200, .afterPalette = {textChunk()}});
    const std::string file = sheets::pngFile(chunks);
    const std::vector<std::size_t> starts = sheets::pngChunkStarts(chunks);
    // `starts` holds the offset of each chunk and then the end of the file. The loop below relies
    // on that last entry to find the end of IEND.
    ASSERT_EQ(starts.back(), file.size());
    std::vector<std::size_t> cuts;
    // Stops one short, because the last entry is no chunk and a cut there would leave the whole
    // file. The first cut keeps the signature only, which is why even that one expects "damaged"
    // and not the signature message.
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        cuts.push_back(starts[k]);
        // The length is 4 bytes, so 5 bytes leave it whole and one letter of the type with it.
        cuts.push_back(starts[k] + 5);      // inside the length or type
        // Half of the 4-byte CRC is left, after complete data. For IEND this means that a file
        // short of two bytes is still refused, though its picture is complete.
        cuts.push_back(starts[k + 1] - 2);  // inside the CRC
    }
    for (const std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        const memory::World world = runOn("sheet.png", file.substr(0, cut));
        EXPECT_EQ(world.console, bannerLine() + crlfLines({"Error: PNG file is damaged."}));
    }
    // The uncut file must work, or the cuts would prove nothing.
    expectSameAsBmp(picture, file);
}

TEST(PngReader, HugeHeaderOverTinyImageData) {
    // IHDR claims up to 2^31 - 1 pixels; the image data holds a few rows of the frame colour.
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        sheets::Picture delivered;
    };
    // 46340 x 46340 is 2,147,395,600 pixels, the largest square below 2^31. The other two cases
    // put the whole count into one row or into one column, where a buffer sized by the header
    // would be largest in width or in height.
    const Case cases[] = {
        {maxInt, 1, sheets::blankPicture(3000, 1, 255)},
        {1, maxInt, sheets::blankPicture(1, 3000, 255)},
        {46340, 46340, sheets::blankPicture(46340, 2, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The stream ends after the delivered rows: a damaged file, found only at its end.
        const std::string file =
            encodePng(c.delivered, {.filters = {2}, .width = c.width, .height = c.height});
        const Loaded loaded = load(file);
        // The result is "damaged" and not "too large": these sizes are allowed, and only the
        // missing data makes the file fail.
        EXPECT_EQ(loaded.result, ReadFailure::pngDamaged);
        const std::uint64_t delivered = c.delivered.pixels.size();
        // One filter byte per row comes on top of the pixels: 3001 bytes for the 3000 x 1 data,
        // 6000 for 1 x 3000 and 92,682 for 46340 x 2. The count shows that the reader took in what
        // there was before it gave up.
        EXPECT_EQ(loaded.image.bytesInflated,
                  delivered + static_cast<std::uint64_t>(c.delivered.height));
        // With a width of 2^31 - 1 the 3000 pixels are only the start of the first row, so no row
        // is complete. In the other two cases the delivered rows are whole and count as 3000 and
        // 2.
        EXPECT_EQ(loaded.image.rowsDecoded,
                  c.width == maxInt ? 0u : static_cast<std::uint64_t>(c.delivered.height));
        // One 64 KiB block for the first row's start, then growth with the data: the held rows'
        // block at most doubled while the old one is copied, and two row buffers.
        EXPECT_LE(loaded.mostBlockBytes, 64u * 1024u + 5u * delivered);
        // Guards the upper bound above: a counter that was never fed would stay 0 and pass it.
        EXPECT_GT(loaded.mostBlockBytes, 0u);
        const memory::World world = runOn("sheet.png", file);
        EXPECT_EQ(world.console, bannerLine() + crlfLines({"Error: PNG file is damaged."}));
    }
}

TEST(PngReader, HoldsOnlyRowsAFrameCanReach) {
    // One frame in rows 300 to 322 of a tall sheet painted with colour 1: the rows from 300 to
    // 322 + frameReachRows are held, no others, and the frame is found where it is.
    sheets::Picture picture = sheets::blankPicture(28, 900, 1);
    // Columns 1 to 26, with a pixel of colour 1 left over on both sides; the expected row 300
    // below shows them.
    sheets::drawFrame(picture, 1, 300);
    const Loaded loaded = load(encodePng(picture, {.filters = {4, 2, 3}}));
    ASSERT_EQ(loaded.result, ReadFailure::none);
    // Taken from the reader's own function, so that the expected rows follow if the reach changes.
    // The sheet must stay higher than 322 + reach, or the last held row would lie outside it.
    const std::int64_t reach = frameReachRows(28);
    const std::vector<std::string> held = grid(loaded.pixels);
    for (std::int64_t r = 0; r < 900; ++r) {
        const bool inReach = r >= 300 && r <= 322 + reach;
        if (!inReach) {
            // grid shows a row that is not held as '0'. The sheet is painted with 1 for this
            // reason: on a background of 0 a dropped row and a held one would look alike.
            EXPECT_EQ(held[static_cast<std::size_t>(r)], std::string(28, '0')) << r;
        }
    }
    EXPECT_EQ(held[300], "1##########################1");
    // The last row in reach shows its painted colour, so the boundary is checked from both sides,
    // here and in the loop.
    EXPECT_EQ(held[static_cast<std::size_t>(322 + reach)], std::string(28, '1'));
    std::size_t stored = 0;
    for (const PixelRun& run : loaded.pixels.runs) stored += run.length;
    // From row 300 to row 322 + reach there are 23 + reach rows of 28 pixels.
    EXPECT_EQ(stored, static_cast<std::size_t>(23 + reach) * 28u);
    // Storage that grows by doubling may end up to twice as large as its contents, but no larger.
    EXPECT_LE(loaded.pixels.rowStorage.size(), 2 * stored);
    // One column and one row in from the frame's corner at 1, 300.
    EXPECT_EQ(originsOf(loaded.pixels),
              (std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>>{{2, 301}}));
}

TEST(PngReader, PaletteEntriesFromPlte) {
    // Five entries of three bytes, each byte different, so that a swapped channel or a shifted
    // entry shows.
    const std::string colours = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 1, 2, 3};
    struct Row {
        const char* name;
        std::optional<std::string> plte;  // nullopt: no PLTE chunk
        // At most 4, because the loop below looks at the first four entries: the PLTE of five
        // entries counts as 4 here.
        int present;                      // entries 0 to 3 that PLTE holds
    };
    const Row rows[] = {
        {"five entries", colours, 4},
        {"two entries", colours.substr(0, 6), 2},
        {"no PLTE", std::nullopt, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sheets::Picture picture = sheets::blankPicture(28, 23);
        sheets::drawFrame(picture, 0, 0);
        // One entry is asked for so that a PLTE chunk exists as chunks[1], right after IHDR. It is
        // then given other data or removed.
        std::vector<PngChunk> chunks = sheets::pngChunks(picture, {.paletteEntries = 1});
        if (row.plte) {
            chunks[1].data = *row.plte;
        } else {
            chunks.erase(chunks.begin() + 1);
        }
        const Loaded loaded = load(sheets::pngFile(chunks));
        ASSERT_EQ(loaded.result, ReadFailure::none);
        for (std::size_t k = 0; k < 4; ++k) {
            const PaletteEntry& entry = loaded.palette[k];
            const bool present = static_cast<int>(k) < row.present;
            EXPECT_EQ(entry.present, present) << k;
            // Entry k begins at byte 3 * k: the blue of entry 1 is byte 5, which is 60. An entry
            // beyond PLTE must be zero in each channel as well as marked absent, so that no stale
            // colour is left in it.
            const auto expected = [&](std::size_t channel) -> std::uint8_t {
                return present ? static_cast<std::uint8_t>(colours[3 * k + channel]) : 0;
            };
            EXPECT_EQ(entry.red, expected(0)) << k;
            EXPECT_EQ(entry.green, expected(1)) << k;
            EXPECT_EQ(entry.blue, expected(2)) << k;
        }
    }
}

std::string readWhole(const std::string& path) {
    // Binary mode, because a translation of line ends would damage a picture on platforms that do
    // it. A file that can't be opened fails the test with its path but does not end it: the text
    // then comes back empty.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string fixture(const std::string& name) {
    return readWhole(std::string(MEVROLXX_FIXTURE_DIR) + "/" + name);
}

TEST(PngReader, PaintProgramFilesGiveTheirTwinsOutputs) {
    // The example sheet, saved by GIMP and by Pillow (tools/make-paint-fixtures.sh): their own
    // filters, compression and ancillary chunks.
    const std::vector<std::string> extra = {"-v", "-f", "out.spd"};
    const memory::World twin = runOn("demo.bmp", readWhole(MEVROLXX_EXAMPLE_SHEET), extra);
    // The twin is checked on its own first, by sprite count and against the golden file, because
    // the PNG runs below are compared only with the twin.
    EXPECT_EQ(twin.files.at("out.bin").size(), 4u * 64u);
    EXPECT_EQ(twin.files.at("out.spd"), readGolden("demo.spd"));
    for (const char* name : {"demo-gimp.png", "demo-pillow.png"}) {
        SCOPED_TRACE(name);
        const std::string png = fixture(name);
        // Both fixtures run under one source name, so a console line that mentions it could not
        // tell them apart from each other.
        const memory::World world = runOn("demo.png", png, extra);
        EXPECT_EQ(world.console, twin.console);
        EXPECT_EQ(outputsOf(world, "demo.png"), outputsOf(twin, "demo.bmp"));
        // C64 blue, white, red and yellow.
        const Loaded loaded = load(png);
        // Written as 0xRRGGBB, so 0x68372B is red 0x68, green 0x37 and blue 0x2B. The entries are
        // in pixel value order.
        const std::vector<std::uint32_t> expected = {0x352879, 0xFFFFFF, 0x68372B, 0xB8C76F};
        for (std::size_t k = 0; k < 4; ++k) {
            const PaletteEntry& entry = loaded.palette[k];
            EXPECT_TRUE(entry.present);
            EXPECT_EQ(static_cast<std::uint32_t>(entry.red << 16 | entry.green << 8 | entry.blue),
                      expected[k]);
        }
    }
}

}  // namespace
}  // namespace mevrolxx::testing

namespace mevrolxx::testing {
namespace {

// PaletteEntriesFromPlte looks at entries 0 to 3; this test goes through the full 256, to the end
// of the largest PLTE allowed.
TEST(PngReader, AllPaletteEntriesFromPlte) {
    struct Row {
        const char* name;
        std::size_t entries;  // in PLTE
        std::size_t present;
    };
    const Row rows[] = {
        {"ten", 10, 10},
        {"a full palette", 256, 256},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sheets::Picture picture = sheets::blankPicture(28, 23);
        sheets::drawFrame(picture, 0, 0);
        std::vector<PngChunk> chunks = sheets::pngChunks(picture, {.paletteEntries = 1});
        std::string plte;
        for (std::size_t k = 0; k < row.entries; ++k) {
            // Three bytes that follow from k, so the check below needs no table. Entry 5 is 5, 2,
            // 250 and entry 200 is 200, 100, 55. No two entries are the same, so one read from the
            // wrong place shows.
            plte += {static_cast<char>(k), static_cast<char>(k / 2), static_cast<char>(~k)};
        }
        chunks[1].data = plte;
        const Loaded loaded = load(sheets::pngFile(chunks));
        ASSERT_EQ(loaded.result, ReadFailure::none);
        // Runs to 256 whatever PLTE holds: with ten entries, 10 to 255 must be reported absent.
        for (std::size_t k = 0; k < 256; ++k) {
            const PaletteEntry& entry = loaded.palette[k];
            const bool present = k < row.present;
            ASSERT_EQ(entry.present, present) << k;
            if (!present) continue;
            EXPECT_EQ(entry.red, static_cast<std::uint8_t>(k)) << k;
            EXPECT_EQ(entry.green, static_cast<std::uint8_t>(k / 2)) << k;
            EXPECT_EQ(entry.blue, static_cast<std::uint8_t>(~k)) << k;
        }
    }
}

}  // namespace
}  // namespace mevrolxx::testing

namespace mevrolxx::testing {
namespace {

TEST(PngReader, FramelessPictureKeepsNoRowAndIsReadToItsEnd) {
    // Does what `load` does, but asks the reader to drop the rows of a sheet that is too small for
    // any frame.
    const auto loadDropping = [](const std::string& file) {
        memory::World world;
        world.files["pic.png"] = file;
        Loaded loaded;
        loaded.result = memory::readInWorld(world, "pic.png", [&](platform::FileId id) {
            return loadPng(id, loaded.image, loaded.pixels, loaded.palette, PixelMeaning::pens,
                           nullptr, {.frameless = FramelessRows::dropped});
        });
        loaded.mostBlockBytes = world.mostBlockBytesHeld;
        return loaded;
    };
    // The whole picture is frame colour, so nothing but its size can rule out a frame.
    const auto frameColoured = [](std::int32_t width, std::int32_t height) {
        return sheets::blankPicture(width, height, 255);
    };
    struct Row {
        const char* name;
        std::string file;
        std::int32_t height;
        ReadFailure result;
        bool kept;  // whether rows are held
    };
    const sheets::Picture shortRows = frameColoured(3000, 22);
    const sheets::Picture rgbSheet = frameColoured(50, 22);
    // The filter list has eleven entries, so row 10 is the first to get 9. Dropping the rows must
    // not skip this check.
    std::string badFilter = encodePng(shortRows, {.filters = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}});
    // A frame's last pixel lies 22 * width + 25 after its first, counting on from one row into the
    // next. At width 12 that is 289, but 24 rows end at 287. At width 13 it is 311, exactly the
    // last pixel of 13 x 24, so this sheet must be kept. At width 1 it is 47, one past the end of
    // 47 rows. In the Adler-32 row the header says 22 over data for 23 rows, which makes it
    // frameless while the checksum still has to be read.
    const Row rows[] = {
        {"22 rows of 3000", encodePng(shortRows, {.filters = {4, 2}}), 22, ReadFailure::none,
         false},
        {"12 columns, 24 rows: a frame would carry past the last row",
         encodePng(frameColoured(12, 24)), 24, ReadFailure::none, false},
        {"1 column, 47 rows", encodePng(frameColoured(1, 47)), 47, ReadFailure::none, false},
        {"13 columns, 24 rows: a frame fits, carried over the right edge",
         encodePng(frameColoured(13, 24)), 24, ReadFailure::none, true},
        {"RGB, 22 rows of 50",
         sheets::encodePngRows(rgbSheet, sheets::rgbRows(rgbSheet),
                               {.paletteEntries = 0, .colourType = 2}),
         22, ReadFailure::none, false},
        {"filter 9 in row 10", badFilter, 22, ReadFailure::pngDamaged, false},
        {"Adler-32 wrong",
         withChunk("IDAT", [](PngChunk& c) { c.data.back() ^= 1; }, {.height = 22}), 22,
         ReadFailure::pngDamaged, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Loaded loaded = loadDropping(row.file);
        EXPECT_EQ(loaded.result, row.result);
        // After a failure only the result counts; rows and memory depend on how far the reader
        // came.
        if (row.result != ReadFailure::none) continue;
        // Dropped rows are still decoded to the last one, which is how damage in them is found.
        EXPECT_EQ(loaded.image.rowsDecoded, static_cast<std::uint64_t>(row.height));
        EXPECT_EQ(loaded.pixels.runs.empty(), !row.kept);
        // Zero means that no block of pixel memory was taken at any time, not merely that it was
        // given back.
        EXPECT_EQ(loaded.mostBlockBytes == 0, !row.kept);
    }
}

// Each sheet is run with and without -preview. The pair shows that the size message belongs to the
// preview and that the same sheet otherwise gets its usual one.
TEST(PngReader, TheHeaderDecidesThePreviewBeforeAnyRow) {
    const std::string tooLarge = "Error: Sheet too large for a preview.";
    // 93,368,854 × 23 claimed over a few rows: damaged, found only at the end of the file.
    sheets::Picture few = sheets::blankPicture(4000, 2, 255);
    // The product is 2,147,483,642, five below 2^31 - 1, so the reader's own size limit lets it
    // through. 23 rows are just enough for a frame.
    const std::string claimsMore = encodePng(few, {.width = 93368854, .height = 23});
    // The two headers differ only in the sixth value, the compression. Both claim 2^30 pixels, so
    // the compressed one would be too large for a preview as well, and its row shows which error
    // comes first.
    std::string bmpCompressed = sheets::bmpHeaderBytes(19778, 54, 65536, 16384, 8, 1, 0);
    std::string bmpHuge = sheets::bmpHeaderBytes(19778, 54, 65536, 16384, 8, 0, 0);
    struct Row {
        const char* name;
        std::string sheet;
        std::string withPreview;
        std::string without;
    };
    const Row rows[] = {
        {"damaged PNG", claimsMore, tooLarge, "Error: PNG file is damaged."},
        {"BMP of 65536 x 16384 with no rows", bmpHuge, tooLarge,
         "Error: No spritedata found in source file."},
        {"compressed BMP: the format first", bmpCompressed,
         "Error: Wromg bitmap format. Use only UNCOMPRESSED 256color files.",
         "Error: Wromg bitmap format. Use only UNCOMPRESSED 256color files."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The file name follows the first two bytes, so each sheet goes under the extension of its
        // format.
        const std::string name = row.sheet.compare(0, 2, "BM") == 0 ? "sheet.bmp" : "sheet.png";
        const memory::World previewed =
            runTool({"-s", name, "-d", "out.asm", "-preview", "out.png"}, {{name, row.sheet}});
        EXPECT_EQ(previewed.console, bannerLine() + crlfLines({row.withPreview}));
        // Told before the rows: not even the cut file's warning, only the error's copy.
        EXPECT_EQ(previewed.errors, "mevrolxx: " + std::string(row.withPreview) + "\n");
        // Only the sheet is left: neither out.asm nor out.png was written.
        EXPECT_EQ(previewed.files.size(), 1u);
        EXPECT_EQ(previewed.exitStatus, 1);
        // The same sheet without the preview gets past the size check and fails for its own
        // reason, later or for its format.
        const memory::World plain = runTool({"-s", name, "-d", "out.asm"}, {{name, row.sheet}});
        EXPECT_EQ(plain.console, bannerLine() + crlfLines({row.without}));
    }
}

}  // namespace
}  // namespace mevrolxx::testing
