// Draws 8-bit pictures in memory and encodes them as BMP files, for the example sheet, the
// tests, the benchmark sheets and the fuzzer's seeds.
#include "bmp_builder.h"

#include <algorithm>

#include "c64/frame.h"

namespace mevrolxx::sheets {

namespace {

// Appends the low 16 bits, low byte first, the order of BMP fields: 19778, which is 0x4D42, comes
// out as 0x42, 0x4D, the letters "BM". Higher bits are dropped.
void putU16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFFu));
    out.push_back(static_cast<char>(value >> 8 & 0xFFu));
}

void putU32(std::string& out, std::uint32_t value) {
    putU16(out, value & 0xFFFFu);
    putU16(out, value >> 16);
}

// A negative value goes out as two's complement, which is how a top-down height is stored: -21
// becomes EB FF FF FF.
void putS32(std::string& out, std::int32_t value) {
    putU32(out, static_cast<std::uint32_t>(value));
}

}  // namespace

// Both sizes must be zero or more, since the casts to size_t would turn a negative one into a huge
// count. The palette stays empty, so until the caller fills it every index encodes as a grey.
Picture blankPicture(std::int32_t width, std::int32_t height, std::uint8_t fill) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    return picture;
}

void setPixel(Picture& picture, std::int32_t column, std::int32_t row, std::uint8_t colour) {
    // The drawing functions below do no bounds checks of their own and rely on this line to clip
    // whatever falls outside the picture.
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height) return;
    picture.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.width) +
                   static_cast<std::size_t>(column)] = colour;
}

void drawFrame(Picture& picture, std::int32_t column, std::int32_t row) {
    // The corners are painted by both loops, which does no harm as the colour is the same. The
    // inside keeps its pixels.
    for (std::int32_t i = 0; i < frameWidth; ++i) {
        setPixel(picture, column + i, row, frameColour);
        setPixel(picture, column + i, row + frameHeight - 1, frameColour);
    }
    for (std::int32_t j = 0; j < frameHeight; ++j) {
        setPixel(picture, column, row + j, frameColour);
        setPixel(picture, column + frameWidth - 1, row + j, frameColour);
    }
}

void drawObjectFrame(Picture& picture, std::int32_t column, std::int32_t row, std::int32_t columns,
                     std::int32_t rows) {
    // One border pixel on each side and no gap between the sprites: 2 columns by 1 row give 50 x
    // 23.
    const std::int32_t width = 24 * columns + 2;
    const std::int32_t height = 21 * rows + 2;
    for (std::int32_t i = 0; i < width; ++i) {
        setPixel(picture, column + i, row, frameColour);
        setPixel(picture, column + i, row + height - 1, frameColour);
    }
    for (std::int32_t j = 0; j < height; ++j) {
        setPixel(picture, column, row + j, frameColour);
        setPixel(picture, column + width - 1, row + j, frameColour);
    }
}

void drawArt(Picture& picture, std::int32_t column, std::int32_t row,
             const std::vector<std::string>& art) {
    for (std::size_t j = 0; j < art.size(); ++j) {
        for (std::size_t i = 0; i < art[j].size(); ++i) {
            const char c = art[j][i];
            if (c == ' ') continue;
            // A character that no branch below takes, "." among them, is painted as 0; only a
            // space leaves the pixel as it was.
            std::uint8_t colour = 0;
            if (c == '#')
                colour = frameColour;
            else if (c >= '0' && c <= '9')
                colour = static_cast<std::uint8_t>(c - '0');
            else if (c >= 'A' && c <= 'F')
                colour = static_cast<std::uint8_t>(c - 'A' + 10);
            setPixel(picture, column + static_cast<std::int32_t>(i),
                     row + static_cast<std::int32_t>(j), colour);
        }
    }
}

void drawFramedSprite(Picture& picture, std::int32_t column, std::int32_t row,
                      const std::vector<std::string>& art) {
    // The border is one pixel thick, so the art starts one pixel in. The art is drawn second and
    // not cut to the inside: rows longer than the frame's inside paint over the border.
    drawFrame(picture, column, row);
    drawArt(picture, column + 1, row + 1, art);
}

Colour paletteColour(const Picture& picture, std::size_t index) {
    if (index < picture.palette.size()) return picture.palette[index];
    // The cast keeps the low 8 bits, so the greys start again past 255: index 300 gives level 44.
    const auto level = static_cast<std::uint8_t>(index);
    return {level, level, level};
}

std::string encodeBmp(const Picture& picture, const BmpOptions& options) {
    // Bytes from one row to the next: a width of 25 is padded to 28, while 24 stays 24.
    const std::int32_t stride =
        options.padRows ? (picture.width + 3) / 4 * 4 : std::max(picture.width, 0);
    // The pixels follow the 14-byte file header, the info header and 4 bytes for each palette
    // entry: 14 + 40 + 4 x 256 = 1078 with the defaults.
    const std::int32_t pixelStart = 14 + options.infoHeaderSize + 4 * options.paletteEntries;
    const std::int32_t imageSize = stride * picture.height;
    std::string out;
    // The optional values here and below replace only the header field. Stride, palette and pixels
    // still follow the picture, so a header can be made to disagree with the data behind it.
    putU16(out, static_cast<std::uint16_t>(options.bfType.value_or(19778)));
    putS32(out, pixelStart + imageSize);
    putU32(out, 0);
    putS32(out, options.bfOffBits.value_or(pixelStart));
    putS32(out, options.infoHeaderSize);
    putS32(out, options.biWidth.value_or(picture.width));
    // A negative height marks a top-down file, so this sign and the row order in the pixel loop
    // must follow the same flag.
    putS32(out, options.biHeight.value_or(options.topDown ? -picture.height : picture.height));
    putU16(out, 1);
    putU16(out, static_cast<std::uint16_t>(options.biBitCount.value_or(8)));
    putS32(out, options.biCompression.value_or(0));
    putS32(out, options.biSizeImage.value_or(imageSize));
    putS32(out, 2835);
    putS32(out, 2835);
    // In an 8-bit BMP a count of 0 stands for the full 256 entries.
    putS32(out,
           options.biClrUsed.value_or(options.paletteEntries == 256 ? 0 : options.paletteEntries));
    putU32(out, 0);
    // The fields above take 40 bytes whatever size was declared. A size of 108 adds 68 zero bytes
    // here, which keeps the palette where pixelStart counts on it.
    out.append(static_cast<std::size_t>(std::max(options.infoHeaderSize - 40, 0)), '\0');
    for (std::int32_t i = 0; i < options.paletteEntries; ++i) {
        const Colour colour = paletteColour(picture, static_cast<std::size_t>(i));
        // BMP stores an entry as blue, green, red and a zero byte, the reverse of Colour's order.
        out.append({static_cast<char>(colour[2]), static_cast<char>(colour[1]),
                    static_cast<char>(colour[0]), '\0'});
    }
    for (std::int32_t k = 0; k < picture.height; ++k) {
        // Bottom-up files begin with the picture's last row: with 21 rows, k = 0 writes row 20.
        const std::int32_t row = options.topDown ? k : picture.height - 1 - k;
        const auto* start = picture.pixels.data() +
                            static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.width);
        out.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(picture.width));
        out.append(static_cast<std::size_t>(stride - picture.width), '\0');
    }
    // Cutting comes last, so the size fields still describe the whole file. A limit at or past the
    // end changes nothing.
    if (options.truncateAt && *options.truncateAt < out.size()) out.resize(*options.truncateAt);
    return out;
}

// Writes the fields in encodeBmp's order, 14 + 40 bytes. The file size, both resolutions and both
// colour counts are left at zero.
std::string bmpHeaderBytes(std::int16_t bfType, std::int32_t bfOffBits, std::int32_t biWidth,
                           std::int32_t biHeight, std::int16_t biBitCount,
                           std::int32_t biCompression, std::int32_t biSizeImage) {
    std::string out;
    putU16(out, static_cast<std::uint16_t>(bfType));
    putU32(out, 0);
    putU32(out, 0);
    putS32(out, bfOffBits);
    putS32(out, 40);
    putS32(out, biWidth);
    putS32(out, biHeight);
    putU16(out, 1);
    putU16(out, static_cast<std::uint16_t>(biBitCount));
    putS32(out, biCompression);
    putS32(out, biSizeImage);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    return out;
}

}  // namespace mevrolxx::sheets
