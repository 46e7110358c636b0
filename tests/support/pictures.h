// Pictures made in code, handed to the stages as a PixelBuffer without going through a file.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "picture/bmp_reader.h"
#include "picture/pixel_buffer.h"
#include "platform/platform_memory.h"
#include "sprites/frame_locator.h"
#include "sprites/object_frame.h"

namespace mevrolxx::testing {

// Whether the pixel at `position` is held, that is read from the file and within a frame's reach.
inline bool isHeld(const PixelBuffer& pixels, std::int64_t position) {
    return runAt(pixels, position) != nullptr;
}

inline PixelBuffer bufferOf(const sheets::Picture& picture) {
    PixelBuffer pixels;
    pixels.width = picture.width;
    pixels.height = picture.height;
    pixels.rowStorage =
        PixelBlock(platform::allocateBlock(picture.pixels.size()), picture.pixels.size());
    std::memcpy(pixels.rowStorage.get(), picture.pixels.data(), picture.pixels.size());
    pixels.runs.push_back({0, picture.pixels.size(), pixels.rowStorage.get()});
    // Each row that holds the frame colour on its own, as one span from its first such column to
    // its last.
    for (std::int32_t r = 0; r < picture.height; ++r) {
        std::int32_t first = -1;
        std::int32_t last = -1;
        const std::uint8_t* row =
            picture.pixels.data() +
            static_cast<std::size_t>(r) * static_cast<std::size_t>(picture.width);
        for (std::int32_t c = 0; c < picture.width; ++c) {
            if (row[c] != 255) continue;
            if (first < 0) first = c;
            last = c;
        }
        if (first < 0) continue;
        pixels.frameColourRows.push_back({r, 1, pixels.frameColourSpans.size(), 1});
        pixels.frameColourSpans.push_back({first, last});
    }
    return pixels;
}

// The pixels the reader makes of a BMP file's bytes.
inline PixelBuffer loadPixels(const std::string& file) {
    memory::World world;
    world.files["pic.bmp"] = file;
    BmpHeader header;
    PixelBuffer pixels;
    PicturePalette palette;
    memory::readInWorld(world, "pic.bmp", [&](platform::FileId id) {
        return loadBitmap(id, header, pixels, palette);
    });
    return pixels;
}

// The picture as rows of characters: digits for 0 to 9, "#" for 255, "?" for anything else.
inline std::vector<std::string> grid(const PixelBuffer& pixels) {
    std::vector<std::string> rows;
    for (std::int64_t r = 0; r < pixels.height; ++r) {
        std::string row;
        for (std::int64_t c = 0; c < pixels.width; ++c) {
            const std::uint8_t v = pixelAt(pixels, r * pixels.width + c);
            row += v < 10 ? static_cast<char>('0' + v) : v == 255 ? '#' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// Every sprite origin of the picture, in scan order.
inline std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> originsOf(const PixelBuffer& pixels) {
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> origins;
    FrameScan scan;
    LocatedFrame frame;
    while (nextFrame(pixels, scan, frame)) {
        if (!frame.shape.isObject()) {
            origins.emplace_back(frame.origin.x, frame.origin.y);
            continue;
        }
        for (const SpriteOrigin cell : objectSpriteOrigins(frame.origin, frame.shape)) {
            origins.emplace_back(cell.x, cell.y);
        }
    }
    return origins;
}

}  // namespace mevrolxx::testing
