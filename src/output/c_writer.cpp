// The C file: the sprites as one C99 array, written as they come.
#include "output/c_writer.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "output/c_header_writer.h"
#include "output/named_constants.h"
#include "output/raw_writer.h"
#include "text/number_text.h"

namespace mevrolxx {

namespace {

// Up to this many numbers on a line of the colour table, as in the labelled source.
constexpr std::size_t coloursPerLine = 16;

char* putText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Byte v as the file writes it, followed by a comma: "  8," in decimal, right-aligned with
// spaces (C reads a leading zero as the start of an octal number), or "0x08," with "-hex".
char* putNumber(char* out, std::uint8_t v, bool hex) {
    if (!hex) return putText(out, std::string_view(spacedDecimalsWithComma.text + 4 * v, 4));
    constexpr char digits[] = "0123456789ABCDEF";
    *out++ = '0';
    *out++ = 'x';
    *out++ = digits[v >> 4];
    *out++ = digits[v & 15];
    *out++ = ',';
    return out;
}

// Writes `line` (at most lineRoom bytes put together) and CR LF.
constexpr std::size_t lineRoom = 128;
void writePut(OutputFile& file, const char* line, const char* end) {
    writeLine(file, std::string_view(line, static_cast<std::size_t>(end - line)));
}

// The header comment, an empty line, the C header's include with "-ch" and the array's opening
// with the run's count.
void writeArrayStart(OutputFile& file, const OutputFormat& format) {
    writeBytes(file, "/* ", 3);
    writeBytes(file, generatedHeaderText.data(), generatedHeaderText.size());
    writeLine(file, " */");
    writeLine(file, "");
    if (const std::string& header = format.c.headerInclude; !header.empty()) {
        writeBytes(file, "#include \"", 10);
        writeBytes(file, header.data(), header.size());
        writeLine(file, "\"");
        writeLine(file, "");
    }
    const std::string& name = format.c.arrayName;
    writeBytes(file, "const unsigned char ", 20);
    writeBytes(file, name.data(), name.size());
    char count[lineRoom];
    char* out = putText(count, "[");
    out = putDecimal(out, format.spriteCount);
    out = putText(out, " * 64] = {");
    writePut(file, count, out);
}

// Sprite n's lines inside the array: its comment line, its 21 rows and its 64th byte. The first
// sprite brings the file's start.
OutputFailure cBlock(OutputFile& file, const OutputFormat& format, const SpriteBlock& sprite) {
    if (sprite.number == 0) writeArrayStart(file, format);
    const bool hex = format.c.hexNumbers;
    char line[lineRoom];
    char* out = putText(line, "    /* sprite ");
    out = putDecimal(out, sprite.number);
    out = putText(out, sprite.multicolour ? " - MULTICOLOR */" : " - HIRES */");
    writePut(file, line, out);
    // Four spaces, three numbers of at most five characters with a space between them, the
    // picture in its comment.
    const SpriteRecord& record = *sprite.record;
    for (std::size_t r = 0; r < spriteHeight; ++r) {
        out = putText(line, "    ");
        for (std::size_t b = 0; b < 3; ++b) {
            if (b > 0) *out++ = ' ';
            out = putNumber(out, record.bytes[3 * r + b], hex);
        }
        out = putText(out, "  /* ");
        out = putText(out, std::string_view(record.rowPictures[r].data(), spriteWidth));
        out = putText(out, " */");
        writePut(file, line, out);
    }
    out = putText(line, "    ");
    out = putNumber(out, blockPadding, hex);
    out = putText(out, "  /* padding to 64 bytes */");
    writePut(file, line, out);
    return writeResult(file);
}

// "    NAME_WHAT = VALUE", without a line end.
void writeConstant(OutputFile& file, const std::string& name, std::string_view what,
                   std::uint64_t value) {
    writeBytes(file, "    ", 4);
    writeBytes(file, name.data(), name.size());
    char line[lineRoom];
    char* out = putText(line, what);
    out = putText(out, " = ");
    out = putDecimal(out, static_cast<std::int64_t>(value));
    writeBytes(file, line, static_cast<std::size_t>(out - line));
}

// `NAME_colours`, every sprite's SpritePad flag byte, and the constants: the count, the colours
// and each object's first sprite, columns and rows, each tag's first and last sprite and direction.
void writeColours(OutputFile& file, const OutputFormat& format, const KeptSprites& kept,
                  const std::vector<SheetObject>& objects,
                  const std::vector<SpriteAnimation>& animations) {
    const std::string& name = format.c.arrayName;
    const bool hex = format.c.hexNumbers;
    writeLine(file, "");
    writeBytes(file, "const unsigned char ", 20);
    writeBytes(file, name.data(), name.size());
    char line[lineRoom];
    char* out = putText(line, "_colours[");
    out = putDecimal(out, static_cast<std::int64_t>(kept.size()));
    out = putText(out, "] = {");
    writePut(file, line, out);
    for (std::size_t first = 0; first < kept.size(); first += coloursPerLine) {
        out = putText(line, "    ");
        for (std::size_t k = first; k < kept.size() && k < first + coloursPerLine; ++k) {
            if (k > first) *out++ = ' ';
            out = putNumber(
                out, spritePadFlag(kept[k].multicolour, kept[k].ownColour, kept[k].overlaid), hex);
            if (k + 1 == kept.size()) --out;  // no comma after the last number
        }
        writePut(file, line, out);
    }
    writeLine(file, "};");
    // With a header the constants are its own: C takes each enumerator once.
    if (!format.c.headerInclude.empty()) return;
    writeLine(file, "");
    writeLine(file, "enum {");
    // A comma after every constant but the last: each line's end is written with the next.
    bool first = true;
    forEachNamedConstant(kept.size(), format.colours, objects, animations,
                         [&](std::string_view what, std::uint64_t value) {
                             if (!first) writeBytes(file, ",\r\n", 3);
                             first = false;
                             writeConstant(file, name, what, value);
                         });
    writeLine(file, "");
    writeLine(file, "};");
}

// On every end after a sprite: the end of the array; the colours only after a complete run.
OutputFailure cFinish(OutputFile& file, const OutputFormat& format, const RunOutcome& outcome) {
    if (outcome.kept == nullptr || outcome.kept->empty()) return writeResult(file);
    writeLine(file, "};");
    if (outcome.end == RunOutcome::End::complete) {
        static const std::vector<SheetObject> none;
        static const std::vector<SpriteAnimation> noAnimations;
        writeColours(
            file, format, *outcome.kept, outcome.objects != nullptr ? *outcome.objects : none,
            outcome.animations != nullptr && !format.source.labelName.empty() ? *outcome.animations
                                                                              : noAnimations);
    }
    return writeResult(file);
}

}  // namespace

const OutputWriter cWriter = {nullptr, cBlock, cFinish, Kept::sprites, false, true};

}  // namespace mevrolxx
