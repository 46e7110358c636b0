// Pictures drawn N times larger: the block check and the picture N times smaller.
#include "picture/picture_scale.h"

#include <array>

namespace mevrolxx {

// Shrinks a picture by taking each block's top-left pixel, and finds the first block of more than
// one colour. shrinkPicture goes down the block rows and passes pointers into the drawn pixels to
// shrinkBlockRow. A column that comes back ends the walk through noteMixedBlock, which orders
// blocks by row, then column.
void noteMixedBlock(MixedBlock& first, std::int64_t x, std::int64_t y) {
    if (!first.found() || y < first.y || (y == first.y && x < first.x)) first = {x, y};
}

std::int64_t shrinkBlockRow(const std::uint8_t* const* rows, std::int64_t width, int scale,
                            std::uint8_t* target) {
    // Width 10 at scale 4 gives 2 blocks; columns 8 and 9 are not read.
    const std::int64_t blocks = width / scale;
    std::int64_t mixed = -1;
    for (std::int64_t b = 0; b < blocks; ++b) {
        const std::int64_t left = b * scale;
        const std::uint8_t colour = rows[0][left];
        target[b] = colour;
        // After the first mixed block only the checking stops; the rest of the target row is still
        // written.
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
            // x is already a drawn column, so only y is scaled: block row 3 at scale 2 is drawn
            // row 6.
            noteMixedBlock(first, x, y * scale);
            return first;
        }
    }
    return first;
}

}  // namespace mevrolxx
