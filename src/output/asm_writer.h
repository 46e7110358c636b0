// The output stage: destination checks, the assembler source file and the per-sprite loop.
#pragma once

#include <cstddef>
#include <string_view>

namespace mevrolxx {

struct RunState;
struct SpriteRecord;

// The literals of one assembler syntax.
struct AsmDialect {
    std::string_view headerOpener;
    std::string_view labelOpener;
    std::string_view dataDirective;
    std::string_view dataCommentOpener;
    std::string_view alignDecimal;
    std::string_view alignHex;
};

extern const AsmDialect kickAssembler;
extern const AsmDialect acme;

// Checks the destination names, creates the files, writes the header and then, sprite after
// sprite, encodes each one and writes its block; closes both files. Ends the run itself on a
// missing destination name or an illegal colour.
void writeOutputs(RunState& run);

// Writes sprite n's label line, 21 data lines, align line and empty line to the source file,
// and its 63 bytes and a zero to the raw file when there is one.
void writeSpriteBlock(RunState& run, std::ptrdiff_t n, const SpriteRecord& record);

}  // namespace mevrolxx
