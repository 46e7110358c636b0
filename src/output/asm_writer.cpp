// The output stage: destination checks, the assembler source file and the per-sprite loop.
#include "output/asm_writer.h"

#include <cstring>
#include <string>
#include <string_view>

#include "app/run_state.h"
#include "output/raw_writer.h"
#include "text/number_text.h"

namespace mevrolxx {

const AsmDialect kickAssembler = {
    "    // ",
    "//  sprite: ",
    "    .byte ",
    "    // ",
    "    .byte 0  // align byte",
    "    .byte $00  // align byte",
};

const AsmDialect acme = {
    "    ; ",
    ";   sprite: ",
    "    !byte ",
    "    ; ",
    "    !byte 0  ; align byte",
    "    !byte $00  ; align byte",
};

namespace {

constexpr const char* headerText = "Generated using mevrolxx.exe by -zorbin! / Orvask...";

const AsmDialect& dialectOf(const RunSettings& settings) {
    return settings.acmeSyntax ? acme : kickAssembler;
}

}  // namespace

namespace {

char* putText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

void writeSpriteBlock(RunState& run, std::ptrdiff_t n, const SpriteRecord& record) {
    const AsmDialect& dialect = dialectOf(run.settings);
    const bool hex = run.settings.hexNumbers;
    const bool raw = run.settings.rawOutput;
    OutputFile& source = run.sourceOutput;
    const std::string_view directive = dialect.dataDirective;
    const std::string_view commentOpener = dialect.dataCommentOpener;

    // Each line is built whole in this array and handed over with its CR LF.
    char line[128];
    char* end = putText(line, dialect.labelOpener);
    end = putDecimal(end, n);
    end = putText(end, run.multicolourMode ? " - MULTICOLOR" : " - HIRES");
    writeLine(source, std::string_view(line, static_cast<std::size_t>(end - line)));

    for (int r = 0; r < spriteHeight; ++r) {
        const std::uint8_t* bytes = record.bytes.data() + 3 * r;
        end = putText(line, directive);
        std::memcpy(end, byteTextCharacters(bytes[0], hex), 3);
        std::memcpy(end + 3, ", ", 2);
        std::memcpy(end + 5, byteTextCharacters(bytes[1], hex), 3);
        std::memcpy(end + 8, ", ", 2);
        std::memcpy(end + 10, byteTextCharacters(bytes[2], hex), 3);
        end = putText(end + 13, commentOpener);
        *end++ = ' ';
        end = putText(end, rowPicture(record, r));
        writeLine(source, std::string_view(line, static_cast<std::size_t>(end - line)));
        if (raw) {
            for (int b = 0; b < 3; ++b) writeRawByte(run.rawOutput, bytes[b]);
        }
    }
    writeLine(source, hex ? dialect.alignHex : dialect.alignDecimal);
    writeLine(source, "");
    if (raw) endRawBlock(run.rawOutput);
}

void writeOutputs(RunState& run) {
    const RunSettings& settings = run.settings;
    if (settings.destinationFileName.empty()) {
        failRun(run, "Error: No destination file for sourcecode output.");
    }
    createOutputFile(run.openOutputFiles, run.sourceOutput, settings.destinationFileName);
    if (settings.rawOutput) {
        if (settings.rawFileName.empty())
            failRun(run, "Error: No destination file for raw output.");
        createOutputFile(run.openOutputFiles, run.rawOutput, settings.rawFileName);
    }
    writeLine(run.sourceOutput, std::string(dialectOf(settings).headerOpener) + headerText);
    writeLine(run.sourceOutput, "");

    // The origins come straight from the scan, in scan order; the first was found by the
    // locating stage.
    SpriteOrigin origin = run.firstOrigin;
    std::ptrdiff_t n = 0;
    do {
        encodeSprite(run, n, origin.x, origin.y);
        writeSpriteBlock(run, n, run.record);
        ++n;
    } while (nextSpriteOrigin(run.pixels, run.frameScan, origin));

    closeOutputFile(run.openOutputFiles, run.sourceOutput);
    if (settings.rawOutput) closeOutputFile(run.openOutputFiles, run.rawOutput);
}

}  // namespace mevrolxx
