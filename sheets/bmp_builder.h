// Draws 8-bit pictures in memory and encodes them as BMP files, for the example sheet, the
// tests, the benchmark sheets and the fuzzer's seeds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mevrolxx::sheets {

// An RGB colour of the palette.
using Colour = std::array<std::uint8_t, 3>;

// Colour indices, row 0 the top row. Palette entry i is palette[i] where there is one, else the
// grey (i, i, i).
struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<Colour> palette;
};

// The RGB colour of palette entry `index`.
Colour paletteColour(const Picture& picture, std::size_t index);

Picture blankPicture(std::int32_t width, std::int32_t height, std::uint8_t fill = 0);

void setPixel(Picture& picture, std::int32_t column, std::int32_t row, std::uint8_t colour);

// The 26 × 23 border of colour 255 whose top-left corner is at (column, row).
void drawFrame(Picture& picture, std::int32_t column, std::int32_t row);

// The border of colour 255 around `columns` × `rows` sprites side by side, (24 × columns + 2) ×
// (21 × rows + 2), whose top-left corner is at (column, row): an object frame.
void drawObjectFrame(Picture& picture, std::int32_t column, std::int32_t row, std::int32_t columns,
                     std::int32_t rows);

// Paints text art with its top-left character at (column, row): "." is 0, "1" "2" "3" are
// those indices, "#" is 255, any other digit or "A" to "F" is that index (hex: a C64 colour
// number), and a space leaves the pixel alone.
void drawArt(Picture& picture, std::int32_t column, std::int32_t row,
             const std::vector<std::string>& art);

// A frame with its corner at (column, row) and the 24 × 21 art inside it.
void drawFramedSprite(Picture& picture, std::int32_t column, std::int32_t row,
                      const std::vector<std::string>& art);

// How the BMP file deviates from a plain bottom-up file with a full palette.
struct BmpOptions {
    bool topDown = false;
    std::int32_t paletteEntries = 256;
    std::int32_t infoHeaderSize = 40;  // 108 and 124 add zero bytes after the 40 read ones
    bool padRows = true;               // rows padded to a multiple of 4 bytes, as BMP does
    std::optional<std::int16_t> bfType;
    std::optional<std::int32_t> bfOffBits;
    std::optional<std::int32_t> biWidth;
    std::optional<std::int32_t> biHeight;
    std::optional<std::int16_t> biBitCount;
    std::optional<std::int32_t> biCompression;
    std::optional<std::int32_t> biSizeImage;
    std::optional<std::int32_t> biClrUsed;  // else the entries written, or 0 for all 256
    std::optional<std::size_t> truncateAt;  // keep only this many bytes of the file
};

std::string encodeBmp(const Picture& picture, const BmpOptions& options = {});

// The 54 header bytes alone, with every field given; for damaged and absurd files.
std::string bmpHeaderBytes(std::int16_t bfType, std::int32_t bfOffBits, std::int32_t biWidth,
                           std::int32_t biHeight, std::int16_t biBitCount,
                           std::int32_t biCompression, std::int32_t biSizeImage);

}  // namespace mevrolxx::sheets
