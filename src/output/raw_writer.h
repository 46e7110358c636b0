// The raw sprite file: each sprite as one 64-byte block, its 63 bytes and a zero.
#pragma once

#include <cstdint>

namespace mevrolxx {

struct OutputFile;
struct OutputFormat;
struct OutputWriter;
struct SpriteBlock;
enum class OutputFailure : std::uint8_t;

// The byte that closes each sprite's 64-byte block.
constexpr std::uint8_t blockPadding = 0;

// Writes a sprite's 63 packed bytes, from `spriteBytes`, and then `last` as one 64-byte piece,
// so that a file only ever holds whole blocks; the raw and the SpritePad file both do this. Does
// nothing for no file.
void writeSpriteBlock(OutputFile& file, const std::uint8_t* spriteBytes, std::uint8_t last);

// Writes a sprite's 63 packed bytes, from `spriteBytes`, and the padding byte to the raw file.
inline void writeRawBlock(OutputFile& raw, const std::uint8_t* spriteBytes) {
    writeSpriteBlock(raw, spriteBytes, blockPadding);
}

// The step of each sprite for a file of 64-byte blocks: its block as it comes. The raw file's
// and the PRG file's.
OutputFailure rawBlock(OutputFile& file, const OutputFormat& format, const SpriteBlock& sprite);

// The raw file's writer ("-b"): each sprite's block as it comes.
extern const OutputWriter rawWriter;

}  // namespace mevrolxx
