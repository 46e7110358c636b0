// The pen convention's palette, and the distances between colours.
#include "c64/c64_palettes.h"

#include "c64/palette_table.h"

namespace mevrolxx {

namespace {

// The largest whole number whose square is at most `value`.
std::uint32_t squareRoot(std::uint32_t value) {
    std::uint32_t root = 0;
    for (std::uint32_t bit = 1u << 15; bit != 0; bit >>= 1) {
        const std::uint32_t trial = root | bit;
        if (trial * trial <= value) root = trial;
    }
    return root;
}

}  // namespace

const C64Palette& peptoPalette() {
    return publishedPalettes[0].palette;
}

int squaredDistance(Rgb a, Rgb b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

NearestEntry nearestEntry(const C64Palette& palette, Rgb colour) {
    NearestEntry nearest{0, squaredDistance(palette.colours[0], colour)};
    for (std::uint8_t number = 1; number < 16; ++number) {
        const int distance = squaredDistance(palette.colours[number], colour);
        // Strictly nearer only: on a tie the lower number stays.
        if (distance < nearest.squaredDistance) nearest = {number, distance};
    }
    return nearest;
}

std::uint32_t distanceInSixteenths(int squared) {
    // At most 3 × 255², so 256 times it stays below 2^26.
    return squareRoot(256u * static_cast<std::uint32_t>(squared));
}

}  // namespace mevrolxx
