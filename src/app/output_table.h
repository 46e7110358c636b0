// The table of outputs: every file the tool can write, one entry each, in the order the run
// checks, creates, writes and closes them.
//
// Design: an entry says all the run and the command line need of an output: its option word,
// whether that counts for the help, its line in the help, the message for a missing name, which
// writer makes it for the checked settings, and the limits that file has with their messages.
// The option scan fills the list of requested outputs from the entries; the run sequence walks
// that list and names no writer. A new output is its writer pair, its entry here and its line in
// the build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "output/outputs.h"

namespace mevrolxx {

// What of the checked settings picks an output's writer and words its limits.
struct OutputChoices {
    bool labelled = false;          // "-l": the source keeps its sprites for the colour table
    bool spritePad2Layout = false;  // "-spd2"
    std::uint32_t spriteAddress = defaultSpriteAddress;  // "-at", checked
    std::string
        spriteAddressText;  // as the command line gave it, or the default as the help has it
};

// The first sprite number an output cannot take, and the end of the run at that sprite, before
// its progress line; the number is PTRDIFF_MAX for an output that takes any number.
struct SpriteLimit {
    std::ptrdiff_t sprites = PTRDIFF_MAX;
    std::string message;
};

// What the run checks of the sprite address for an output.
enum class AddressUse : std::uint8_t {
    none,
    sprites,       // it puts the sprites there ("-prg"): where the VIC-II would not show them
    basicListing,  // and as a BASIC listing, which must leave itself room below them ("-basic")
};

// One kind of output file.
struct OutputKind {
    std::string_view word;  // the value option that asks for it and names its file
    bool counted;           // whether the option counts: an uncounted one alone shows the help
    bool required;          // asked for on every run, named or not ("-d")
    // Its line among the help's added lines, right after that of the option `helpAfter` (before
    // every option's when empty); no line when empty.
    std::string_view helpLine;
    std::string_view helpAfter;
    std::string_view noNameMessage;
    // The writer that makes the file for these choices.
    const OutputWriter& (*writerFor)(const OutputChoices& choices);
    // The limit on sprites for these choices; nullptr when the file holds any number.
    SpriteLimit (*spriteLimit)(const OutputChoices& choices) = nullptr;
    // Whether the file can be made for a picture of this size; nullptr for every size. The run
    // ends with `pictureTooLargeMessage`, before any output is created, when it cannot.
    bool (*fitsPicture)(std::int32_t width, std::int32_t height) = nullptr;
    std::string_view pictureTooLargeMessage = {};
    AddressUse addressUse = AddressUse::none;
};

// Every kind, in the order of creation.
std::span<const OutputKind> outputKinds();

// The kind whose option word is `word`, or nullptr.
const OutputKind* outputKindFor(std::string_view word);

}  // namespace mevrolxx
