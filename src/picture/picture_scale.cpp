// Pictures drawn N times larger: the block check and the picture N times smaller.
#include "picture/picture_scale.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "picture/frame_colour_notes.h"
#include "picture/held_rows.h"
#include "platform/platform.h"

namespace mevrolxx {

void noteMixedBlock(MixedBlock& first, std::int64_t x, std::int64_t y) {
    if (!first.found() || y < first.y || (y == first.y && x < first.x)) first = {x, y};
}

std::int64_t shrinkBlockRow(const std::uint8_t* const* rows, std::int64_t width, int scale,
                            std::uint8_t* target) {
    const std::int64_t blocks = width / scale;
    std::int64_t mixed = -1;
    for (std::int64_t b = 0; b < blocks; ++b) {
        const std::int64_t left = b * scale;
        const std::uint8_t colour = rows[0][left];
        target[b] = colour;
        if (mixed >= 0) continue;
        for (int r = 0; r < scale && mixed < 0; ++r) {
            for (std::int64_t c = left; c < left + scale; ++c) {
                if (rows[r][c] != colour) {
                    mixed = left;
                    break;
                }
            }
        }
    }
    return mixed;
}

MixedBlock shrinkPicture(const PlainPicture& drawn, int scale, PlainPicture& smaller) {
    smaller.width = drawn.width / scale;
    smaller.height = drawn.height / scale;
    smaller.pixels.assign(static_cast<std::size_t>(smaller.width * smaller.height), 0);
    MixedBlock first;
    std::array<const std::uint8_t*, mostScale> rows{};
    for (std::int64_t y = 0; y < smaller.height; ++y) {
        for (int r = 0; r < scale; ++r) {
            rows[static_cast<std::size_t>(r)] =
                drawn.pixels.data() + static_cast<std::size_t>((y * scale + r) * drawn.width);
        }
        const std::int64_t x =
            shrinkBlockRow(rows.data(), drawn.width, scale,
                           smaller.pixels.data() + static_cast<std::size_t>(y * smaller.width));
        if (x >= 0) {
            noteMixedBlock(first, x, y * scale);
            return first;
        }
    }
    return first;
}

MixedBlock shrinkPixels(const PixelBuffer& drawn, int scale, bool holdEveryRow,
                        PixelBuffer& smaller) {
    smaller = PixelBuffer();
    const std::int64_t width = drawn.width / scale;
    const std::int64_t height = drawn.height / scale;
    smaller.width = static_cast<std::int32_t>(width);
    smaller.height = static_cast<std::int32_t>(height);
    if (width == 0 || height == 0) return {};
    const auto size = static_cast<std::size_t>(width * height);
    std::uint8_t* storage = platform::allocateBlock(size);
    if (storage == nullptr) throw std::bad_alloc();
    smaller.rowStorage = PixelBlock(storage, size);
    // One block row of the picture as drawn at a time.
    const auto drawnWidth = static_cast<std::size_t>(drawn.width);
    std::unique_ptr<std::uint8_t[]> band(
        new std::uint8_t[drawnWidth * static_cast<unsigned>(scale)]);
    std::array<const std::uint8_t*, mostScale> rows{};
    for (int r = 0; r < scale; ++r) {
        rows[static_cast<std::size_t>(r)] = band.get() + drawnWidth * static_cast<unsigned>(r);
    }
    FrameColourNotes notes;
    HeldRows held;
    if (holdEveryRow) held.hold(0, height - 1);
    const std::int64_t reach = frameReachRows(smaller.width);
    for (std::int64_t y = 0; y < height; ++y) {
        copyPixels(drawn, y * scale * drawn.width, drawnWidth * static_cast<unsigned>(scale),
                   band.get());
        std::uint8_t* target = storage + static_cast<std::size_t>(y * width);
        const std::int64_t x = shrinkBlockRow(rows.data(), drawn.width, scale, target);
        if (x >= 0) return {x, y * scale};
        if (notes.note(y, target, static_cast<std::size_t>(width))) held.hold(y, y + reach);
    }
    for (const auto& [first, last] : held.ranges()) {
        const std::int64_t end = std::min(last, height - 1) + 1;
        smaller.runs.push_back({first * width, static_cast<std::size_t>((end - first) * width),
                                storage + first * width});
    }
    notes.finish(false, smaller);
    return {};
}

}  // namespace mevrolxx
