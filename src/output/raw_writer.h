// The raw sprite file: each sprite as one 64-byte block, its 63 bytes and a zero.
#pragma once

#include <cstdint>

namespace mevrolxx {

struct OutputFile;

// The byte that closes each sprite's 64-byte block.
constexpr std::uint8_t blockPadding = 0;

// Writes a sprite's 63 packed bytes, from `spriteBytes`, and the padding byte to the raw file.
void writeRawBlock(OutputFile& raw, const std::uint8_t* spriteBytes);

}  // namespace mevrolxx
