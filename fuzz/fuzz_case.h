// One fuzz input as one whole run of the tool in memory, and the properties every run must keep.
//
// Byte 0 of an input picks the options of the run; the bytes after it are the source picture,
// unchanged. An empty input is an empty picture with no options.
//   bit 0 "-v"      bit 1 "-hex"     bit 2 "-acme"     bit 3 "-b out.bin"
//   bit 4 "-p" with one line of input
//   bit 5 the picture's size is unknown to the reader, as for a pipe; with the name sheet.png
//         (whose reader never asks for the size) instead: every chunk that the picture holds
//         whole gets its right CRC before the run, so that mutations reach the image data
//   bits 6 and 7 together: 0 nothing more, 1 out.asm cannot be created, 2 out.bin cannot be
//   created, 3 the picture is named sheet.png instead of sheet.bmp, so the PNG reader reads it
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform_memory.h"

namespace mevrolxx::fuzzing {

enum OptionBits : std::uint8_t {
    verboseBit = 1,
    hexBit = 2,
    acmeBit = 4,
    rawBit = 8,
    pauseBit = 16,
    unknownSizeBit = 32,
    sourceUncreatableBit = 64,  // bits 6 and 7 hold one of these three
    rawUncreatableBit = 128,
    pngNameBits = 192,
};

// The world that input `bytes` describes, before the run.
memory::World worldOf(std::string_view bytes);

// Whether the option byte has bits 6 and 7 set to `value`, one of the last three OptionBits.
bool hasField(std::uint8_t options, std::uint8_t value);

// An input: the option byte followed by the picture.
std::string inputOf(std::uint8_t options, std::string_view picture);

// Runs the tool on the input and checks what it left behind. Returns an empty text when every
// property holds, otherwise a description of the first one broken.
std::string checkInput(std::string_view bytes);

}  // namespace mevrolxx::fuzzing
