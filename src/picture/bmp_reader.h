// Reads the source BMP: its headers, then every pixel row into the PixelBuffer, then the checks.
#pragma once

#include <cstdint>

#include "picture/picture.h"

namespace mevrolxx {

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

// Reads `file` front to back: bfType, the other header fields, the bytes up to the pixel rows
// (taking in the palette entries on the way), then the rows. Bytes past the end of the file read
// as 0 and entries it lacks stay missing; a short file is not an error. With `colours`, the
// pixels are read as colours: each index becomes the slot of its entry's colour
// (picture_colours.h), before the rows are looked at for frames. Returns none when the headers and
// every pixel the file holds are in place (pixels.missing counting the pixels the file ends
// before), bmpHeader when bfType is not "BM" (nothing after it was read) and tooLarge when the
// pixels the file holds are more than a size_t can count twice over. Throws std::bad_alloc when
// memory for them cannot be had. With FramelessRows::dropped a picture that cannot hold a frame
// keeps no row: only how many pixels the file holds is learnt (see ReadRequest::keepsRows). When
// the format checks pass and one of the request's size checks refuses the size, returns
// sizeRefused before any row is read. With holdEveryRow every row the file holds is held.
ReadFailure loadBitmap(platform::FileId file, BmpHeader& header, PixelBuffer& pixels,
                       PicturePalette& palette, PictureColours* colours = nullptr,
                       const ReadRequest& request = {});

// The first format check that `header` fails (compression, width, bit count), or none.
ReadFailure bmpFormatError(const BmpHeader& header);

// The BMP reader of the picture stage: loadBitmap, then the format checks.
ReadFailure readBmp(platform::FileId file, PixelMeaning meaning, Picture& picture,
                    const ReadRequest& request = {});

}  // namespace mevrolxx
