// A palette file given for a sheet in colours: its first 16 colours are C64 colours 0 to 15, in
// one of the forms paint programs and emulators write.
//
// Design: the run reads the file once, before the sheet; a failure is one of two kinds, each
// with its own message, and nothing here prints.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "c64/c64_palettes.h"

namespace mevrolxx {

// The forms a palette file comes in. Every form takes LF or CR LF line ends; spaces and tabs
// around the fields do not matter.
enum class PaletteFileKind {
    gimp,       // "GIMP Palette", then "Name:"/"Columns:" lines, and lines "R G B [name]" in
                // decimal; "#" comments and blank lines anywhere
    vice,       // lines "RR GG BB [dither]" in hex, one or two digits a field; "#" comments and
                // blank lines anywhere
    plainText,  // lines "RRGGBB" or "#RRGGBB"; blank lines
};

// Which form `bytes` are in: GIMP's when the first line is "GIMP Palette", whatever the file's
// name; else VICE's when `name` ends in ".vpl" (any case); else plain text. Told by the header
// and the name, as "#RRGGBB" is a colour in plain text but a comment in VICE's form.
PaletteFileKind paletteFileKind(std::string_view name, std::string_view bytes);

// The C64 colours of a palette file's bytes (a UTF-8 byte order mark at the start is skipped):
// its first 16 colours, by number; later ones must be well formed but are not used. False when
// a line is not of the form, or when it holds fewer than 16 colours; `colours` is then
// incomplete.
bool parsePaletteFile(PaletteFileKind kind, std::string_view bytes,
                      std::array<Rgb, 16>& colours);

// The most bytes a palette file may hold: a GIMP palette of 256 named colours needs about 8 KiB.
constexpr std::size_t paletteFileLimit = 64 * 1024;

// Why a palette file could not be used; `none` when it was.
enum class PaletteFileFailure {
    none,
    unreadable,   // it cannot be opened for reading
    notAPalette,  // parsePaletteFile refuses its bytes, or it holds more than paletteFileLimit
};

// Reads the palette file `name` through the platform and parses it (its form from
// paletteFileKind). Returns the first failure; `colours` is complete only without one. A lack
// of memory throws std::bad_alloc, the file closed on the way out.
PaletteFileFailure readPaletteFile(const std::string& name, std::array<Rgb, 16>& colours);

}  // namespace mevrolxx
