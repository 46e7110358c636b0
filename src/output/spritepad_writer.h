// The SpritePad file, in one of two layouts. The layout SpritePad 1.x writes has no header: three
// colour bytes, then each sprite as its 63 bytes and a flag byte. The SPD version 1 layout that
// SpritePad 2.0 writes ("-spd2") puts "SPD", the version, the sprite and animation counts before
// the colour bytes, holds the same 64-byte blocks, and ends with one animation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "c64/c64_palettes.h"
#include "picture/picture_palette.h"

namespace mevrolxx {

struct OutputFile;
struct OutputWriter;

// The C64 colour numbers (0 to 15) the file gets: with pens chosen from palette entries 0 to 3;
// a sheet in colours gives the first three, and each sprite its own colour.
struct SpritePadColours {
    std::uint8_t background = 0;         // $D021: entry 0
    std::uint8_t multicolour1 = 1;       // $D025, bit pair 01: entry 1
    std::uint8_t multicolour2 = 3;       // $D026, bit pair 11: entry 3
    std::uint8_t hiresSprite = 1;        // a hires sprite's own colour: entry 1
    std::uint8_t multicolourSprite = 2;  // a multicolour sprite's own colour: entry 2
};

// C64 colour `number` (0 to 15; only the low four bits count) in Pepto's palette.
C64Rgb c64Rgb(std::uint8_t number);

// The C64 colour nearest to `entry` (squared RGB distance, the lower number on a tie), or
// `missing` when the picture has no such entry.
std::uint8_t nearestC64Colour(const PaletteEntry& entry, std::uint8_t missing);

// The file's colours for the sheet's palette; a missing entry i stands for C64 colour i.
SpritePadColours spritePadColours(const PicturePalette& palette);

// A sprite's own colour with pens: entry 1's for hires, entry 2's for multicolour.
inline std::uint8_t penSpriteColour(bool multicolour, const SpritePadColours& colours) {
    return multicolour ? colours.multicolourSprite : colours.hiresSprite;
}

// A sprite's flag byte: its own colour, plus bit 7 when it is packed multicolour.
std::uint8_t spritePadFlag(bool multicolour, std::uint8_t ownColour);

// Writes the three colour bytes that open the file: background, multicolour 1, multicolour 2.
// Does nothing for no file.
void writeSpritePadHeader(OutputFile& file, const SpritePadColours& colours);

// Writes a sprite's 63 packed bytes, from `spriteBytes`, and its flag byte (bit 7 when it is
// packed multicolour, bits 0 to 3 its own colour) as one piece. Does nothing for no file.
void writeSpritePadBlock(OutputFile& file, const std::uint8_t* spriteBytes, bool multicolour,
                         std::uint8_t ownColour);

// The most sprites an SPD version 1 file holds: its count byte is the number of sprites minus 1.
constexpr std::ptrdiff_t spritePad2MostSprites = 256;

// Writes the nine bytes that open an SPD version 1 file of `sprites` sprites (1 to
// spritePad2MostSprites) and one animation: "SPD", the version 1, the sprites minus 1, the
// animations minus 1, then the three colour bytes. Does nothing for no file.
void writeSpritePad2Header(OutputFile& file, const SpritePadColours& colours,
                           std::ptrdiff_t sprites);

// Writes the animation that closes the file, after the last sprite's block: its first and its last
// sprite 0, its timer 1 and its flags 0, each as an array of one byte. Does nothing for no file.
void writeSpritePad2Animation(OutputFile& file);

// The SpritePad file's writers ("-f"): the colour bytes, then each sprite's block as it comes.
// The SPD version 1 layout's ("-spd2") header counts the sprites, so its finish writes the whole
// file from the kept sprites (at most spritePad2MostSprites: the run ends before a sprite beyond
// them); with none kept it stays empty.
extern const OutputWriter spritePadWriter;
extern const OutputWriter spritePad2Writer;

}  // namespace mevrolxx
