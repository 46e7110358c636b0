// The assembler source file: its header and one block of 21 commented data lines per sprite.
#include "output/asm_writer.h"

#include <cstring>
#include <string>
#include <string_view>

#include "output/output_file.h"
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

// ".exe" on every system: projects keep generated files under version control, byte for byte.
constexpr std::string_view headerText = "Generated using mevrolxx.exe by -zorbin! / Orvask...";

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

constexpr DialectLines kickAssemblerLines = makeDialectLines(kickAssembler);
constexpr DialectLines acmeLines = makeDialectLines(acme);

// putDataLines stores each of the first two byte texts with the comma that follows it.
constexpr bool commasFollowTheFirstTwoNumbers(const LineTemplate& line) {
    return line.text[line.numberOffsets[0] + 3] == ',' &&
           line.text[line.numberOffsets[1] + 3] == ',';
}
static_assert(commasFollowTheFirstTwoNumbers(kickAssemblerLines.data));
static_assert(commasFollowTheFirstTwoNumbers(acmeLines.data));

// The label line with its CR LF; the longest (a 20-character number) fits in lineRoom.
constexpr std::size_t longestLabelLine =
    12 + maxDecimalLength + std::string_view(" - MULTICOLOR\r\n").size();
static_assert(longestLabelLine <= lineRoom);

// A whole block takes one piece of the buffer, however its lines fall.
constexpr std::size_t longestBlock = longestLabelLine + spriteHeight * lineRoom + lineRoom;
static_assert(longestBlock <= outputBufferSize);

const AsmDialect& dialectOf(const SourceFormat& format) {
    return format.acmeSyntax ? acme : kickAssembler;
}

// The 21 data lines from `out` on. The layout is a compile-time constant, so every offset is.
template <const DialectLines& lines>
char* putDataLines(char* out, const SpriteRecord& record, bool hex) {
    constexpr const LineTemplate& line = lines.data;
    static_assert(lineRoom == 64 && line.length + 6 <= lineRoom);
    // The third number's table entry brings the space that follows it on the line.
    static_assert(line.text[line.numberOffsets[2] + 3] == ' ');
    static_assert(line.pictureOffset + spriteWidth + 2 == line.length);
    const char* withComma = hex ? byteTextsWithComma.hex : byteTextsWithComma.decimal;
    const char* withSpace = hex ? byteTextsWithSpace.hex : byteTextsWithSpace.decimal;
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

template <const DialectLines& lines>
void putBlock(OutputFile& source, std::string_view opener, std::ptrdiff_t n, bool multicolour,
              const SpriteRecord& record, bool hex) {
    char label[lineRoom];
    char* labelEnd = putText(label, opener);
    labelEnd = putDecimal(labelEnd, n);
    labelEnd = putText(labelEnd, multicolour ? " - MULTICOLOR\r\n" : " - HIRES\r\n");
    const auto labelLength = static_cast<std::size_t>(labelEnd - label);
    const LineTemplate& end = hex ? lines.endHex : lines.endDecimal;
    char* out = reserve(source, labelLength + spriteHeight * lines.data.length + end.length);
    if (out == nullptr) return;
    std::memcpy(out, label, lineRoom);
    out = putDataLines<lines>(out + labelLength, record, hex);
    std::memcpy(out, end.text, lineRoom);
}

}  // namespace

void writeSourceHeader(OutputFile& source, const SourceFormat& format) {
    writeLine(source, std::string(dialectOf(format).headerOpener) + std::string(headerText));
    writeLine(source, "");
}

void writeSourceBlock(OutputFile& source, const SourceFormat& format, std::ptrdiff_t n,
                      bool multicolour, const SpriteRecord& record) {
    const std::string_view opener = dialectOf(format).labelOpener;
    if (format.acmeSyntax) {
        putBlock<acmeLines>(source, opener, n, multicolour, record, format.hexNumbers);
    } else {
        putBlock<kickAssemblerLines>(source, opener, n, multicolour, record, format.hexNumbers);
    }
}

}  // namespace mevrolxx
