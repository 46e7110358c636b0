// Writes 8-bit indexed PNG files with zlib, a row at a time: the preview; and, through
// sheets/png_builder, the filters and the deflate of the test and benchmark sheets, so that every
// PNG the project makes comes from the same code.
//
// Design: nothing here holds a whole picture. The image data is cut into pieces of whole rows,
// about 256 KiB of them each; every piece is painted by the caller's painter a row at a time,
// each row filtered (Up for a row like the one above, else None) and deflated at once, into a
// deflate stream of its own that ends on a byte boundary. Pieces are made on as many threads as
// the caller has painters (output/piece_runner) and go out in order, joined into one zlib stream
// with the Adler-32 of the whole, in IDAT chunks, through a sink the caller gives (an output
// file, or a string in the tests). Every PNG reader reads that as one stream; which thread made
// a piece never shows in the bytes. Memory is, per thread, three rows, zlib's state and two
// pieces' worth of compressed bytes, and one chunk's worth of bytes. The sheets that the tests
// and the benchmark read get the filter paint programs pick instead (chosenPngFilter), as a
// sheet saved by a paint program has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/png_chunks.h"

namespace mevrolxx {

// One entry of the PLTE chunk.
struct PngColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const PngColour&, const PngColour&) = default;
};

// The zlib level of the PNG files the writer makes: the lowest that keeps W1's preview within
// twice the bytes it had at level 6 with the paint programs' filters.
// W1p 35 % faster than at level 6, `bench/pairs.sh A B W1p 30`.
constexpr int pngLevel = 3;

// The most entries a PLTE chunk may hold for 8-bit pixels.
constexpr std::size_t pngPaletteEntries = 256;

// Receives bytes as they are made: `put(context, bytes, count)`.
struct PngSink {
    void (*put)(void* context, const std::uint8_t* bytes, std::size_t count) = nullptr;
    void* context = nullptr;
};

// Filters the `width` bytes of `row` with filter 0 None, 1 Sub, 2 Up, 3 Average or 4 Paeth into
// `out`; `prior` is the row above, nullptr for the first row (its bytes then count as 0).
void filterPngRow(std::uint8_t filter, const std::uint8_t* row, const std::uint8_t* prior,
                  std::size_t width, std::uint8_t* out);

// The filter paint programs pick for a row: the one whose filtered bytes, read as signed, sum to
// the least in size; the lower filter on a tie.
std::uint8_t chosenPngFilter(const std::uint8_t* row, const std::uint8_t* prior, std::size_t width);

// A zlib stream at `level`: the bytes added are deflated as they come, and the stream goes to the
// sink in pieces of at most 64 KiB.
class PngDeflater {
public:
    explicit PngDeflater(PngSink sink);
    ~PngDeflater();
    PngDeflater(const PngDeflater&) = delete;
    PngDeflater& operator=(const PngDeflater&) = delete;

    // False when zlib refuses the level; nothing may be added then. Throws std::bad_alloc when
    // zlib's state or the output block cannot be had.
    bool start(int level);
    void add(const std::uint8_t* bytes, std::size_t count);
    // Ends the stream; the last bytes go to the sink. False when zlib did not end it.
    bool finish();

private:
    // True once zlib has ended the stream.
    bool run(int flush);

    struct Stream;
    std::unique_ptr<Stream> stream_;
    PngSink sink_;
};

// The rows of a picture for writePng: paint(painter, y, out) puts the colour indices of row y
// into `out` (the picture's width of them). There is one painter for each thread writePng may
// use, at least one, and each is called from one thread at a time, with rows in increasing
// order: a painter may keep what it worked out for the row before. It may be asked for a row it
// painted last once more, and never for one before that.
struct PngRows {
    void (*paint)(void* painter, std::uint32_t y, std::uint8_t* out) = nullptr;
    std::vector<void*> painters;
};

// How many threads writePng may use for a `width` × `height` picture: one per core the process
// may run on, fewer where their buffers would take more than 8 MiB together or the picture has
// fewer pieces; at least 1.
std::size_t pngThreads(std::uint32_t width, std::uint32_t height);

// Writes a whole 8-bit indexed PNG to the sink: the signature, IHDR, PLTE (1 to 256 entries),
// the image data in IDAT chunks and IEND, nothing else; the same bytes whatever the number of
// painters. False when the picture has no pixels, or memory or the compressor fails: nothing went
// to the sink then, unless the compressor failed on a later piece (no whole PNG). Every buffer is
// had before the first byte goes out.
bool writePng(PngSink sink, std::uint32_t width, std::uint32_t height, const PngColour* palette,
              std::size_t entries, const PngRows& rows);

}  // namespace mevrolxx
