// Finds the frames of colour index 255 that mark the sprites, in scan order.
#include "sprites/frame_locator.h"

#include <cstring>

#include "sprites/object_frame.h"

namespace mevrolxx {

namespace {

// The tested pixels after the corner itself, as (rows down, columns right). All must hold the
// frame colour; the ones that rule out most candidates come first.
struct Offset {
    int rows;
    int columns;
};
constexpr Offset frameTests[] = {{1, 0},  {0, 1},  {2, 0},   {0, 2},   {0, 10}, {0, 18},
                                 {0, 25}, {22, 0}, {22, 25}, {18, 25}, {10, 25}};
constexpr std::int64_t lastTestedRow = frameHeight - 1;
constexpr std::int64_t lastTestedColumn = frameWidth - 1;

// What the corner test finds at a corner inside `run`, without looking the run up again.
enum class Corner {
    none,      // no ordinary frame: an object may still be there
    ordinary,  // an ordinary frame, and no object can be
    // An ordinary frame whose bottom edge lacks the pixel below the first inside column: also
    // the corner of an object one sprite wide, whose inside holds that pixel.
    ordinaryOrTall,
};

// The pixel below the ordinary frame's first inside column, on its bottom edge.
constexpr std::int64_t belowFirstColumnRow = frameHeight - 1;

Corner cornerAt(const PixelBuffer& pixels, const PixelRun& run, std::int64_t position) {
    const std::int64_t width = pixels.width;
    const std::int64_t offset = position - run.start;
    if (offset + lastTestedRow * width + lastTestedColumn < static_cast<std::int64_t>(run.length)) {
        const std::uint8_t* corner = run.bytes + offset;
        if (*corner != frameColour) return Corner::none;
        for (const Offset& test : frameTests) {
            if (corner[test.rows * width + test.columns] != frameColour) return Corner::none;
        }
        return corner[belowFirstColumnRow * width + 1] == frameColour ? Corner::ordinary
                                                                      : Corner::ordinaryOrTall;
    }
    if (pixelAt(pixels, position) != frameColour) return Corner::none;
    // Positions are linear: a column past the end of a row carries on into the next row.
    for (const Offset& test : frameTests) {
        if (pixelAt(pixels, position + test.rows * width + test.columns) != frameColour) {
            return Corner::none;
        }
    }
    return pixelAt(pixels, position + belowFirstColumnRow * width + 1) == frameColour
               ? Corner::ordinary
               : Corner::ordinaryOrTall;
}

std::uint64_t loadWord(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Nonzero when some byte of `word` is 0xFF; may also flag bytes next to one that is.
std::uint64_t framePixelsIn(std::uint64_t word) {
    const std::uint64_t inverted = ~word;
    return (inverted - 0x0101010101010101u) & word & 0x8080808080808080u;
}

// The first of the eight positions from `p` on that can be a corner (it and the pixels right of
// it, one row below and two rows below hold the frame colour), or 8 when none can.
std::size_t candidateInWord(const std::uint8_t* p, std::size_t w) {
    const std::uint64_t top = loadWord(p) & loadWord(p + 1);
    if (framePixelsIn(top) == 0 ||
        framePixelsIn(top & loadWord(p + w) & loadWord(p + 2 * w)) == 0) {
        return 8;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        if (p[i] == frameColour && p[i + 1] == frameColour && p[i + w] == frameColour &&
            p[i + 2 * w] == frameColour) {
            return i;
        }
    }
    return 8;
}

// The first position from `offset` on in `run` that can be a corner. Looks at 32 and then eight
// positions at a time while all the pixels it loads lie inside the run; returns run.length when
// there is none.
std::size_t nextCandidate(const PixelRun& run, std::int64_t width, std::size_t offset) {
    const auto w = static_cast<std::size_t>(width);
    // The farthest byte a word test loads, in 64 bits: on a 32-bit target 2 × width + 8 can
    // exceed size_t. Inside the loops it is below run.length, so p + 2 * w cannot wrap.
    const std::uint64_t reach = 2 * static_cast<std::uint64_t>(width) + 8;
    const std::uint64_t blockReach = reach + 24;
    while (run.length > blockReach && offset < run.length - blockReach) {
        const std::uint8_t* p = run.bytes + offset;
        // Nearly every block of 32 fails on its own row already (no corner with a right neighbour
        // of the frame colour), which one combined test tells.
        const std::uint64_t tops = framePixelsIn(loadWord(p) & loadWord(p + 1)) |
                                   framePixelsIn(loadWord(p + 8) & loadWord(p + 9)) |
                                   framePixelsIn(loadWord(p + 16) & loadWord(p + 17)) |
                                   framePixelsIn(loadWord(p + 24) & loadWord(p + 25));
        if (tops != 0) {
            for (std::size_t k = 0; k < 32; k += 8) {
                const std::size_t i = candidateInWord(p + k, w);
                if (i < 8) return offset + k + i;
            }
        }
        offset += 32;
    }
    while (run.length > reach && offset < run.length - reach) {
        const std::size_t i = candidateInWord(run.bytes + offset, w);
        if (i < 8) return offset + i;
        offset += 8;
    }
    // The end of the run: positions whose test pixels may lie in another run or outside.
    if (offset >= run.length) return run.length;
    const void* hit = std::memchr(run.bytes + offset, frameColour, run.length - offset);
    return hit == nullptr
               ? run.length
               : static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - run.bytes);
}

// The object frame whose corner is at `position` (byte `offset` of `run`), or {0, 0}. The full
// test runs only where the cheap look at the pixels right of and below the corner allows one;
// `lookReach` is objectLookReach for the picture's width.
ObjectShape objectAt(const PixelBuffer& pixels, const PixelRun& run, std::size_t offset,
                     std::int64_t position, std::uint64_t lookReach) {
    const bool mayBe =
        lookReach <= run.length - offset
            ? mayBeObjectCornerIn(run.bytes + offset, static_cast<std::size_t>(pixels.width))
            : mayBeObjectCorner(pixels, position);
    return mayBe ? objectFrameAt(pixels, position) : ObjectShape{};
}

// The last position that can be the corner of any frame: an ordinary frame's bottom-right
// corner lies 22 rows and 25 columns on, and every object's lies at least as far, so from the
// position where that pixel falls outside the picture (where everything reads 0) on no frame can
// start. Negative when the picture has no room for a frame. Stopping there spares the scan the
// last rows, where its word tests cannot load the rows below and every frame-colour pixel would
// go to the slow tests one by one: a sheet whose bottom frame edge is its last row but one took
// 4,000 object tests for that edge, 43 % of the run's instructions.
// W1/2 -14 %, 44 % fewer instructions, `bench/pairs.sh A B W1/2 30` (docs/performance.md).
std::int64_t lastPossibleCorner(const PixelBuffer& pixels) {
    const std::int64_t width = pixels.width;
    const std::int64_t end = width * std::int64_t{pixels.height};
    return end - 1 - (lastTestedRow * width + lastTestedColumn);
}

}  // namespace

bool nextFrame(const PixelBuffer& pixels, FrameScan& scan, LocatedFrame& frame) {
    const auto lookReach = static_cast<std::uint64_t>(objectLookReach(pixels.width));
    const std::int64_t lastCorner = lastPossibleCorner(pixels);
    for (; scan.run < pixels.runs.size(); ++scan.run, scan.offset = 0) {
        const PixelRun& run = pixels.runs[scan.run];
        while (scan.offset < run.length) {
            const std::size_t at = nextCandidate(run, pixels.width, scan.offset);
            if (at >= run.length) break;
            scan.offset = at + 1;
            const std::int64_t position = run.start + static_cast<std::int64_t>(at);
            if (position > lastCorner) {
                scan.run = pixels.runs.size();
                return false;
            }
            // An object first: the ordinary test alone passes at a corner of an object one
            // sprite wide and cuts out its top sprite. Where it passes, only such an object can
            // be there, whose inside holds the pixel below the first inside column that an
            // ordinary frame's bottom edge has; so the ordinary test goes first, which at most
            // corners of a sheet settles it with one more load.
            // W1 -0.6 % instructions against the cheap look first (callgrind, see
            // docs/performance.md).
            const Corner corner = cornerAt(pixels, run, position);
            frame.shape = corner == Corner::ordinary ? ObjectShape{}
                          : corner == Corner::none ? objectAt(pixels, run, at, position, lookReach)
                                                   : objectFrameAt(pixels, position);
            if (corner != Corner::none || frame.shape.isObject()) {
                frame.origin.x = static_cast<std::ptrdiff_t>(position % pixels.width + 1);
                frame.origin.y = static_cast<std::ptrdiff_t>(position / pixels.width + 1);
                return true;
            }
        }
    }
    return false;
}

}  // namespace mevrolxx
