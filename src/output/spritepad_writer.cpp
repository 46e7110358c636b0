// The SpritePad file: three colour bytes, then each sprite as its 63 bytes and a flag byte; in the
// SPD version 1 layout with a header before them and an animation after them.
#include "output/spritepad_writer.h"

#include "output/output_file.h"
#include "output/raw_writer.h"

namespace mevrolxx {

namespace {

constexpr std::uint8_t multicolourFlag = 0x80;

constexpr std::uint8_t spritePad2Version = 1;

}  // namespace

void writeSpritePadHeader(OutputFile& file, const SpritePadColours& colours) {
    writeByte(file, colours.background);
    writeByte(file, colours.multicolour1);
    writeByte(file, colours.multicolour2);
}

std::uint8_t spritePadFlag(bool multicolour, std::uint8_t ownColour) {
    const auto colour = static_cast<std::uint8_t>(ownColour & 0x0F);
    return multicolour ? static_cast<std::uint8_t>(multicolourFlag | colour) : colour;
}

void writeSpritePadBlock(OutputFile& file, const std::uint8_t* spriteBytes, bool multicolour,
                         std::uint8_t ownColour) {
    writeSpriteBlock(file, spriteBytes, spritePadFlag(multicolour, ownColour));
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
