// Draws the sprites of a SpritePad file as a C64 shows them, for the README's pictures.
//
//   mevrolxx_spdview <sprites.spd> <picture.ppm> [scale]
//
// Each sprite in its own packing (hires: one pixel per bit; multicolour: double-wide pixels from
// bit pairs) and in the file's colours, side by side on the background colour, every C64 pixel
// `scale` (default 8) screen pixels tall.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "c64/c64_palettes.h"
#include "output/spritepad_writer.h"

namespace {

constexpr int spriteWidth = 24;
constexpr int spriteHeight = 21;
constexpr int gap = 4;  // C64 pixels between two sprites and around them

int fail(const std::string& message) {
    std::cerr << "spdview: " << message << '\n';
    return 1;
}

// The colour number of pixel (column, row) of a sprite block; -1 where it is transparent.
int spritePixel(const std::string& block, std::uint8_t multicolour1, std::uint8_t multicolour2,
                int column, int row) {
    const auto flag = static_cast<std::uint8_t>(block[63]);
    const auto byte =
        static_cast<std::uint8_t>(block[static_cast<std::size_t>(3 * row + column / 8)]);
    if ((flag & 0x80) == 0) return (byte >> (7 - column % 8) & 1) != 0 ? flag & 0x0F : -1;
    switch (byte >> (6 - (column % 8) / 2 * 2) & 3) {
        case 1:
            return multicolour1;
        case 2:
            return flag & 0x0F;
        case 3:
            return multicolour2;
        default:
            return -1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: mevrolxx_spdview <sprites.spd> <picture.ppm> [scale]\n";
        return 2;
    }
    const int scale = argc == 4 ? std::stoi(argv[3]) : 8;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 3 || (file.size() - 3) % 64 != 0) return fail("not a SpritePad file");
    const int sprites = static_cast<int>((file.size() - 3) / 64);
    const auto background = static_cast<std::uint8_t>(file[0]);
    const int width = (gap + sprites * (spriteWidth + gap)) * scale;
    const int height = (2 * gap + spriteHeight) * scale;
    std::vector<int> colours(static_cast<std::size_t>(width / scale * (height / scale)),
                             background);
    for (int n = 0; n < sprites; ++n) {
        const std::string block = file.substr(3 + 64 * static_cast<std::size_t>(n), 64);
        for (int r = 0; r < spriteHeight; ++r) {
            for (int c = 0; c < spriteWidth; ++c) {
                const int colour = spritePixel(block, static_cast<std::uint8_t>(file[1]),
                                               static_cast<std::uint8_t>(file[2]), c, r);
                if (colour < 0) continue;
                const int x = gap + n * (spriteWidth + gap) + c;
                colours[static_cast<std::size_t>((gap + r) * (width / scale) + x)] = colour;
            }
        }
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int colour =
                colours[static_cast<std::size_t>(y / scale * (width / scale) + x / scale)];
            const mevrolxx::Rgb rgb = mevrolxx::c64Rgb(static_cast<std::uint8_t>(colour));
            out.put(static_cast<char>(rgb.red)).put(static_cast<char>(rgb.green));
            out.put(static_cast<char>(rgb.blue));
        }
    }
    if (!out) return fail(std::string("cannot write ") + argv[2]);
    return 0;
}
