// Writes 8-bit indexed PNG files with zlib, a row at a time: the preview.
//
// Design: nothing here holds a whole picture. The image data is cut into pieces of whole rows,
// about 256 KiB of them each; every piece is painted by the caller's painter a row at a time,
// each row filtered (Up for a row like the one above, else None) and deflated at once, into a
// deflate stream of its own that ends on a byte boundary. Pieces are made on as many threads as
// the caller has painters (output/piece_runner) and go out in order, joined into one zlib stream
// with the Adler-32 of the whole, in IDAT chunks, through a sink the caller gives (an output
// file, or a string in the tests). Every PNG reader reads that as one stream; which thread made
// a piece never shows in the bytes. Memory is, per thread, three rows, zlib's state and two
// pieces' worth of compressed bytes, and one chunk's worth of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "c64/rgb.h"
#include "picture/png_chunks.h"

namespace mevrolxx {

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
bool writePng(PngSink sink, std::uint32_t width, std::uint32_t height, const Rgb* palette,
              std::size_t entries, const PngRows& rows);

}  // namespace mevrolxx
