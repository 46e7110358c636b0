// The assembler source file: its header and one block of 21 commented data lines per sprite.
#include "output/asm_writer.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "output/named_constants.h"
#include "output/output_file.h"
#include "output/outputs.h"
#include "sprites/sprite_encoder.h"
#include "text/number_text.h"

namespace mevrolxx {

constexpr AsmDialect kickAssembler = {
    "    // ",
    "//  sprite: ",
    "    .byte ",
    "    // ",
    "    .byte 0  // align byte",
    "    .byte $00  // align byte",
    byteTextsWithComma.decimal,
    byteTextsWithSpace.decimal,
    "    .align $40",
    ".label ",
};

constexpr AsmDialect acme = {
    "    ; ",
    ";   sprite: ",
    "    !byte ",
    "    ; ",
    "    !byte 0  ; align byte",
    "    !byte $00  ; align byte",
    byteTextsWithComma.decimal,
    byteTextsWithSpace.decimal,
    "    !align 63, 0",
    "",
};

// 64tass, ca65, dasm and xa: ACME's lines with ".byte" and an align line of their own. 64tass
// and ca65 read "008" as 8.
constexpr AsmDialect tass64 = {
    "    ; ",
    ";   sprite: ",
    "    .byte ",
    "    ; ",
    "    .byte 0  ; align byte",
    "    .byte $00  ; align byte",
    byteTextsWithComma.decimal,
    byteTextsWithSpace.decimal,
    "    .align 64",
    "",
};

// ca65 reads exactly 64tass's lines.
constexpr AsmDialect ca65 = tass64;

// dasm reads a number with a leading zero as octal (and rejects "008"): its decimal numbers are
// right-aligned with spaces.
constexpr AsmDialect dasm = {
    "    ; ",
    ";   sprite: ",
    "    .byte ",
    "    ; ",
    "    .byte 0  ; align byte",
    "    .byte $00  ; align byte",
    spacedDecimalsWithComma.text,
    spacedDecimalsWithSpace.text,
    "    ALIGN 64",
    "",
};

// xa ends a statement at a colon even inside a comment: its sprite comment line has none.
constexpr AsmDialect xa = {
    "    ; ",
    ";   sprite ",
    "    .byte ",
    "    ; ",
    "    .byte 0  ; align byte",
    "    .byte $00  ; align byte",
    byteTextsWithComma.decimal,
    byteTextsWithSpace.decimal,
    "    .dsb (64 - (* & 63)) & 63, 0",
    "",
};

namespace {

// Every line of a block is copied into the buffer as a whole chunk of this size, of which only
// the line's own length counts: fixed-size copies are a few plain moves.
constexpr std::size_t lineRoom = outputSlack;

// A line of one dialect with its CR LF; in a data line the numbers and the picture are still to
// be filled in.
struct LineTemplate {
    char text[lineRoom]{};
    std::size_t length = 0;
    std::size_t numberOffsets[3]{};
    std::size_t pictureOffset = 0;
};

constexpr char* putText(char* out, std::string_view text) {
    for (const char c : text) *out++ = c;
    return out;
}

constexpr LineTemplate makeDataLine(const AsmDialect& dialect) {
    LineTemplate line;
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

// The align line and the empty line that close a block, as one piece.
constexpr LineTemplate makeBlockEnd(std::string_view alignLine) {
    LineTemplate line;
    char* end = putText(line.text, alignLine);
    end = putText(end, "\r\n\r\n");
    line.length = static_cast<std::size_t>(end - line.text);
    return line;
}

// The fixed lines of one dialect.
struct DialectLines {
    LineTemplate data;
    LineTemplate endDecimal;
    LineTemplate endHex;
};

constexpr DialectLines makeDialectLines(const AsmDialect& dialect) {
    return {makeDataLine(dialect), makeBlockEnd(dialect.alignDecimal),
            makeBlockEnd(dialect.alignHex)};
}

// Every dialect's entry, in the order of SourceDialect.
constexpr const AsmDialect* dialectTable[] = {&kickAssembler, &acme, &tass64, &ca65, &dasm, &xa};
constexpr std::size_t dialectCount = std::size(dialectTable);
static_assert(dialectCount == static_cast<std::size_t>(SourceDialect::xa) + 1);

constexpr std::array<DialectLines, dialectCount> makeEveryDialectsLines() {
    std::array<DialectLines, dialectCount> lines{};
    for (std::size_t d = 0; d < dialectCount; ++d) lines[d] = makeDialectLines(*dialectTable[d]);
    return lines;
}

constexpr std::array<DialectLines, dialectCount> dialectLines = makeEveryDialectsLines();

// putDataLines stores each of the first two byte texts with the comma that follows it.
constexpr bool commasFollowTheFirstTwoNumbers(const LineTemplate& line) {
    return line.text[line.numberOffsets[0] + 3] == ',' &&
           line.text[line.numberOffsets[1] + 3] == ',';
}

constexpr bool everyDataLineHasItsCommas() {
    for (const DialectLines& lines : dialectLines) {
        if (!commasFollowTheFirstTwoNumbers(lines.data)) return false;
    }
    return true;
}
static_assert(everyDataLineHasItsCommas());

// The label line with its CR LF; the longest (a 20-character number) fits in lineRoom.
constexpr std::size_t longestLabelOpener() {
    std::size_t longest = 0;
    for (const AsmDialect* dialect : dialectTable) {
        longest = dialect->labelOpener.size() > longest ? dialect->labelOpener.size() : longest;
    }
    return longest;
}
// An overlay pair's line names the other sprite: ", under sprite n" or ", over sprite n".
constexpr std::size_t longestLabelLine = longestLabelOpener() + maxDecimalLength +
                                         std::string_view(" - MULTICOLOR, under sprite ").size() +
                                         maxDecimalLength + 2;
constexpr std::size_t labelRoom = 2 * lineRoom;
static_assert(longestLabelLine <= labelRoom);

// A whole block takes one piece of the buffer, however its lines fall.
constexpr std::size_t longestBlock = longestLabelLine + spriteHeight * lineRoom + lineRoom;
static_assert(longestBlock <= outputBufferSize);

// A "NAME_n:" line up to this length goes into the block's piece; a longer one (a name of
// nearly the buffer's size) is written before it on its own.
constexpr std::size_t longestNameLineInPiece = outputBufferSize - longestBlock;

// The 21 data lines from `out` on, with the byte texts of one number form. The layout is a
// compile-time constant, so every offset is.
template <std::size_t d>
char* putDataLines(char* out, const SpriteRecord& record, const char* withComma,
                   const char* withSpace) {
    constexpr const LineTemplate& line = dialectLines[d].data;
    static_assert(lineRoom == 64 && line.length + 6 <= lineRoom);
    // The third number's table entry brings the space that follows it on the line.
    static_assert(line.text[line.numberOffsets[2] + 3] == ' ');
    static_assert(line.pictureOffset + spriteWidth + 2 == line.length);
    constexpr char lineEnd[8] = {'\r', '\n'};
    for (std::size_t r = 0; r < spriteHeight; ++r, out += line.length) {
        // The whole template first; the numbers, the picture and the line end then go over it.
        std::memcpy(out, line.text, lineRoom);
        const std::uint8_t* bytes = record.bytes.data() + 3 * r;
        std::memcpy(out + line.numberOffsets[0], withComma + 4 * std::size_t{bytes[0]}, 4);
        std::memcpy(out + line.numberOffsets[1], withComma + 4 * std::size_t{bytes[1]}, 4);
        std::memcpy(out + line.numberOffsets[2], withSpace + 4 * std::size_t{bytes[2]}, 4);
        std::memcpy(out + line.pictureOffset, record.rowPictures[r].data(), spriteWidth);
        std::memcpy(out + line.length - 2, lineEnd, sizeof lineEnd);
    }
    return out;
}

// `inPair`: the sprite is one of an overlay pair, whose label line names the other.
template <std::size_t d, bool inPair>
void putBlock(OutputFile& source, const SourceFormat& format, std::ptrdiff_t n, bool multicolour,
              const SpriteRecord& record, OverlayRole overlay) {
    constexpr const AsmDialect& dialect = *dialectTable[d];
    constexpr const DialectLines& lines = dialectLines[d];
    char number[maxDecimalLength];
    const auto numberLength = static_cast<std::size_t>(putDecimal(number, n) - number);
    char label[inPair ? labelRoom : lineRoom];
    char* labelEnd = putText(label, dialect.labelOpener);
    labelEnd = putText(labelEnd, std::string_view(number, numberLength));
    if constexpr (!inPair) {
        labelEnd = putText(labelEnd, multicolour ? " - MULTICOLOR\r\n" : " - HIRES\r\n");
    } else {
        const bool under = overlay == OverlayRole::under;
        labelEnd = putText(labelEnd, multicolour ? " - MULTICOLOR" : " - HIRES");
        labelEnd = putText(labelEnd, under ? ", under sprite " : ", over sprite ");
        labelEnd = putDecimal(labelEnd, under ? n + 1 : n - 1);
        labelEnd = putText(labelEnd, "\r\n");
    }
    const auto labelLength = static_cast<std::size_t>(labelEnd - label);
    const bool hex = format.hexNumbers;
    const LineTemplate& end = hex ? lines.endHex : lines.endDecimal;
    const std::size_t rest = spriteHeight * lines.data.length + end.length;
    const std::string_view name = format.labelName;
    // "NAME_n:" with its CR LF, or nothing.
    const std::size_t nameLineLength = name.empty() ? 0 : name.size() + numberLength + 4;
    char* out = nullptr;
    if (nameLineLength <= longestNameLineInPiece) {
        out = reserve(source, labelLength + nameLineLength + rest);
        if (out == nullptr) return;
        // A whole line's room at once, which every label line but an overlay pair's fits in.
        std::memcpy(out, label, inPair ? labelLength : lineRoom);
        out += labelLength;
        if (nameLineLength > 0) {
            std::memcpy(out, name.data(), name.size());
            out += name.size();
            *out++ = '_';
            out = putText(out, std::string_view(number, numberLength));
            out = putText(out, ":\r\n");
        }
    } else {
        writeLine(source, std::string_view(label, labelLength - 2));
        writeLine(source, std::string(name) + "_" + std::string(number, numberLength) + ":");
        out = reserve(source, rest);
        if (out == nullptr) return;
    }
    const char* withComma = hex ? byteTextsWithComma.hex : dialect.decimalsWithComma;
    const char* withSpace = hex ? byteTextsWithSpace.hex : dialect.decimalsWithSpace;
    out = putDataLines<d>(out, record, withComma, withSpace);
    std::memcpy(out, end.text, lineRoom);
}

using BlockPutter = void (*)(OutputFile&, const SourceFormat&, std::ptrdiff_t, bool,
                             const SpriteRecord&, OverlayRole);

template <std::size_t... d>
constexpr std::array<BlockPutter, dialectCount> makeBlockPutters(std::index_sequence<d...>) {
    return {&putBlock<d, false>...};
}

template <std::size_t... d>
constexpr std::array<BlockPutter, dialectCount> makePairBlockPutters(std::index_sequence<d...>) {
    return {&putBlock<d, true>...};
}

// Each dialect's block writer, with its lines fixed at compile time.
constexpr std::array<BlockPutter, dialectCount> blockPutters =
    makeBlockPutters(std::make_index_sequence<dialectCount>());
constexpr std::array<BlockPutter, dialectCount> pairBlockPutters =
    makePairBlockPutters(std::make_index_sequence<dialectCount>());

constexpr std::size_t entryOf(SourceDialect dialect) {
    return static_cast<std::size_t>(dialect);
}

// Up to this many numbers on a data line of the trailer's table.
constexpr std::size_t tableNumbersPerLine = 16;

}  // namespace

const AsmDialect& asmDialect(SourceDialect dialect) {
    return *dialectTable[entryOf(dialect)];
}

void writeSourceHeader(OutputFile& source, const SourceFormat& format) {
    const AsmDialect& dialect = asmDialect(format.dialect);
    writeLine(source, std::string(dialect.headerOpener) + std::string(generatedHeaderText));
    writeLine(source, "");
    if (format.labelName.empty()) return;
    writeLine(source, dialect.alignStart);
    writeLine(source, "");
}

void writeSourceBlock(OutputFile& source, const SourceFormat& format, std::ptrdiff_t n,
                      bool multicolour, const SpriteRecord& record, OverlayRole overlay) {
    const auto& putters = overlay == OverlayRole::none ? blockPutters : pairBlockPutters;
    putters[entryOf(format.dialect)](source, format, n, multicolour, record, overlay);
}

namespace {

// "NAME_WHAT = VALUE" after the dialect's opener, as one line.
void writeConstant(OutputFile& source, const AsmDialect& dialect, const std::string& name,
                   std::string_view what, std::uint64_t value) {
    writeBytes(source, dialect.constantOpener.data(), dialect.constantOpener.size());
    writeBytes(source, name.data(), name.size());
    char line[64];
    char* out = putText(line, what);
    out = putText(out, " = ");
    out = std::to_chars(out, line + sizeof line, value).ptr;
    writeLine(source, std::string_view(line, static_cast<std::size_t>(out - line)));
}

// The colour table of `count` sprites, sprite k's flag byte given by colourAt(k), and the
// constants (the count, the colours, each object's first sprite, columns and rows, each tag's
// first and last sprite and direction): each line put together in place, so that nothing is
// allocated.
template <class ColourAt>
void writeTrailer(OutputFile& source, const SourceFormat& format, std::size_t count,
                  ColourAt colourAt, const SpritePadColours& colours,
                  const std::vector<SheetObject>& objects,
                  const std::vector<SpriteAnimation>& animations) {
    const std::string& name = format.labelName;
    if (name.empty()) return;
    const AsmDialect& dialect = asmDialect(format.dialect);
    const char* texts = format.hexNumbers ? byteTextsWithComma.hex : dialect.decimalsWithComma;
    writeBytes(source, name.data(), name.size());
    writeLine(source, "_colours:");
    // The directive and 16 numbers of at most 3 characters, each but the first after ", ".
    char line[32 + tableNumbersPerLine * 5];
    for (std::size_t first = 0; first < count; first += tableNumbersPerLine) {
        char* out = putText(line, dialect.dataDirective);
        for (std::size_t k = first; k < count && k < first + tableNumbersPerLine; ++k) {
            if (k > first) out = putText(out, ", ");
            out = putText(out, std::string_view(texts + 4 * std::size_t{colourAt(k)}, 3));
        }
        writeLine(source, std::string_view(line, static_cast<std::size_t>(out - line)));
    }
    writeLine(source, "");
    forEachNamedConstant(count, colours, objects, animations,
                         [&](std::string_view what, std::uint64_t value) {
                             writeConstant(source, dialect, name, what, value);
                         });
    writeLine(source, "");
}

}  // namespace

void writeSourceTrailer(OutputFile& source, const SourceFormat& format,
                        const SourceTrailer& trailer) {
    const std::vector<std::uint8_t>& colours = trailer.spriteColours;
    writeTrailer(
        source, format, colours.size(), [&](std::size_t k) { return colours[k]; }, trailer.colours,
        trailer.objects, trailer.animations);
}

namespace {

OutputFailure sourceHeader(OutputFile& file, const OutputFormat& format) {
    writeSourceHeader(file, format.source);
    return writeResult(file);
}

OutputFailure sourceBlock(OutputFile& file, const OutputFormat& format, const SpriteBlock& sprite) {
    writeSourceBlock(file, format.source, sprite.number, sprite.multicolour, *sprite.record,
                     sprite.overlay);
    return writeResult(file);
}

// With a label name, after the last block of a complete run: the colour table and constants.
OutputFailure sourceFinish(OutputFile& file, const OutputFormat& format,
                           const RunOutcome& outcome) {
    if (outcome.end != RunOutcome::End::complete || outcome.kept == nullptr) {
        return writeResult(file);
    }
    const KeptSprites& kept = *outcome.kept;
    static const std::vector<SheetObject> none;
    static const std::vector<SpriteAnimation> noAnimations;
    writeTrailer(
        file, format.source, kept.size(),
        [&](std::size_t k) {
            return spritePadFlag(kept[k].multicolour, kept[k].ownColour, kept[k].overlaid);
        },
        format.colours, outcome.objects != nullptr ? *outcome.objects : none,
        outcome.animations != nullptr ? *outcome.animations : noAnimations);
    return writeResult(file);
}

}  // namespace

const OutputWriter sourceWriter = {sourceHeader, sourceBlock, nullptr};
const OutputWriter labelledSourceWriter = {sourceHeader, sourceBlock, sourceFinish, Kept::sprites};

}  // namespace mevrolxx
