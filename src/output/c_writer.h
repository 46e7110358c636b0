// The C file ("-c"): the sprites as one C99 array of 64 bytes per sprite, the sprites' colours
// and the sheet's colours, for cc65, oscar64, llvm-mos, gcc and clang alike.
//
// The file: the header comment line and an empty line; `const unsigned char NAME[N * 64] = {`
// with per sprite its comment line (number and packing), 21 lines of its three bytes a row, each
// with the row's picture in a comment, and the 64th byte as in the raw file; `};`. After a
// complete run also `NAME_colours` (each sprite's SpritePad flag byte) and an enum of
// `NAME_count`, `NAME_background`, `NAME_multicolour1` and `NAME_multicolour2`. NAME is the label
// name ("-l") or "sprites"; numbers are decimal or, with "-hex", 0x00 to 0xFF. The count that
// heads the array is the run's (a complete run writes that many), so each sprite is written as it
// comes; a run that ends early leaves the sprites before its end and `};`, which a compiler fills
// up with zeros. Nothing is kept but the sprites' colours, and nothing is allocated.
#pragma once

#include <string_view>

#include "output/outputs.h"

namespace mevrolxx {

// The array's name when no label name is given.
inline constexpr std::string_view defaultCArrayName = "sprites";

// The C file's writer: the header with the first sprite, each sprite as it comes, and the end
// of the array and the colours in its finish; nothing when no sprite was handed to the outputs.
extern const OutputWriter cWriter;

}  // namespace mevrolxx
