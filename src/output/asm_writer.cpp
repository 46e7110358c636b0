// The output stage: destination checks, the assembler source file and the per-sprite loop.
#include "output/asm_writer.h"

#include <string>

#include "app/run_state.h"
#include "output/raw_writer.h"
#include "text/number_text.h"

namespace mevrolxx {

const AsmDialect kickAssembler = {
    "    // ", "//  sprite: ", "    .byte ", "    // ",
    "    .byte 0  // align byte", "    .byte $00  // align byte",
};

const AsmDialect acme = {
    "    ; ", ";   sprite: ", "    !byte ", "    ; ",
    "    !byte 0  ; align byte", "    !byte $00  ; align byte",
};

namespace {

constexpr const char* headerText = "Generated using mevrolxx.exe by -zorbin! / Orvask...";

const AsmDialect& dialectOf(const RunSettings& settings) {
    return settings.acmeSyntax ? acme : kickAssembler;
}

}  // namespace

void writeSpriteBlock(RunState& run, std::ptrdiff_t n, const SpriteRecord& record) {
    const AsmDialect& dialect = dialectOf(run.settings);
    const bool hex = run.settings.hexNumbers;
    const bool raw = run.settings.rawOutput;
    OutputFile& source = run.sourceOutput;

    std::string line = dialect.labelOpener;
    line += decimalText(n);
    line += run.multicolourMode ? " - MULTICOLOR" : " - HIRES";
    writeLine(source, line);

    for (int k = 0; k < spriteDataBytes; ++k) {
        const std::uint8_t value = record.bytes[static_cast<std::size_t>(k)];
        switch (k % 3) {
            case 0:
                line = dialect.dataDirective;
                line += byteText(value, hex);
                break;
            case 1:
                line += ", ";
                line += byteText(value, hex);
                break;
            default:
                line += ", ";
                line += byteText(value, hex);
                line += dialect.dataCommentOpener;
                line += ' ';
                line += rowPicture(record, (k - 2) / 3);
                writeLine(source, line);
                break;
        }
        if (raw) writeRawByte(run.rawOutput, value);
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
        if (settings.rawFileName.empty()) failRun(run, "Error: No destination file for raw output.");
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
