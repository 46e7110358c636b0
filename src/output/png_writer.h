// Writes 8-bit indexed PNG files with zlib, a row at a time: the preview; and, through
// sheets/png_builder, the filters and the deflate of the test and benchmark sheets, so that every
// PNG the project makes comes from the same code.
//
// Design: nothing here holds a whole picture. The caller hands over one row after another; each
// is filtered (Up for a row like the one above, else None), deflated at once, and the compressed
// bytes go out in IDAT chunks as they come, through a sink the caller gives (an output file, or
// a string in the tests). Memory is two rows, zlib's state and one chunk's worth of bytes. The
// sheets that the tests and the benchmark read get the filter paint programs pick instead
// (chosenPngFilter), as a sheet saved by a paint program has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bitmap/png_chunks.h"

namespace mevrolxx {

// One entry of the PLTE chunk.
struct PngColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const PngColour&, const PngColour&) = default;
};

// The zlib level of the PNG files the writer makes: the lowest that keeps W1's preview within
// twice the 319,318 bytes it had at level 6 with the paint programs' filters (level 3: 592,362
// bytes and the run 35 % faster than at 6, 30 pairs; level 2: about 637,000 bytes, too near).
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

    // False when zlib or the output block cannot be had; nothing may be added then.
    bool start(int level);
    void add(const std::uint8_t* bytes, std::size_t count);
    // Ends the stream; the last bytes go to the sink.
    void finish();

private:
    void run(int flush);

    struct Stream;
    std::unique_ptr<Stream> stream_;
    PngSink sink_;
};

// A whole 8-bit indexed PNG: the signature, IHDR, PLTE, the image data in IDAT chunks and IEND,
// nothing else.
class PngWriter {
public:
    explicit PngWriter(PngSink sink);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Writes the signature, IHDR and PLTE (1 to 256 entries) and gets the rows' buffers ready.
    // False, having written nothing, when memory is short.
    bool start(std::uint32_t width, std::uint32_t height, const PngColour* palette,
               std::size_t entries);
    // The next row, top to bottom: `width` colour indices.
    void writeRow(const std::uint8_t* row);
    // After the last row: the rest of the image data and IEND.
    void finish();

private:
    static void takeStream(void* context, const std::uint8_t* bytes, std::size_t count);
    void writeChunk(const char* type, const std::uint8_t* data, std::size_t count);
    void flushImageData();

    PngSink sink_;
    PngDeflater deflater_;
    std::size_t width_ = 0;
    std::unique_ptr<std::uint8_t[]> prior_;     // the row before, as given
    std::unique_ptr<std::uint8_t[]> filtered_;  // the filter byte and the filtered row
    std::unique_ptr<std::uint8_t[]> chunk_;     // image data waiting for its IDAT chunk
    std::size_t chunkUsed_ = 0;
    bool firstRow_ = true;
};

}  // namespace mevrolxx
