// A colour as red, green and blue bytes: the C64's palettes, a sheet's palette entries and
// colours, the preview's palette all hold it.
#pragma once

#include <cstdint>

namespace mevrolxx {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour as one number, r << 16 | g << 8 | b.
constexpr std::uint32_t packedRgb(Rgb colour) {
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

}  // namespace mevrolxx
