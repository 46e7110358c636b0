// Pictures drawn N times larger: the block check and the picture N times smaller.
#include "picture/picture_scale.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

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

namespace {

// How far into row `row` of `pixels` its held pixels reach: one past the last held column, 0 for
// a row not held.
std::int64_t heldExtent(HeldPixels& held, std::int64_t row, std::int64_t width) {
    std::int64_t extent = 0;
    held.visit(row * width, (row + 1) * width,
               [&](std::int64_t p, const std::uint8_t*, std::size_t count) {
                   extent = p + static_cast<std::int64_t>(count) - row * width;
               });
    return extent;
}

}  // namespace

MixedBlock shrinkPixels(const PixelBuffer& drawn, int scale, bool holdEveryRow,
                        PixelBuffer& smaller) {
    smaller = PixelBuffer();
    const std::int64_t drawnWidth = drawn.width;
    const std::int64_t width = drawnWidth / scale;
    const std::int64_t height = drawn.height / scale;
    smaller.width = static_cast<std::int32_t>(width);
    smaller.height = static_cast<std::int32_t>(height);
    if (width == 0 || height == 0 || drawn.runs.empty()) return {};
    // Only the block rows and, in each, the blocks that meet a held pixel are made: every other
    // block reads as 0 in every pixel, one colour, and stays a position not held. Memory and time
    // follow the pixels the file held, never the size its header claims.
    const PixelRun& last = drawn.runs.back();
    const std::int64_t firstRow = drawn.runs.front().start / drawnWidth / scale;
    const std::int64_t lastRow = std::min(
        height - 1, (last.start + static_cast<std::int64_t>(last.length) - 1) / drawnWidth / scale);
    std::vector<std::int64_t> blocks(static_cast<std::size_t>(lastRow - firstRow + 1));
    std::uint64_t total = 0;
    HeldPixels extents(drawn, firstRow * scale * drawnWidth);
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        std::int64_t extent = 0;
        for (int r = 0; r < scale; ++r) {
            extent = std::max(extent, heldExtent(extents, y * scale + r, drawnWidth));
        }
        const std::int64_t count = std::min(width, (extent + scale - 1) / scale);
        blocks[static_cast<std::size_t>(y - firstRow)] = count;
        total += static_cast<std::uint64_t>(count);
    }
    if (total == 0) return {};
    std::uint8_t* storage = platform::allocateBlock(static_cast<std::size_t>(total));
    if (storage == nullptr) throw std::bad_alloc();
    smaller.rowStorage = PixelBlock(storage, static_cast<std::size_t>(total));
    std::vector<std::uint8_t> band;
    std::array<const std::uint8_t*, mostScale> rows{};
    FrameColourNotes notes;
    HeldRows held;
    if (holdEveryRow) held.hold(firstRow, lastRow);
    const std::int64_t reach = frameReachRows(smaller.width);
    std::uint8_t* target = storage;
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        const std::int64_t count = blocks[static_cast<std::size_t>(y - firstRow)];
        if (count == 0) continue;
        const auto columns = static_cast<std::size_t>(count * scale);
        band.resize(columns * static_cast<unsigned>(scale));
        for (int r = 0; r < scale; ++r) {
            std::uint8_t* row = band.data() + columns * static_cast<unsigned>(r);
            copyPixels(drawn, (y * scale + r) * drawnWidth, columns, row);
            rows[static_cast<std::size_t>(r)] = row;
        }
        const std::int64_t x =
            shrinkBlockRow(rows.data(), static_cast<std::int64_t>(columns), scale, target);
        if (x >= 0) return {x, y * scale};
        if (notes.note(y, target, static_cast<std::size_t>(count))) held.hold(y, y + reach);
        if (held.held(y)) {
            const std::int64_t start = y * width;
            PixelRun* before = smaller.runs.empty() ? nullptr : &smaller.runs.back();
            if (before != nullptr &&
                before->start + static_cast<std::int64_t>(before->length) == start &&
                before->bytes + before->length == target) {
                before->length += static_cast<std::size_t>(count);
            } else {
                smaller.runs.push_back({start, static_cast<std::size_t>(count), target});
            }
        }
        target += count;
    }
    notes.finish(false, smaller);
    return {};
}

}  // namespace mevrolxx
