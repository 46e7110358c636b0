// The SpritePad file, in one of two layouts. The layout SpritePad 1.x writes has no header: three
// colour bytes, then each sprite as its 63 bytes and a flag byte. The SPD version 1 layout that
// SpritePad 2.0 writes ("-spd2") puts "SPD", the version, the sprite and animation counts before
// the colour bytes, holds the same 64-byte blocks, and ends with one animation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "c64/pen_colours.h"

namespace mevrolxx {

struct OutputFile;
struct OutputWriter;

// A sprite's flag byte: its own colour, plus bit 7 when it is packed multicolour, plus bit 4 when
// the next sprite lies over it (an overlay pair, as SpritePad reads the bit).
std::uint8_t spritePadFlag(bool multicolour, std::uint8_t ownColour, bool overlaid = false);

// Writes the three colour bytes that open the file: background, multicolour 1, multicolour 2.
// Does nothing for no file.
void writeSpritePadHeader(OutputFile& file, const SpritePadColours& colours);

// Writes a sprite's 63 packed bytes, from `spriteBytes`, and its flag byte (spritePadFlag) as
// one piece. Does nothing for no file.
void writeSpritePadBlock(OutputFile& file, const std::uint8_t* spriteBytes, bool multicolour,
                         std::uint8_t ownColour, bool overlaid = false);

// An animation of the sheet: sprites `first` to `last`, played in `direction` (0 forward,
// 1 reverse, 2 ping-pong, 3 ping-pong reverse); `name` for its constants (letters, digits, '_').
struct SpriteAnimation {
    std::string name;
    std::ptrdiff_t first = 0;
    std::ptrdiff_t last = 0;
    std::uint8_t direction = 0;
};

// The most animations an SPD version 1 file holds: its count byte is the number minus 1.
constexpr std::size_t spritePad2MostAnimations = 256;

// The most sprites an SPD version 1 file holds: its count byte is the number of sprites minus 1.
constexpr std::ptrdiff_t spritePad2MostSprites = 256;

// Writes the nine bytes that open an SPD version 1 file of `sprites` sprites (1 to
// spritePad2MostSprites) and one animation: "SPD", the version 1, the sprites minus 1, the
// animations minus 1, then the three colour bytes. Does nothing for no file.
void writeSpritePad2Header(OutputFile& file, const SpritePadColours& colours,
                           std::ptrdiff_t sprites, std::size_t animations = 1);

// Writes the animation that closes the file, after the last sprite's block: its first and its last
// sprite 0, its timer 1 and its flags 0, each as an array of one byte. Does nothing for no file.
void writeSpritePad2Animation(OutputFile& file);

// Instead of that one, `animations` (1 to spritePad2MostAnimations): their first sprites, their
// last sprites, their timers 1 and their flags 0, each an array of a byte per animation.
void writeSpritePad2Animations(OutputFile& file, const std::vector<SpriteAnimation>& animations);

// The SpritePad file's writers ("-f"): the colour bytes, then each sprite's block as it comes.
// The SPD version 1 layout's ("-spd2") header counts the sprites, so its finish writes the whole
// file from the kept sprites (at most spritePad2MostSprites: the run ends before a sprite beyond
// them); with none kept it stays empty.
extern const OutputWriter spritePadWriter;
extern const OutputWriter spritePad2Writer;

}  // namespace mevrolxx
