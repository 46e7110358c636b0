// The assembler source file: its header and one block of 21 commented data lines per sprite.
#pragma once

#include <cstddef>
#include <string_view>

namespace mevrolxx {

struct OutputFile;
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

// How the source file is written: the assembler syntax and the number base.
struct SourceFormat {
    bool acmeSyntax = false;
    bool hexNumbers = false;
};

// Writes the header comment line and the empty line after it.
void writeSourceHeader(OutputFile& source, const SourceFormat& format);

// Writes sprite n's label line (" - MULTICOLOR" when `multicolour`), 21 data lines, align line
// and empty line as one piece. Does nothing for no file.
void writeSourceBlock(OutputFile& source, const SourceFormat& format, std::ptrdiff_t n,
                      bool multicolour, const SpriteRecord& record);

}  // namespace mevrolxx
