// The C64 palettes a colour sheet is matched against, and the distances between colours.
#include "c64/c64_palettes.h"

namespace mevrolxx {

namespace {

constexpr Rgb rgb(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8 & 0xFF),
            static_cast<std::uint8_t>(value & 0xFF)};
}

constexpr C64Palette palette(std::string_view name, const std::uint32_t (&values)[16]) {
    C64Palette result{name, {}};
    for (std::size_t i = 0; i < 16; ++i) result.colours[i] = rgb(values[i]);
    return result;
}

// Where each comes from is in the README ("Sheets in C64 colours").
constexpr std::uint32_t pepto[16] = {
    0x000000, 0xFFFFFF, 0x68372B, 0x70A4B2, 0x6F3D86, 0x588D43, 0x352879, 0xB8C76F,
    0x6F4F25, 0x433900, 0x9A6759, 0x444444, 0x6C6C6C, 0x9AD284, 0x6C5EB5, 0x959595,
};
constexpr std::uint32_t colodore[16] = {
    0x000000, 0xFFFFFF, 0x813338, 0x75CEC8, 0x8E3C97, 0x56AC4D, 0x2E2C9B, 0xEDF171,
    0x8E5029, 0x553800, 0xC46C71, 0x4A4A4A, 0x7B7B7B, 0xA9FF9F, 0x706DEB, 0xB2B2B2,
};
constexpr std::uint32_t vice[16] = {
    0x000000, 0xFDFEFC, 0xBE1A24, 0x30E6C6, 0xB41AE2, 0x1FD21E, 0x211BAE, 0xDFF60A,
    0xB84104, 0x6A3304, 0xFE4A57, 0x424540, 0x70746F, 0x59FE59, 0x5F53FE, 0xA4A7A2,
};
constexpr std::uint32_t ccs64[16] = {
    0x000000, 0xFFFFFF, 0xE04040, 0x60FFFF, 0xE060E0, 0x40E040, 0x4040E0, 0xFFFF40,
    0xE0A040, 0x9C7448, 0xFFA0A0, 0x545454, 0x888888, 0xA0FFA0, 0xA0A0FF, 0xC0C0C0,
};
constexpr std::uint32_t classic[16] = {
    0x000000, 0xFFFFFF, 0x880000, 0xAAFFEE, 0xCC44CC, 0x00CC55, 0x0000AA, 0xEEEE77,
    0xDD8855, 0x664400, 0xFF7777, 0x333333, 0x777777, 0xAAFF66, 0x0088FF, 0xBBBBBB,
};
constexpr std::uint32_t pepto2[16] = {
    0x000000, 0xFFFFFF, 0x883932, 0x67B6BD, 0x8B3F96, 0x55A049, 0x40318D, 0xBFCE72,
    0x8B5429, 0x574200, 0xB86962, 0x505050, 0x787878, 0x94E089, 0x7869C4, 0x9F9F9F,
};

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

const std::array<C64Palette, 6> c64Palettes = {
    palette("Pepto", pepto), palette("Colodore", colodore), palette("VICE", vice),
    palette("CCS64", ccs64), palette("classic", classic),   palette("Pepto 2", pepto2),
};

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
