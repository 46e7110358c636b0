// The output stage: destination checks, the assembler source file and the per-sprite loop.
#include "output/asm_writer.h"

#include <cstring>
#include <string>
#include <string_view>

#include "app/run_state.h"
#include "output/raw_writer.h"
#include "text/number_text.h"

namespace mevrolxx {

constexpr AsmDialect kickAssembler = {
    "    // ",
    "//  sprite: ",
    "    .byte ",
    "    // ",
    "    .byte 0  // align byte",
    "    .byte $00  // align byte",
};

constexpr AsmDialect acme = {
    "    ; ",
    ";   sprite: ",
    "    !byte ",
    "    ; ",
    "    !byte 0  ; align byte",
    "    !byte $00  ; align byte",
};

namespace {

constexpr std::string_view headerText = "Generated using mevrolxx.exe by -zorbin! / Orvask...";

// Room for any line of a block with its CR LF; each line is copied into the buffer as a whole
// block of this size, and only its own length counts.
constexpr std::size_t lineRoom = outputSlack;

// A data line of one dialect with its CR LF, the numbers and the picture still to be filled in.
struct DataLineTemplate {
    char text[lineRoom]{};
    std::size_t length = 0;
    std::size_t numberOffsets[3]{};
    std::size_t pictureOffset = 0;
};

constexpr char* putText(char* out, std::string_view text) {
    for (const char c : text) *out++ = c;
    return out;
}

constexpr DataLineTemplate makeDataLine(const AsmDialect& dialect) {
    DataLineTemplate line;
    char* end = putText(line.text, dialect.dataDirective);
    for (std::size_t b = 0; b < 3; ++b) {
        if (b > 0) end = putText(end, ", ");
        line.numberOffsets[b] = static_cast<std::size_t>(end - line.text);
        end = putText(end, "???");  // every byte text is three characters long
    }
    end = putText(end, dialect.dataCommentOpener);
    end = putText(end, " ");
    line.pictureOffset = static_cast<std::size_t>(end - line.text);
    end += spriteWidth;
    end = putText(end, "\r\n");
    line.length = static_cast<std::size_t>(end - line.text);
    return line;
}

constexpr DataLineTemplate kickAssemblerDataLine = makeDataLine(kickAssembler);
constexpr DataLineTemplate acmeDataLine = makeDataLine(acme);

// writeDataLines stores each of the first two byte texts with the comma that follows it.
constexpr bool commasFollowTheFirstTwoNumbers(const DataLineTemplate& line) {
    return line.text[line.numberOffsets[0] + 3] == ',' &&
           line.text[line.numberOffsets[1] + 3] == ',';
}
static_assert(commasFollowTheFirstTwoNumbers(kickAssemblerDataLine));
static_assert(commasFollowTheFirstTwoNumbers(acmeDataLine));

const AsmDialect& dialectOf(const RunSettings& settings) {
    return settings.acmeSyntax ? acme : kickAssembler;
}

void writeLabelLine(OutputFile& source, std::string_view opener, std::ptrdiff_t n,
                    bool multicolour) {
    char line[lineRoom];
    char* end = putText(line, opener);
    end = putDecimal(end, n);
    end = putText(end, multicolour ? " - MULTICOLOR\r\n" : " - HIRES\r\n");
    const std::size_t length = static_cast<std::size_t>(end - line);
    char* out = appendSpace(source, length);
    if (out != nullptr) std::memcpy(out, line, lineRoom);
}

void writeDataLines(OutputFile& source, const DataLineTemplate& line, const SpriteRecord& record,
                    bool hex) {
    for (std::size_t r = 0; r < spriteHeight; ++r) {
        char* out = appendSpace(source, line.length);
        if (out == nullptr) return;
        // Fixed sizes throughout, so that every copy is a few plain moves.
        std::memcpy(out, line.text, lineRoom);
        // Each byte text goes in with the comma behind it; the third one's comma is put back
        // to the template's character.
        for (std::size_t b = 0; b < 3; ++b) {
            std::memcpy(out + line.numberOffsets[b],
                        byteTextWithComma(record.bytes[3 * r + b], hex), 4);
        }
        out[line.numberOffsets[2] + 3] = line.text[line.numberOffsets[2] + 3];
        std::memcpy(out + line.pictureOffset, record.rowPictures[r].data(), spriteWidth);
    }
}

}  // namespace

void writeSpriteBlock(RunState& run, std::ptrdiff_t n, const SpriteRecord& record) {
    const RunSettings& settings = run.settings;
    const AsmDialect& dialect = dialectOf(settings);
    OutputFile& source = run.sourceOutput;
    writeLabelLine(source, dialect.labelOpener, n, run.multicolourMode);
    writeDataLines(source, settings.acmeSyntax ? acmeDataLine : kickAssemblerDataLine, record,
                   settings.hexNumbers);
    writeLine(source, settings.hexNumbers ? dialect.alignHex : dialect.alignDecimal);
    writeLine(source, "");
    if (settings.rawOutput) writeRawBlock(run.rawOutput, record.bytes.data());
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
    writeLine(run.sourceOutput,
              std::string(dialectOf(settings).headerOpener) + std::string(headerText));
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
