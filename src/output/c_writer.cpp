// The C file: the sprites as one C99 array, written whole at the end of the run.
#include "output/c_writer.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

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

// Sprite n's lines inside the array: its comment line, its 21 rows and its 64th byte.
void writeSprite(OutputFile& file, std::size_t n, const KeptSprite& sprite,
                 const KeptPictures& pictures, bool hex) {
    writeLine(file, "    /* sprite " + std::to_string(n) +
                        (sprite.multicolour ? " - MULTICOLOR */" : " - HIRES */"));
    // Four spaces, three numbers of at most five characters with a space between them, the
    // picture in its comment.
    char line[4 + 3 * 6 + 5 + spriteWidth + 3];
    for (std::size_t r = 0; r < spriteHeight; ++r) {
        char* out = putText(line, "    ");
        for (std::size_t b = 0; b < 3; ++b) {
            if (b > 0) *out++ = ' ';
            out = putNumber(out, sprite.bytes[3 * r + b], hex);
        }
        out = putText(out, "  /* ");
        out = putText(out, std::string_view(pictures[r].data(), spriteWidth));
        out = putText(out, " */");
        writeLine(file, std::string_view(line, static_cast<std::size_t>(out - line)));
    }
    char* out = putText(line, "    ");
    out = putNumber(out, blockPadding, hex);
    out = putText(out, "  /* padding to 64 bytes */");
    writeLine(file, std::string_view(line, static_cast<std::size_t>(out - line)));
}

// `NAME_colours`, every sprite's SpritePad flag byte, and the constants: the count, the colours
// and each object's first sprite, columns and rows, each tag's first and last sprite and direction.
void writeColours(OutputFile& file, const OutputFormat& format, const std::vector<KeptSprite>& kept,
                  const std::vector<SheetObject>& objects,
                  const std::vector<SpriteAnimation>& animations) {
    const std::string& name = format.c.arrayName;
    const bool hex = format.c.hexNumbers;
    writeLine(file, "");
    writeLine(file,
              "const unsigned char " + name + "_colours[" + std::to_string(kept.size()) + "] = {");
    std::string line;
    for (std::size_t first = 0; first < kept.size(); first += coloursPerLine) {
        line = "    ";
        for (std::size_t k = first; k < kept.size() && k < first + coloursPerLine; ++k) {
            char number[5];
            char* end = putNumber(
                number, spritePadFlag(kept[k].multicolour, kept[k].ownColour, kept[k].overlaid),
                hex);
            if (k + 1 == kept.size()) --end;  // no comma after the last number
            if (k > first) line += ' ';
            line.append(number, static_cast<std::size_t>(end - number));
        }
        writeLine(file, line);
    }
    writeLine(file, "};");
    writeLine(file, "");
    writeLine(file, "enum {");
    writeLine(file, "    " + name + "_count = " + std::to_string(kept.size()) + ",");
    writeLine(file,
              "    " + name + "_background = " + std::to_string(format.colours.background) + ",");
    writeLine(file, "    " + name +
                        "_multicolour1 = " + std::to_string(format.colours.multicolour1) + ",");
    std::vector<std::string> constants;
    constants.push_back(name + "_multicolour2 = " + std::to_string(format.colours.multicolour2));
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const std::string objectName = name + "_object_" + std::to_string(k);
        constants.push_back(objectName + " = " + std::to_string(objects[k].firstSprite));
        constants.push_back(objectName + "_columns = " + std::to_string(objects[k].shape.columns));
        constants.push_back(objectName + "_rows = " + std::to_string(objects[k].shape.rows));
    }
    for (const SpriteAnimation& animation : animations) {
        const std::string tagName = name + "_" + animation.name;
        constants.push_back(tagName + "_first = " + std::to_string(animation.first));
        constants.push_back(tagName + "_last = " + std::to_string(animation.last));
        constants.push_back(tagName + "_direction = " + std::to_string(animation.direction));
    }
    // A comma after every constant but the last.
    for (std::size_t k = 0; k < constants.size(); ++k) {
        writeLine(file, "    " + constants[k] + (k + 1 < constants.size() ? "," : ""));
    }
    writeLine(file, "};");
}

// On every end: the sprites handed to the outputs, the colours only after a complete run.
OutputFailure cFinish(OutputFile& file, const OutputFormat& format, const RunOutcome& outcome) {
    if (outcome.kept == nullptr || outcome.pictures == nullptr || outcome.kept->empty()) {
        return writeResult(file);
    }
    const std::vector<KeptSprite>& kept = *outcome.kept;
    const std::string& name = format.c.arrayName;
    writeLine(file, "/* " + std::string(generatedHeaderText) + " */");
    writeLine(file, "");
    writeLine(file,
              "const unsigned char " + name + "[" + std::to_string(kept.size()) + " * 64] = {");
    for (std::size_t n = 0; n < kept.size(); ++n) {
        writeSprite(file, n, kept[n], (*outcome.pictures)[n], format.c.hexNumbers);
    }
    writeLine(file, "};");
    if (outcome.end == RunOutcome::End::complete) {
        static const std::vector<SheetObject> none;
        static const std::vector<SpriteAnimation> noAnimations;
        writeColours(file, format, kept, outcome.objects != nullptr ? *outcome.objects : none,
                     outcome.animations != nullptr && !format.source.labelName.empty()
                         ? *outcome.animations
                         : noAnimations);
    }
    return writeResult(file);
}

}  // namespace

const OutputWriter cWriter = {nullptr, nullptr, cFinish, Kept::spritesAndPictures};

}  // namespace mevrolxx
