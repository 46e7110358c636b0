// The PRG file ("-prg"): the raw file's 64-byte blocks after a two-byte load address, low byte
// first, as the C64's LOAD "NAME",8,1 reads a file back to its address. The address ("-at") is
// where sprite 0 lies; the sprites must end below $10000.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/outputs.h"

namespace mevrolxx {

// How many 64-byte blocks lie from `address` (a multiple of 64, at most $FFC0) to $FFFF.
std::ptrdiff_t blocksBelowTheTop(std::uint32_t address);

// The PRG file's writer: the load address, then each sprite's block as it comes; at most
// blocksBelowTheTop(format.spriteAddress) sprites.
extern const OutputWriter prgWriter;

}  // namespace mevrolxx
