// Reads the source BMP: its headers, then every pixel row into the PixelBuffer, then the checks.
#pragma once

#include <cstdint>

#include "bitmap/pixel_buffer.h"
#include "bitmap/sheet_palette.h"
#include "platform/platform.h"

namespace mevrolxx {

struct RunState;

// The two BMP headers as read from the file; every field is 0 until read.
struct BmpHeader {
    std::int16_t bfType = 0;
    std::int32_t bfSize = 0;
    std::int32_t bfReserved = 0;
    std::int32_t bfOffBits = 0;
    std::int32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::int16_t biPlanes = 0;
    std::int16_t biBitCount = 0;
    std::int32_t biCompression = 0;
    std::int32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::int32_t biClrUsed = 0;
    std::int32_t biClrImportant = 0;
};

constexpr std::int16_t bmpMagic = 19778;  // "BM"

enum class BitmapLoad {
    loaded,       // headers and every pixel the file holds are in place
    badMagic,     // bfType is not "BM"; nothing after it was read
    outOfMemory,  // the pixels the file holds do not fit in memory
};

// Reads `file` front to back: bfType, the other header fields, the bytes up to the pixel rows
// (keeping palette entries 0 to 3 on the way), then the rows. Bytes past the end of the file read
// as 0 and entries it lacks stay missing; a short file is not an error.
BitmapLoad loadBitmap(platform::FileId file, BmpHeader& header, PixelBuffer& pixels,
                      SheetPalette& palette);

// The message of the first format check that `header` fails, or nullptr when all pass.
const char* bitmapFormatError(const BmpHeader& header);

// Which reader the reading stage hands the source to; the name's extension decides it.
enum class PictureFormat { bmp, png };

// The reading stage: a .png source goes to readPng; otherwise opens the source picture, loads
// it, closes it and checks its format. Returns only when the picture passed every check;
// otherwise reports and ends the run.
void readBitmap(RunState& run);

}  // namespace mevrolxx
