// Every text the tool writes on the console, in one place: the banner, the help, each message,
// the progress line, the row line, the illegal-colour report and the warnings.
//
// Several texts look wrong and stay exactly as they are on purpose: users' build scripts and
// stored logs match them byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "picture/picture.h"
#include "sprites/frame_locator.h"
#include "sprites/sprite_colours.h"
#include "sprites/sprite_encoder.h"

namespace mevrolxx::console {

// The banner line: the tool's name, the version of the build and the credits.
std::string bannerLine();

// The lines that open the help, as it has always had them, with "mevrolxx.exe" in them on every
// system. The lines of the options and outputs added since come from their tables (options.h,
// output_table.h); two empty lines end the help.
inline constexpr std::string_view helpLines[] = {
    "> Usage: mevrolxx.exe -s <sourcefile> -d <destination file> <parameter list>",
    "",
    "  -? -h -help This helptext.",
    "  -s <sourcefile> uncompressed 256color bitmap file, PNG or Aseprite (.aseprite, .ase) file.",
    "  -d <output file for sourcecode> ",
    "  -b <binary output file> ",
    "  -f <binary output filename for SpritePad",
    "  -v some info output.",
    "  -p Waits for <RETURN> key after execution.",
    "  -hex using hex values instead of decimal values in output sourcecode file.",
    "  -acme Uses ACME output format instead of Kickassembler.",
    "        ( !byte $00...)",
};

inline constexpr std::string_view pausePrompt = "Press RETURN to continue....";

// What opens the copy of every "Error: " line on standard error, as it opens every warning.
inline constexpr std::string_view errorCopyPrefix = "mevrolxx: ";

// The end of a run with "-strict" that wrote a warning, after everything else of it.
inline constexpr std::string_view warningsWithStrict = "Error: Warnings with -strict.";

// The end for any allocation that fails, wherever the run stands.
inline constexpr std::string_view outOfMemory = "Error: Out of memory.";

// The error ends of the run before the sprites, in the order the run meets them (the messages
// for an output without a name stand in its entry of the output table).
inline constexpr std::string_view noPictureName = "Error: No source filename found.";
// Without a space after the full stop, as it has always read.
inline constexpr std::string_view wrongPictureFormat =
    "Error: Wrong file format.Only *.bmp ,256colors, uncompressed files are allowed.";
inline constexpr std::string_view noSpriteData = "Error: No spritedata found in source file.";
// "-preview" for a sheet whose preview, twice its width and height, would exceed 2^31 - 1 pixels.
inline constexpr std::string_view pictureTooLargeForPreview =
    "Error: Sheet too large for a preview.";

// The output stage's own ends, each naming the output as the command line gave it.
std::string outputIsPicture(std::string_view name);
std::string outputsShareAFile(std::string_view name);
std::string cannotCreateOutput(std::string_view name);
std::string cannotWriteOutput(std::string_view name);
// cannotWriteOutput's text before the name, for putting the line together without allocating.
inline constexpr std::string_view cannotWriteOutputStart = "Error: Cannot write output file: ";
// How outputIsPicture names a console stream that writes into the picture's own file.
inline constexpr std::string_view standardOutputName = "standard output";
inline constexpr std::string_view standardErrorName = "standard error";

// The end of a run with "-f" and "-spd2" at the 257th frame, before its progress line.
inline constexpr std::string_view tooManySpritePad2Sprites =
    "Error: A SpritePad 2 file holds at most 256 sprites.";

// The end for a label name ("-l") that is not one, right after the source name's checks.
std::string badLabelName(std::string_view name);

// The end for a C array name that is a C keyword, with "-c" or "-ch", right after the label
// name's check.
std::string cKeywordName(std::string_view name);

// The end for a sprite address ("-at") that is not one, right after the label name's check; it
// names the address as the command line gives it.
std::string badSpriteAddress(std::string_view address);

// The end before the progress line of the first sprite that would reach past $FFFF from the
// sprite address, named as the command line gives it.
std::string spritesPastTheTop(std::string_view address);
// The end for a "-bg", "-mc1" or "-mc2" value that is not a colour number, right after the label
// name's check.
std::string badColourNumber(std::string_view value);

// "-grid" with a value that is not a gap from 0 to 8.
std::string badGridGap(std::string_view value);

// "-scale" with a value that is not a scale from 1 to 8.
std::string badScale(std::string_view value);

// "-scale": the first block of the picture as drawn, row by row, that holds two colours, named
// by its top-left pixel.
std::string notDrawnAtScale(int scale, std::int64_t x, std::int64_t y, std::int64_t frame = -1);

// Two of "-bg", "-mc1" and "-mc2" given the same number, right after the colour numbers' check.
inline constexpr std::string_view equalColourNumbers =
    "Error: The background and multicolours 1 and 2 must be different colours.";

// A palette file ("-palette") that cannot be opened, or is no palette of 16 colours, right after
// the colour numbers' checks; each names the file as the command line gives it.
std::string cannotReadPaletteFile(std::string_view name);
std::string notAPaletteFile(std::string_view name);

// "-palette index" for a sheet without palette indices, right after the picture is read.
inline constexpr std::string_view paletteIndexNeedsIndexedPicture =
    "Error: -palette index needs an indexed picture.";

// A sheet read as colours: what was decided, after the banner and before the sprites; each
// colour by its number and name, the palette by its name.
std::string coloursLine(const ColourDecision& decision);

// The end for the first fault the checks of a sheet read as colours found.
// With `frame` 0 or more (a sheet from an Aseprite file), the place is in that frame and the
// message says so: "at x, y of frame f".
std::string colourFaultMessage(const ColourFault& fault, const ColourDecision& decision,
                               std::int64_t frame = -1);

// The message for a picture that could not be read; empty for ReadFailure::none. The BMP format
// messages keep their "Wromg".
std::string_view readFailureMessage(ReadFailure failure);

// The lines that report a colour index above 3 inside a frame, after the row lines.
inline constexpr std::string_view illegalColourLines[] = {
    "",
    "ERROR: Illegal use of color value found on current line.",
    "       Remap colors on source pic and use",
    "       colors 0-3 only inside rectangle frame.",
    "",
};

// The warnings on standard error, one line each, a run going on after them. Each begins with the
// tool's name, so that a build log tells where it came from.
std::string unknownOptionWarning(std::string_view word);
// Pixels of the frame colour that lie on no found frame: their count and the first in scan order.
// With `frame` 0 or more, the place is in that frame: "x, y of frame f".
std::string strayFramePixelsWarning(std::uint64_t count, std::int64_t x, std::int64_t y,
                                    std::int64_t frame = -1);
// Sprites packed multicolour only because an earlier one was, whose odd columns held pixels that
// the packing drops.
std::string multicolourLossWarning(std::uint64_t count, std::ptrdiff_t firstSprite);
// Where the illegal colour of the report stands.
std::string illegalColourPlace(std::uint8_t index, std::int64_t x, std::int64_t y,
                               std::ptrdiff_t sprite);
// A layer of an Aseprite file that draws with blend mode `mode`, drawn as normal.
std::string blendModeWarning(std::string_view layer, std::string_view mode);
// A picture file that ends inside its pixel rows, by `missing` bytes.
std::string cutPictureWarning(std::uint64_t missing);
// A chosen palette and another one of the table that both hold every colour inside the frames
// but number one of them otherwise, named as the table names them.
std::string paletteAmbiguityWarning(const PaletteAmbiguity& ambiguity, std::string_view chosenName);
// A sprite of a sheet on transparency whose opaque pixels are all of the background colour.
std::string onlyBackgroundWarning(std::ptrdiff_t sprite);
// A run of pens without a frame whose pixels of magenta entries would make frames.
inline constexpr std::string_view framesInMagentaHint =
    "mevrolxx: the picture has frames in magenta; -colours reads it as a sheet in C64 colours";
// The sprites of "-prg" or "-basic", first..last byte, in a part of memory (named as the memory
// map names it) where the VIC-II would not show them.
std::string spritesMeetAreaWarning(std::uint32_t first, std::uint32_t last, std::string_view area);
// The BASIC listing, up to its last byte on the C64, reaches what it pokes from the sprite
// address on; `fit` is the lowest address where it would not.
std::string basicListingPastSpritesWarning(std::uint32_t lastByte, std::uint32_t address,
                                           std::uint32_t fit);
// The BASIC listing needs more than BASIC's memory wherever the sprites are.
std::string basicListingTooLargeWarning(std::uint32_t bytes);

// A line printed once per sprite or per sprite row, put together in place: a verbose run prints
// hundreds of thousands of them, and a string for each would cost more than printing it.
struct ConsoleLine {
    char text[224];
    std::size_t length = 0;
    std::string_view view() const { return std::string_view(text, length); }
};

// " >> processing sprite: n at position x, y | offset: o", where o is the linear pixel position
// of the sprite's origin.
// With `frame` 0 or more (a sheet from an Aseprite file), the position is in that frame:
// " >> processing sprite: n at position x, y of frame f | offset: o".
ConsoleLine progressLine(std::ptrdiff_t n, SpriteOrigin origin, std::int64_t offset,
                         std::int64_t frame = -1);

// The progress line of the hires sprite of an overlay pair: " (hires, over sprite u)" after it,
// u the sprite under it.
ConsoleLine overlayProgressLine(std::ptrdiff_t n, SpriteOrigin origin, std::int64_t offset,
                                std::ptrdiff_t under, std::int64_t frame = -1);

// Row r of a sprite with "-v", put at `out`: its picture, " - " and its three bytes as the source
// file shows them (decimal "000,060,255", hex " $00, $3C, $FF"); row 0 also names the packing.
// Returns the line's end; it takes at most longestRowLine characters, without a line end. The
// run puts a sprite's row lines one after another and prints them together.
constexpr std::size_t longestRowLine = spriteWidth + 3 + 3 * 4 + 2 + 21;
char* putRowLine(char* out, const SpriteRecord& record, int r, bool hex, bool multicolour);

}  // namespace mevrolxx::console
