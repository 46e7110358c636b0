// Finds the frames of colour index 255 that mark the sprites, in scan order.
#include "sprites/frame_locator.h"

#include <cstring>

#include "app/run_state.h"

namespace mevrolxx {

namespace {

// The tested pixels after the corner itself, as (rows down, columns right), in test order.
struct Offset {
    int rows;
    int columns;
};
constexpr Offset frameTests[] = {{0, 1},  {0, 2},   {0, 10},  {0, 18},  {0, 25},  {1, 0},
                                 {2, 0},  {22, 0},  {22, 25}, {18, 25}, {10, 25}};
constexpr std::int64_t lastTestedRow = 22;
constexpr std::int64_t lastTestedColumn = 25;

}  // namespace

bool isFrameCorner(const PixelBuffer& pixels, std::int64_t position) {
    if (pixelAt(pixels, position) != frameColour) return false;
    const std::int64_t width = pixels.width;
    // Positions are linear: a column past the end of a row carries on into the next row.
    for (const PixelRun& run : pixels.runs) {
        const std::int64_t start = run.start;
        const std::int64_t end = start + static_cast<std::int64_t>(run.length);
        if (position >= start && position + lastTestedRow * width + lastTestedColumn < end) {
            const std::uint8_t* corner = run.bytes.get() + (position - start);
            for (const Offset& test : frameTests) {
                if (corner[test.rows * width + test.columns] != frameColour) return false;
            }
            return true;
        }
    }
    for (const Offset& test : frameTests) {
        if (pixelAt(pixels, position + test.rows * width + test.columns) != frameColour) {
            return false;
        }
    }
    return true;
}

bool nextSpriteOrigin(const PixelBuffer& pixels, FrameScan& scan, SpriteOrigin& origin) {
    for (; scan.run < pixels.runs.size(); ++scan.run, scan.offset = 0) {
        const PixelRun& run = pixels.runs[scan.run];
        while (scan.offset < run.length) {
            // Only a pixel of the frame colour can be a corner: jump straight to the next one.
            const void* hit = std::memchr(run.bytes.get() + scan.offset, frameColour,
                                          run.length - scan.offset);
            if (hit == nullptr) break;
            const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) -
                                                     run.bytes.get());
            scan.offset = at + 1;
            const std::int64_t position = run.start + static_cast<std::int64_t>(at);
            if (isFrameCorner(pixels, position)) {
                origin.x = static_cast<std::ptrdiff_t>(position % pixels.width + 1);
                origin.y = static_cast<std::ptrdiff_t>(position / pixels.width + 1);
                return true;
            }
        }
    }
    return false;
}

void locateFrames(RunState& run) {
    run.frameScan = FrameScan{};
    if (!nextSpriteOrigin(run.pixels, run.frameScan, run.firstOrigin)) {
        failRun(run, "Error: No spritedata found in source file.");
    }
}

}  // namespace mevrolxx
