// The assembler source file: its header and one block of 21 commented data lines per sprite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/spritepad_writer.h"
#include "sprites/object_frame.h"
#include "sprites/sprite_colours.h"

namespace mevrolxx {

struct OutputFile;
struct OutputWriter;
struct SpriteRecord;

// What the comment line that opens every text output says. ".exe" on every system: projects keep
// generated files under version control, byte for byte.
inline constexpr std::string_view generatedHeaderText =
    "Generated using mevrolxx.exe by -zorbin! / Orvask...";

// The assemblers the source file is written for, in the order of their table's entries.
enum class SourceDialect : std::uint8_t { kickAssembler, acme, tass64, ca65, dasm, xa };

// The literals of one assembler syntax.
struct AsmDialect {
    std::string_view headerOpener;
    std::string_view labelOpener;  // the sprite comment line up to the sprite's number
    std::string_view dataDirective;
    std::string_view dataCommentOpener;
    std::string_view alignDecimal;
    std::string_view alignHex;
    // The decimal byte texts of the data lines, four characters per value: each followed by a
    // comma, and each followed by a space (the last number of a line).
    const char* decimalsWithComma = nullptr;
    const char* decimalsWithSpace = nullptr;
    // With a label name: the line after the header that puts the first block on a multiple of
    // 64, and what opens each constant line of the trailer.
    std::string_view alignStart;
    std::string_view constantOpener;
};

extern const AsmDialect kickAssembler;
extern const AsmDialect acme;
extern const AsmDialect tass64;
extern const AsmDialect ca65;
extern const AsmDialect dasm;
extern const AsmDialect xa;

// The table entry of `dialect`.
const AsmDialect& asmDialect(SourceDialect dialect);

// How the source file is written: the assembler syntax, the number base, and the label name
// ("-l"; empty for none).
struct SourceFormat {
    SourceDialect dialect = SourceDialect::kickAssembler;
    bool hexNumbers = false;
    std::string labelName;
};

// Writes the header comment line and the empty line after it; with a label name also the line
// that aligns the first block and another empty line.
void writeSourceHeader(OutputFile& source, const SourceFormat& format);

// Writes sprite n's label line (" - MULTICOLOR" when `multicolour`; in an overlay pair then
// ", under sprite n+1" or ", over sprite n-1"), with a label name the line "NAME_n:", then 21
// data lines, align line and empty line as one piece. Does nothing for no file.
void writeSourceBlock(OutputFile& source, const SourceFormat& format, std::ptrdiff_t n,
                      bool multicolour, const SpriteRecord& record,
                      OverlayRole overlay = OverlayRole::none);

// What closes a labelled source after its last block.
struct SourceTrailer {
    // Every sprite's SpritePad flag byte: its own C64 colour, plus 128 when packed multicolour,
    // plus 16 when the next sprite lies over it.
    std::vector<std::uint8_t> spriteColours;
    // The background and the two multicolours; the sprites' own colours are in spriteColours.
    SpritePadColours colours;
    // The sheet's objects in the order met.
    std::vector<SheetObject> objects;
    // An Aseprite file's tags: NAME_TAG_first, NAME_TAG_last and NAME_TAG_direction each.
    std::vector<SpriteAnimation> animations;
};

// With a label name: "NAME_colours:", the sprite colours as data lines of up to 16 numbers, an
// empty line, the constants NAME_count, NAME_background, NAME_multicolour1 and
// NAME_multicolour2, for each object K NAME_object_K (its first sprite), NAME_object_K_columns
// and NAME_object_K_rows, and an empty line. Does nothing without a label name or for no file.
void writeSourceTrailer(OutputFile& source, const SourceFormat& format,
                        const SourceTrailer& trailer);

// The source file's writers ("-d"): the header, then each sprite's block as it comes. The one
// with a label name ("-l") keeps every sprite for the colour table that closes it.
extern const OutputWriter sourceWriter;
extern const OutputWriter labelledSourceWriter;

}  // namespace mevrolxx
