// The command line: option scan into RunSettings and the checks of the source name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/output_table.h"
#include "output/asm_writer.h"
#include "picture/picture.h"
#include "sprites/sprite_colours.h"

namespace mevrolxx {

// An output the command line asks for, with the name it gives (empty when none followed).
struct RequestedOutput {
    const OutputKind* kind = nullptr;
    std::string name;
};

// A colour number option ("-bg", "-mc1", "-mc2") as the command line gave it.
struct ColourOption {
    bool given = false;
    std::string value;
};

// The option flags and file names of one run, filled once by parseOptions.
struct RunSettings {
    std::string pictureFileName;
    // The outputs asked for, in the order of the table's entries; the required ones always.
    std::vector<RequestedOutput> outputs;
    bool spritePad2Layout = false;  // "-spd2": the SpritePad file in the SPD version 1 layout
    SourceDialect dialect = SourceDialect::kickAssembler;  // the last dialect flag given
    bool labelOutput = false;                              // "-l" was given
    std::string labelName;
    bool spriteAddressGiven = false;  // "-at" was given
    std::string spriteAddress;        // as it was given
    bool colours = false;             // "-colours": the pixels are C64 colours, not pens
    ColourOption background;
    ColourOption multicolour1;
    ColourOption multicolour2;
    bool overlays = false;  // "-overlays": a sprite of too many colours may be an overlay pair
    bool hexNumbers = false;
    bool verbose = false;
    bool pauseAtEnd = false;
    bool quiet = false;        // "-q": no banner and no progress lines
    bool showVersion = false;  // "--version": the banner line alone
    bool showHelp = false;
    bool helpAsked = false;  // "-?", "-help" or "-h", rather than the want of a counted option
    std::int64_t optionCount = 0;
    std::vector<std::string> unknownWords;  // words that match no option, in the order read
};

// One option of the command line other than an output's word (those are in the output table).
struct Option {
    std::string_view word;
    bool takesValue;  // the next argument is its value, whatever it is
    bool counted;     // whether it counts: options that do not count alone show the help
    // What it sets; `value` is empty for an option that takes none.
    void (*set)(RunSettings& settings, std::string value);
    // Its line among the help's added lines; no line when empty.
    std::string_view helpLine = {};
};

// Every option, in the order of their lines in the help.
std::span<const Option> options();

// Scans the arguments (without the program's name) into settings. Never fails: unknown words
// are collected and otherwise ignored, and an empty argument where an option word is expected
// ends the scan.
RunSettings parseOptions(const std::vector<std::string>& arguments);

// The help's lines after its opening ones: the options' and the outputs' lines, each output's
// right after the option it names in helpAfter.
std::vector<std::string_view> addedHelpLines();

// The requested output of the kind with option word `word`, or nullptr when it was not asked for.
const RequestedOutput* requestedOutput(const RunSettings& settings, std::string_view word);

// The format that reads the source picture, or the message that rejects its name.
struct PictureNameCheck {
    const PictureFormat* format = nullptr;
    std::string_view error;  // set exactly when format is nullptr
};

// The source name must be set and its extension name a format the tool reads (any case).
PictureNameCheck checkPictureName(const std::string& name);

// The longest label name ("-l") that every assembler the source is written for takes.
constexpr std::size_t longestLabelName = 32;

// A label name ("-l"): an ASCII letter, then ASCII letters, digits and '_', at most
// longestLabelName in all. A leading '_' is refused: 64tass takes such a name as a local label.
bool isLabelName(std::string_view name);

// The number a colour option's value gives: a decimal number from 0 to 15 (leading zeros
// allowed), else nothing.
std::optional<std::uint8_t> colourNumber(std::string_view value);

// The colour numbers given for the decisions of a colour sheet, or the first value of "-bg",
// "-mc1", "-mc2" (in that order) that is not a colour number.
struct ColourNumbersCheck {
    GivenColours given;
    std::optional<std::string> badValue;
};
ColourNumbersCheck checkColourNumbers(const RunSettings& settings);

// How the source file is written for these settings.
SourceFormat sourceFormatOf(const RunSettings& settings);

// A sprite address ("-at"): "$" and hex digits (either case) or decimal digits, a multiple of 64
// from 0 to $FFC0. False, leaving `address` as it is, for anything else.
bool parseSpriteAddress(std::string_view text, std::uint32_t& address);

// The sprite address as the command line gave it, or the default as the help writes it.
std::string spriteAddressText(const RunSettings& settings);

// The text after the last dot of the name's last path part, up to a double quote if one follows;
// empty when that part has no dot.
std::string fileExtension(std::string_view name);

}  // namespace mevrolxx
