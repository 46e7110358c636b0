// Reads an indexed PNG source picture: signature, chunk walk, IHDR/PLTE/IDAT/IEND and the five
// row filters, into the same PixelBuffer the BMP reader fills.
#pragma once

#include <cstdint>

#include "bitmap/pixel_buffer.h"
#include "bitmap/sheet_palette.h"
#include "platform/platform.h"

namespace mevrolxx {

struct RunState;

// The IHDR fields as read from the file; every field is 0 until read.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colourType = 0;
    std::uint8_t compressionMethod = 0;
    std::uint8_t filterMethod = 0;
    std::uint8_t interlaceMethod = 0;
};

// What a load learnt besides the pixels: the header and how much image data it decoded.
struct PngImage {
    PngHeader header;
    // Image data bytes out of the zlib stream, filter bytes included.
    std::uint64_t bytesInflated = 0;
    std::uint64_t rowsDecoded = 0;  // whole rows among them
};

// The outcomes of a load, in the order the reader meets them.
enum class PngLoad {
    loaded,        // every row is in place and IEND was reached
    badSignature,  // the first 8 bytes are not the PNG signature
    damaged,       // a broken IHDR, chunk, CRC, zlib stream or row filter, or missing rows or IEND
    wrongFormat,   // not colour type 3 with bit depth 8
    interlaced,    // an interlace method other than 0
    tooLarge,      // more than 2^31 - 1 pixels, or memory that could not be had
};

// Reads `file` front to back: the signature, IHDR and its checks, then chunk after chunk to IEND.
// Fills entries 0 to 3 of `palette` from PLTE (present only where PLTE has them) and keeps in
// `pixels` the rows a frame can reach. Memory grows with the rows decoded, never with what IHDR
// claims. Returns the first failure met; after one, `pixels` is unusable.
PngLoad loadPng(platform::FileId file, PngImage& image, PixelBuffer& pixels, SheetPalette& palette);

// The console message of a failed load; nullptr for PngLoad::loaded.
const char* pngLoadMessage(PngLoad load);

// The reading stage for a .png source: opens it, loads it and closes it. Returns only when the
// picture was read whole; otherwise reports and ends the run.
void readPng(RunState& run);

}  // namespace mevrolxx
