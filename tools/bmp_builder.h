// Draws 8-bit pictures in memory and encodes them as BMP files, for the example sheet, the
// tests, the benchmark sheets and the fuzzer's seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mevrolxx::sheets {

// Colour indices, row 0 the top row.
struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

Picture blankPicture(std::int32_t width, std::int32_t height, std::uint8_t fill = 0);

void setPixel(Picture& picture, std::int32_t column, std::int32_t row, std::uint8_t colour);

// The 26 × 23 border of colour 255 whose top-left corner is at (column, row).
void drawFrame(Picture& picture, std::int32_t column, std::int32_t row);

// Paints text art with its top-left character at (column, row): "." is 0, "1" "2" "3" are
// those indices, "#" is 255, any other digit is that index, and a space leaves the pixel alone.
void drawArt(Picture& picture, std::int32_t column, std::int32_t row,
             const std::vector<std::string>& art);

// A frame with its corner at (column, row) and the 24 × 21 art inside it.
void drawFramedSprite(Picture& picture, std::int32_t column, std::int32_t row,
                      const std::vector<std::string>& art);

// How the BMP file deviates from a plain bottom-up file with a full palette.
struct BmpOptions {
    bool topDown = false;
    std::int32_t paletteEntries = 256;
    std::int32_t infoHeaderSize = 40;   // 108 and 124 add zero bytes after the 40 read ones
    bool padRows = true;                // rows padded to a multiple of 4 bytes, as BMP does
    std::optional<std::int16_t> bfType;
    std::optional<std::int32_t> bfOffBits;
    std::optional<std::int32_t> biWidth;
    std::optional<std::int32_t> biHeight;
    std::optional<std::int16_t> biBitCount;
    std::optional<std::int32_t> biCompression;
    std::optional<std::int32_t> biSizeImage;
    std::optional<std::size_t> truncateAt;  // keep only this many bytes of the file
    std::vector<std::uint32_t> colours;     // 0xRRGGBB of the entries from 0 on; the rest grey
};

std::string encodeBmp(const Picture& picture, const BmpOptions& options = {});

// The 54 header bytes alone, with every field given; for damaged and absurd files.
std::string bmpHeaderBytes(std::int16_t bfType, std::int32_t bfOffBits, std::int32_t biWidth,
                           std::int32_t biHeight, std::int16_t biBitCount,
                           std::int32_t biCompression, std::int32_t biSizeImage);

}  // namespace mevrolxx::sheets
