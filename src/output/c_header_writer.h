// The C header ("-ch NAME"): the declarations of what the C file defines, so that several
// sources can share one C file.
//
// The header: the header comment line and an empty line; an include guard made from the header
// file's name; `extern const unsigned char NAME[N * 64];`, and after a complete run also
// `extern const unsigned char NAME_colours[N];` and the enum of the named constants as the C file
// writes them (the C file then leaves its own enum out and includes the header). Written whole at
// the end, when the count is known.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "output/outputs.h"

namespace mevrolxx {

// The include guard for a header written to `fileName`: its last path part in capitals, every
// character but letters and digits an underscore, with "H_" in front when it would not start
// with a letter ("out/sprites.h" gives SPRITES_H, "2.h" H_2_H).
std::string cIncludeGuard(std::string_view fileName);

// What the header declares.
struct CHeaderContents {
    std::string fileName;  // as the command line names it, for the guard
    std::string name;      // the array's name ("-l" or the default)
    std::size_t sprites = 0;
    SpritePadColours colours;
    bool complete = true;  // the run was complete: the C file has its colour table and enum
    std::vector<SheetObject> objects;         // the sheet's objects in the order met
    std::vector<SpriteAnimation> animations;  // an Aseprite file's tags, with a label name
};

// The enum of the constants, as the C file writes it after a complete run (from "enum {" to
// "};"): one home for its text, for the C file and the header alike.
std::vector<std::string> cConstantsEnum(std::string_view name, std::size_t sprites,
                                        const SpritePadColours& colours,
                                        const std::vector<SheetObject>& objects = {},
                                        const std::vector<SpriteAnimation>& animations = {});

// The header's lines, without their line ends; never fails.
std::vector<std::string> cHeaderLines(const CHeaderContents& contents);

// The name by which the C file written to `cFileName` includes the header written to
// `headerFileName`: the header's last path part when both lie in the same folder as named (the
// compiler looks beside the including file first), else the header's name as given.
std::string cIncludeName(std::string_view cFileName, std::string_view headerFileName);

// The header's writer: its finish writes the whole header, or nothing when no sprite was handed to
// the outputs.
extern const OutputWriter cHeaderWriter;

}  // namespace mevrolxx
