// Every text the tool writes on the console, in one place: the banner, the help, each message,
// the progress line, the row line and the illegal-colour report.
//
// Several texts look wrong and stay exactly as they are on purpose: users' build scripts and
// stored logs match them byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bitmap/bitmap.h"
#include "sprites/frame_locator.h"
#include "sprites/sprite_encoder.h"

namespace mevrolxx::console {

// The banner line: the tool's name, the version of the build and the credits.
std::string bannerLine();

// The help text, a line each. "mevrolxx.exe" stands in it on every system, as it always has.
inline constexpr std::string_view helpLines[] = {
    "> Usage: mevrolxx.exe -s <sourcefile> -d <destination file> <parameter list>",
    "",
    "  -? -h -help This helptext.",
    "  -s <sourcefile> uncompressed 256color bitmap file.",
    "  -d <output file for sourcecode> ",
    "  -b <binary output file> ",
    "  -f <binary output filename for SpritePad",
    "  -v some info output.",
    "  -p Waits for <RETURN> key after execution.",
    "  -hex using hex values instead of decimal values in output sourcecode file.",
    "  -acme Uses ACME output format instead of Kickassembler.",
    "        ( !byte $00...)",
    "",
    "",
};

inline constexpr std::string_view pausePrompt = "Press RETURN to continue....";

// The error ends of the run before the sprites, in the order the run meets them.
inline constexpr std::string_view noSourceName = "Error: No source filename found.";
// Without a space after the full stop, as it has always read.
inline constexpr std::string_view wrongSourceFormat =
    "Error: Wrong file format.Only *.bmp ,256colors, uncompressed files are allowed.";
inline constexpr std::string_view noSpriteData = "Error: No spritedata found in source file.";
// "-preview" for a sheet whose preview, twice its width and height, would exceed 2^31 - 1 pixels.
inline constexpr std::string_view sheetTooLargeForPreview = "Error: Sheet too large for a preview.";
inline constexpr std::string_view noSourceDestination =
    "Error: No destination file for sourcecode output.";
inline constexpr std::string_view noRawDestination = "Error: No destination file for raw output.";
inline constexpr std::string_view noSpritePadDestination =
    "Error: No destination file for SpritePad output.";
inline constexpr std::string_view noPreviewDestination =
    "Error: No destination file for the preview.";

// The output stage's own ends, each naming the output as the command line gave it.
std::string outputIsPicture(std::string_view name);
std::string outputsShareAFile(std::string_view name);
std::string cannotCreateOutput(std::string_view name);
std::string cannotWriteOutput(std::string_view name);

// The end of a run with "-f" and "-spd2" at the 257th frame, before its progress line.
inline constexpr std::string_view tooManySpritePad2Sprites =
    "Error: A SpritePad 2 file holds at most 256 sprites.";

// The end for a label name ("-l") that is not one, right after the source name's checks.
std::string badLabelName(std::string_view name);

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

// A line printed once per sprite or per sprite row, put together in place: a verbose run prints
// hundreds of thousands of them, and a string for each would cost more than printing it.
struct ConsoleLine {
    char text[160];
    std::size_t length = 0;
    std::string_view view() const { return std::string_view(text, length); }
};

// " >> processing sprite: n at position x, y | offset: o", where o is the linear pixel position
// of the sprite's origin.
ConsoleLine progressLine(std::ptrdiff_t n, SpriteOrigin origin, std::int64_t offset);

// Row r of a sprite with "-v", put at `out`: its picture, " - " and its three bytes as the source
// file shows them (decimal "000,060,255", hex " $00, $3C, $FF"); row 0 also names the packing.
// Returns the line's end; it takes at most longestRowLine characters, without a line end. The
// run puts a sprite's row lines one after another and prints them together.
constexpr std::size_t longestRowLine = spriteWidth + 3 + 3 * 4 + 2 + 21;
char* putRowLine(char* out, const SpriteRecord& record, int r, bool hex, bool multicolour);

}  // namespace mevrolxx::console
