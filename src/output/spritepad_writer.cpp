// The SpritePad file: three colour bytes, then each sprite as its 63 bytes and a flag byte; in the
// SPD version 1 layout with a header before them and an animation after them.
#include "output/spritepad_writer.h"

#include "output/output_file.h"
#include "output/raw_writer.h"

namespace mevrolxx {

namespace {

// The C64's 16 colours as a PAL VIC-II shows them (Pepto's measurements), by colour number.
constexpr C64Rgb c64Colours[16] = {
    {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x68, 0x37, 0x2B}, {0x70, 0xA4, 0xB2},
    {0x6F, 0x3D, 0x86}, {0x58, 0x8D, 0x43}, {0x35, 0x28, 0x79}, {0xB8, 0xC7, 0x6F},
    {0x6F, 0x4F, 0x25}, {0x43, 0x39, 0x00}, {0x9A, 0x67, 0x59}, {0x44, 0x44, 0x44},
    {0x6C, 0x6C, 0x6C}, {0x9A, 0xD2, 0x84}, {0x6C, 0x5E, 0xB5}, {0x95, 0x95, 0x95},
};

constexpr std::uint8_t multicolourFlag = 0x80;

constexpr std::uint8_t spritePad2Version = 1;

}  // namespace

C64Rgb c64Rgb(std::uint8_t number) {
    return c64Colours[number & 0x0F];
}

std::uint8_t nearestC64Colour(const PaletteEntry& entry, std::uint8_t missing) {
    if (!entry.present) return missing;
    std::uint8_t nearest = 0;
    int nearestDistance = -1;
    for (std::uint8_t number = 0; number < 16; ++number) {
        const C64Rgb& c = c64Colours[number];
        const int red = c.red - entry.red;
        const int green = c.green - entry.green;
        const int blue = c.blue - entry.blue;
        const int distance = red * red + green * green + blue * blue;
        // Strictly nearer only: on a tie the lower number stays.
        if (nearestDistance < 0 || distance < nearestDistance) {
            nearest = number;
            nearestDistance = distance;
        }
    }
    return nearest;
}

SpritePadColours spritePadColours(const SheetPalette& palette) {
    SpritePadColours colours;
    colours.background = nearestC64Colour(palette[0], 0);
    colours.multicolour1 = nearestC64Colour(palette[1], 1);
    colours.multicolour2 = nearestC64Colour(palette[3], 3);
    colours.hiresSprite = colours.multicolour1;
    colours.multicolourSprite = nearestC64Colour(palette[2], 2);
    return colours;
}

void writeSpritePadHeader(OutputFile& file, const SpritePadColours& colours) {
    writeByte(file, colours.background);
    writeByte(file, colours.multicolour1);
    writeByte(file, colours.multicolour2);
}

std::uint8_t spritePadFlag(bool multicolour, const SpritePadColours& colours) {
    return multicolour ? static_cast<std::uint8_t>(multicolourFlag | colours.multicolourSprite)
                       : colours.hiresSprite;
}

void writeSpritePadBlock(OutputFile& file, const std::uint8_t* spriteBytes, bool multicolour,
                         const SpritePadColours& colours) {
    writeSpriteBlock(file, spriteBytes, spritePadFlag(multicolour, colours));
}

void writeSpritePad2Header(OutputFile& file, const SpritePadColours& colours,
                           std::ptrdiff_t sprites) {
    writeByte(file, 'S');
    writeByte(file, 'P');
    writeByte(file, 'D');
    writeByte(file, spritePad2Version);
    writeByte(file, static_cast<std::uint8_t>(sprites - 1));
    writeByte(file, 0);  // one animation
    writeSpritePadHeader(file, colours);
}

void writeSpritePad2Animation(OutputFile& file) {
    // Four arrays with one entry each, for the one animation.
    writeByte(file, 0);  // first sprite
    writeByte(file, 0);  // last sprite
    writeByte(file, 1);  // timer
    writeByte(file, 0);  // flags
}

}  // namespace mevrolxx
