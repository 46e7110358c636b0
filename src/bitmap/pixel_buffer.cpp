// The source picture in memory: one colour index per pixel, addressed by linear position.
#include "bitmap/pixel_buffer.h"

#include <cstring>

namespace mevrolxx {

std::uint8_t pixelAt(const PixelBuffer& pixels, std::int64_t position) {
    for (const PixelRun& run : pixels.runs) {
        if (position >= run.start &&
            static_cast<std::uint64_t>(position - run.start) < run.length) {
            return run.bytes[static_cast<std::size_t>(position - run.start)];
        }
    }
    return 0;
}

void copyPixels(const PixelBuffer& pixels, std::int64_t position, std::size_t count,
                std::uint8_t* target) {
    for (const PixelRun& run : pixels.runs) {
        if (position >= run.start &&
            static_cast<std::uint64_t>(position - run.start) + count <= run.length) {
            std::memcpy(target, run.bytes.get() + (position - run.start), count);
            return;
        }
    }
    // The stretch touches the edge of a run: take it pixel by pixel.
    for (std::size_t i = 0; i < count; ++i) {
        target[i] = pixelAt(pixels, position + static_cast<std::int64_t>(i));
    }
}

}  // namespace mevrolxx
