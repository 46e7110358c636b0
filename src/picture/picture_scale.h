// Pictures drawn N times larger: the check that every N × N block is of one colour, and the
// picture N times smaller.
//
// Design: the check works a block row at a time (N rows of the picture as drawn, top row first),
// so that the reader can shrink the rows as it delivers them, before it looks for the frame
// colour and decides which rows to hold: the held rows and their reach are then those of the
// smaller picture, and no more than N drawn rows are held at a time. The whole-picture form is
// the plain rule for tests and the fuzzer.
#pragma once

#include <cstdint>
#include <vector>

namespace mevrolxx {

// The largest scale a picture can be drawn at.
constexpr int mostScale = 8;

// The top-left pixel, in the picture as drawn, of a block holding two colours; x < 0 for none.
struct MixedBlock {
    std::int64_t x = -1;
    std::int64_t y = -1;
    bool found() const { return x >= 0; }
};

// Keeps in `first` whichever of it and the block at (x, y) comes first row by row, so that a
// reader meeting the block rows bottom first still names the first one.
void noteMixedBlock(MixedBlock& first, std::int64_t x, std::int64_t y);

// One block row: `rows[0]` to `rows[scale - 1]` are `scale` consecutive rows of the picture as
// drawn, top row first, each `width` pixels. Writes the width / scale pixels of the smaller row
// into `target` (each block's colour; a block of two colours gives its top-left pixel's) and
// returns the column of the first block of two colours, or -1. The last `width % scale` pixels of
// each row form no block and are not looked at.
std::int64_t shrinkBlockRow(const std::uint8_t* const* rows, std::int64_t width, int scale,
                            std::uint8_t* target);

// A picture as a block of pixels, row 0 the top row.
struct PlainPicture {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> pixels;  // width × height, row by row
};

// The picture `scale` (1 to mostScale) times smaller, into `smaller`, or the first block of two
// colours row by row (and then `smaller` is left incomplete). A last partial block column or row
// is dropped unchecked.
MixedBlock shrinkPicture(const PlainPicture& drawn, int scale, PlainPicture& smaller);

}  // namespace mevrolxx
