// The source picture in memory: one colour index per pixel, addressed by linear position.
#include "picture/pixel_buffer.h"

#include <algorithm>
#include <cstring>

#include "c64/frame.h"
#include "platform/platform.h"

namespace mevrolxx {

PixelBlock::~PixelBlock() {
    platform::releaseBlock(bytes_, size_);
}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
    if (this != &other) {
        platform::releaseBlock(bytes_, size_);
        bytes_ = other.bytes_;
        size_ = other.size_;
        other.bytes_ = nullptr;
    }
    return *this;
}

std::int64_t frameReachRows(std::int32_t width) {
    // The farthest pixel a frame at column c uses lies 22 rows and 25 columns on; for narrow
    // pictures those 25 columns carry over into further rows.
    const std::int64_t w = width > 0 ? width : 1;
    return 22 + (w + 24) / w;
}

bool canHoldFrame(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return false;
    const std::int64_t w = width;
    return w * height >= (frameHeight - 1) * w + frameWidth;
}

const PixelRun* runAt(const PixelBuffer& pixels, std::int64_t position) {
    // The last run that starts at or before the position.
    const auto after =
        std::upper_bound(pixels.runs.begin(), pixels.runs.end(), position,
                         [](std::int64_t p, const PixelRun& run) { return p < run.start; });
    if (after == pixels.runs.begin()) return nullptr;
    const PixelRun& run = *(after - 1);
    return static_cast<std::uint64_t>(position - run.start) < run.length ? &run : nullptr;
}

std::uint8_t pixelAt(const PixelBuffer& pixels, std::int64_t position) {
    const PixelRun* run = runAt(pixels, position);
    return run != nullptr ? run->bytes[position - run->start] : 0;
}

void copyPixels(const PixelBuffer& pixels, std::int64_t position, std::size_t count,
                std::uint8_t* target) {
    const PixelRun* run = runAt(pixels, position);
    if (run != nullptr &&
        static_cast<std::uint64_t>(position - run->start) + count <= run->length) {
        std::memcpy(target, run->bytes + (position - run->start), count);
        return;
    }
    // The stretch touches the edge of a run: take it pixel by pixel.
    for (std::size_t i = 0; i < count; ++i) {
        target[i] = pixelAt(pixels, position + static_cast<std::int64_t>(i));
    }
}

}  // namespace mevrolxx
