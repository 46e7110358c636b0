// One fuzz input as one whole run of the tool in memory, and the properties every run must keep.
//
// Bytes 0 to 4 of an input pick the options of the run; the bytes after them are the source
// picture, unchanged. An input shorter than that is an empty picture with no options.
//   byte 0: bit 0 "-v"      bit 1 "-hex"     bit 2 "-acme"     bit 3 "-b out.bin"
//           bit 4 "-p" with one line of input
//           bit 5 the picture's size is unknown to the reader, as for a pipe; with the name
//                 sheet.png (whose reader never asks for the size) instead: every chunk that the
//                 picture holds whole gets its right CRC before the run, so that mutations reach
//                 the image data
//           bit 6 out.asm cannot be created     bit 7 out.bin cannot be created
//   byte 1: bit 0 "-f out.spd"   bit 1 out.spd cannot be created
//           bit 2 the picture is named sheet.png instead of sheet.bmp, so the PNG reader reads it
//           bits 3 to 5 the dialect flags, after byte 0's "-acme": 0 none more, 1 "-64tass",
//                 2 "-ca65", 3 "-dasm", 4 "-xa", 5 "-xa -dasm", 6 "-acme -64tass",
//                 7 "-ca65 -acme" (the last flag given counts)
//           bit 6 "-l NAME": NAME from a small table of names and non-names, picked by the low
//                 three bits of the picture's last byte (a pixel that seldom matters); the last
//                 entry is the picture's bytes 6 and 7 as text, a BMP's reserved field, which
//                 mutations may change freely
//           bit 7 "-spd2": the SpritePad file in the SPD version 1 layout
//   byte 2: bit 0 "-preview out.png"; left out for a sheet of more than 2^13 pixels whose
//                 preview still fits (at most 2^29 - 1 pixels): a larger one slows the fuzzer
//                 down, and the preview's code paths are the same for a 90 x 90 sheet
//           bit 1 "-c out.c"   bit 2 "-prg out.prg"   bit 3 "-basic out.bas"
//           bits 4 to 6 "-at ADDRESS": 0 none, 1 to 7 an address of a small table, among them
//                 ones that leave room for one or two sprites and ones that are refused
//           bit 7 out.c, out.prg and out.bas cannot be created
//   byte 3: bit 0 "-colours": the sheet's pixels are colours (an RGB PNG's are anyway)
//           bit 1 "-bg 6 -mc1 14 -mc2 1"      bit 2 "-mc2 16", which is no colour number
//           bit 3 the run may use three cores (the preview is then made on three threads; it
//                 must come out the same)
//           bit 5 "-grid GAP": GAP 0 to 6 by bits 3 to 5 of the picture's last byte, or 9 (no
//                 gap) for 7
//           bits 6 and 7 "-scale N": 0 none, 1 "-scale 2", 2 "-scale 3", 3 "-scale 0" (no scale)
//           bit 4 "-overlays": a sprite of a sheet in colours may be an overlay pair
//   byte 4: bit 0 "-palette colodore", which reads the sheet as colours
//           bit 1 "-strict"
//           bit 2 every option word with two dashes ("--s", "--d", ...), "-colours" as "--colors"
//                 and a "$" address of "-at" as "0x"
//           bit 3 "-ch out.h"
//           bit 4 no "-d" when another output is asked for
// A picture whose bytes 4 and 5 are E0 A5, the Aseprite header's magic (in a BMP the top of its
// file size, in a PNG its signature), is named sheet.aseprite whatever byte 1 says, so that the
// Aseprite reader reads it: the run must give what a run on the PNG of its stacked frames gives
// (the places in their frames, the blend warnings, the tags' constants and animations added), and
// that run must keep every property; a file the reader refuses, what a BMP it refuses gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform_memory.h"

namespace mevrolxx::fuzzing {

enum OptionBits : std::uint64_t {
    verboseBit = 1,
    hexBit = 2,
    acmeBit = 4,
    rawBit = 8,
    pauseBit = 16,
    unknownSizeBit = 32,
    sourceUncreatableBit = 64,
    rawUncreatableBit = 128,
    spritePadBit = 256,
    spritePadUncreatableBit = 512,
    pngNameBit = 1024,
    dialectBits = 0x3800,  // three bits, see dialectShift
    labelBit = 0x4000,
    spritePad2Bit = 32768,
    previewBit = 1u << 16,
    cBit = 1u << 17,
    prgBit = 1u << 18,
    basicBit = 1u << 19,
    addressBits = 7u << 20,  // three bits, see addressShift
    newOutputsUncreatableBit = 1u << 23,
    coloursBit = 1u << 24,
    colourNumbersBit = 1u << 25,
    badColourNumberBit = 1u << 26,
    threeCoresBit = 1u << 27,
    gridBit = 1u << 29,
    scaleBits = 3u << 30,  // two bits, see scaleShift
    overlaysBit = 1u << 28,
    paletteBit = std::uint64_t{1} << 32,  // "-palette colodore", which reads the sheet as colours
    strictBit = std::uint64_t{1} << 33,
    spellingBit = std::uint64_t{1} << 34,
    cHeaderBit = std::uint64_t{1} << 35,
    noSourceBit = std::uint64_t{1} << 36,
};

constexpr int dialectShift = 11;
constexpr int addressShift = 20;
constexpr int scaleShift = 30;

// The address of "-at" that address code 1 to 7 gives, as the command line gets it.
std::string addressTextOf(std::uint32_t code);

// The four option bytes of an input.
constexpr std::size_t optionBytes = 5;

// The world that input `bytes` describes, before the run.
memory::World worldOf(std::string_view bytes);

// The label name of an input with labelBit, from its picture.
std::string labelNameOf(std::string_view picture);

// The gap of "-grid" of an input with gridBit, from its picture, as the command line gets it.
std::string gridGapOf(std::string_view picture);

// An input: the option bytes followed by the picture.
std::string inputOf(std::uint64_t options, std::string_view picture);

// Whether a picture is read as an Aseprite file (see above).
bool isAsepritePicture(std::string_view picture);

// Runs the tool on the input and checks what it left behind. Returns an empty text when every
// property holds, otherwise a description of the first one broken.
std::string checkInput(std::string_view bytes);

// As checkInput, with `alter` applied to what the run left behind before it is checked; the
// tests use it to see the checks fail.
std::string checkAlteredInput(std::string_view bytes, void (*alter)(memory::World& world));

}  // namespace mevrolxx::fuzzing
