// Sheets drawn in C64 colours for the tests of "-colours": pictures whose indices are C64 colour
// numbers, and the same pixels in every file form the tool reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "bmp_builder.h"
#include "platform/platform_memory.h"
#include "png_builder.h"
#include "c64/c64_palettes.h"

namespace mevrolxx::testing {

// Palette entries besides the C64 colours 0 to 15: the frame colour, and entries for the
// pixels tests need that are no C64 colour.
constexpr std::uint8_t frameIndex = 255;
constexpr std::uint8_t transparentIndex = 254;  // alpha 0 in an RGBA file
constexpr std::uint8_t foreignIndex = 253;      // #123456, far from every C64 colour
constexpr std::uint8_t halfIndex = 252;         // C64 colour 1's RGB at alpha 128 in RGBA

// A `width` × `height` picture of colour `fill` whose entries 0 to 15 are `palette`'s colours,
// with magenta frames; art is drawn with hex digits for the C64 numbers (bmp_builder.h).
inline sheets::Picture c64Picture(std::int32_t width, std::int32_t height, std::uint8_t fill,
                                  const C64Palette& palette = peptoPalette()) {
    sheets::Picture picture = sheets::blankPicture(width, height, fill);
    for (std::size_t i = 0; i < 256; ++i) picture.palette.push_back(sheets::paletteColour({}, i));
    for (std::size_t i = 0; i < 16; ++i) {
        const Rgb c = palette.colours[i];
        picture.palette[i] = {c.red, c.green, c.blue};
    }
    picture.palette[foreignIndex] = {0x12, 0x34, 0x56};
    picture.palette[halfIndex] = {0xFF, 0xFF, 0xFF};
    picture.palette[frameIndex] = {0xFF, 0x00, 0xFF};
    return picture;
}

// The picture as an RGB PNG: each pixel its palette colour.
inline std::string rgbPng(const sheets::Picture& picture, std::vector<std::uint8_t> filters = {}) {
    return sheets::encodePngRows(picture, sheets::rgbRows(picture),
                                 {.filters = filters, .paletteEntries = 0, .colourType = 2});
}

// As an RGBA PNG: opaque, but the transparent index at alpha 0 and the half one at 128.
inline std::string rgbaPng(const sheets::Picture& picture, std::vector<std::uint8_t> filters = {}) {
    std::vector<std::uint8_t> alpha(256, 255);
    alpha[transparentIndex] = 0;
    alpha[halfIndex] = 128;
    return sheets::encodePngRows(picture, sheets::rgbRows(picture, alpha),
                                 {.filters = filters, .paletteEntries = 0, .colourType = 6});
}

// The picture with only the palette entries its pixels use, each once, in index order; `used`
// says how many.
inline sheets::Picture renumbered(const sheets::Picture& picture, std::size_t& used) {
    std::vector<int> newIndex(256, -1);
    sheets::Picture result = picture;
    result.palette.clear();
    for (std::size_t i = 0; i < 256; ++i) {
        if (std::find(picture.pixels.begin(), picture.pixels.end(), i) == picture.pixels.end()) {
            continue;
        }
        newIndex[i] = static_cast<int>(result.palette.size());
        result.palette.push_back(sheets::paletteColour(picture, i));
    }
    for (std::uint8_t& pixel : result.pixels) pixel = static_cast<std::uint8_t>(newIndex[pixel]);
    used = result.palette.size();
    return result;
}

// The picture as an indexed PNG of the fewest bits per pixel that hold its colours, with a
// palette of just those (as ImageMagick writes a sheet of few colours).
inline std::string packedPng(const sheets::Picture& picture) {
    std::size_t used = 0;
    const sheets::Picture few = renumbered(picture, used);
    const std::uint8_t depth = used <= 2 ? 1 : used <= 4 ? 2 : used <= 16 ? 4 : 8;
    return sheets::encodePngRows(
        few, sheets::packedRows(few, depth),
        {.filters = {}, .paletteEntries = static_cast<std::int32_t>(used), .bitDepth = depth});
}

// The picture read as colours by the tool's reader for `name`'s extension.
inline ReadFailure readColourSheet(const std::string& name, const std::string& file,
                                   Picture& picture) {
    memory::World world;
    world.files[name] = file;
    const PictureFormat* format = pictureFormatFor(name.substr(name.size() - 3));
    return memory::readInWorld(world, name, [&](platform::FileId id) {
        return format->read(id, PixelMeaning::colours, picture, false);
    });
}

}  // namespace mevrolxx::testing
