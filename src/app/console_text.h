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
extern const std::string_view helpLines[14];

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

// The message for a picture that could not be read; empty for ReadFailure::none. The BMP format
// messages keep their "Wromg".
std::string_view readFailureMessage(ReadFailure failure);

// The lines that report a colour index above 3 inside a frame, after the row lines.
extern const std::string_view illegalColourLines[5];

// " >> processing sprite: n at position x, y | offset: o", where o is the linear pixel position
// of the sprite's origin.
std::string progressLine(std::ptrdiff_t n, SpriteOrigin origin, std::int64_t offset);

// Row r of a sprite with "-v": its picture, " - " and its three bytes as the source file shows
// them (decimal "000,060,255", hex " $00, $3C, $FF"); row 0 also names the packing. Replaces the
// content of `line`, so that one buffer serves every row.
void buildRowLine(std::string& line, const SpriteRecord& record, int r, bool hex, bool multicolour);

}  // namespace mevrolxx::console
