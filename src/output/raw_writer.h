// The raw sprite file: each sprite as one 64-byte block, its 63 bytes and a zero.
#pragma once

#include <cstdint>

namespace mevrolxx {

struct OutputFile;

// The byte that closes each sprite's 64-byte block.
constexpr std::uint8_t blockPadding = 0;

// Writes one packed byte of a sprite to the raw file.
void writeRawByte(OutputFile& raw, std::uint8_t value);

// Writes the padding byte that ends a sprite's block.
void endRawBlock(OutputFile& raw);

}  // namespace mevrolxx
