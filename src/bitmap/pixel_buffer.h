// The source picture in memory: one colour index per pixel, addressed by linear position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mevrolxx {

// A stretch of consecutive positions whose pixels the file supplied.
struct PixelRun {
    std::int64_t start = 0;  // position of bytes[0]
    std::size_t length = 0;
    std::unique_ptr<std::uint8_t[]> bytes;
};

// The picture, `width` × `height`, row 0 the top row; the pixel in column c, row r lies at
// position r × width + c. Only the pixels the file really held are stored, in at most two runs
// kept in position order; every other position, inside or outside the picture, reads as 0.
struct PixelBuffer {
    std::int32_t width = 0;
    std::int32_t height = 0;  // rows of the picture; 0 when the file gives none
    std::vector<PixelRun> runs;
};

// The colour index at `position`; 0 for any position the file did not supply.
std::uint8_t pixelAt(const PixelBuffer& pixels, std::int64_t position);

// Copies the `count` pixels from `position` on into `target`, missing ones as 0.
void copyPixels(const PixelBuffer& pixels, std::int64_t position, std::size_t count,
                std::uint8_t* target);

}  // namespace mevrolxx
