// One fuzz input as one whole run of the tool in memory, and the properties every run must keep.
#include "fuzz_case.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "app/console_text.h"
#include "app/run.h"
#include "picture/bmp_reader.h"
#include "picture/pixel_buffer.h"
#include "picture/png_reader.h"
#include "platform/platform.h"

namespace mevrolxx::fuzzing {

namespace {

const std::string bmpName = "sheet.bmp";
const std::string pngName = "sheet.png";
const std::string sourceName = "out.asm";
const std::string rawName = "out.bin";
const std::string spritePadName = "out.spd";
const std::string previewName = "out.png";
const std::string cName = "out.c";
const std::string prgName = "out.prg";
const std::string basicName = "out.bas";
// Sheets up to this many pixels get "-preview" when the option bits ask for it; so do those
// whose preview is too large, which end before any output. Up to 2^20, drawing the previews and
// reading them back took three quarters of the fuzzer's time: 2^13 gave 4,636 inputs a second
// where 2^16 gave 3,365 (two-minute runs of fuzz/run-fuzzer.sh).
constexpr std::int64_t largestPreviewedSheet = std::int64_t{1} << 13;
const std::string pausePrompt(console::pausePrompt);

// The single-line ends of the reading and locating stages: every reading failure but the missing
// file (the harness always provides the picture), and no frame.
std::vector<std::string> stageErrors() {
    std::vector<std::string> errors = {std::string(console::noSpriteData)};
    for (int k = static_cast<int>(ReadFailure::bmpHeader);
         k <= static_cast<int>(ReadFailure::tooManyColours); ++k) {
        errors.emplace_back(console::readFailureMessage(static_cast<ReadFailure>(k)));
    }
    return errors;
}

// The lines of the illegal-colour report. Made on first use: the report's texts belong to another
// file, whose objects a static object here could be made before.
const std::vector<std::string>& illegalColourReport() {
    static const std::vector<std::string> lines(std::begin(console::illegalColourLines),
                                                std::end(console::illegalColourLines));
    return lines;
}

// The addresses of "-at" by code 1 to 7, typed here on their own: the value, or -1 for one the
// tool must refuse.
struct AddressChoice {
    const char* text;
    std::int64_t address;
};

const AddressChoice addressChoices[8] = {
    {"$2000", 0x2000}, {"$FFC0", 0xFFC0}, {"65408", 0xFF80}, {"$c000", 0xC000},
    {"832", 832},      {"$2001", -1},     {"$10000", -1},    {"", -1},
};

std::uint32_t addressCodeOf(std::uint32_t options) {
    return (options & addressBits) >> addressShift;
}

std::uint32_t optionsOf(std::string_view bytes) {
    if (bytes.size() < optionBytes) return 0;
    std::uint32_t options = 0;
    for (std::size_t k = optionBytes; k-- > 0;) {
        options = options << 8 | static_cast<std::uint8_t>(bytes[k]);
    }
    return options;
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + k]);
    return value;
}

// Writes the right CRC into every chunk after the 8-byte signature that the bytes hold whole.
void setChunkCrcs(std::string& png) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = bigEndian(png, at);
        if (length > png.size() - at - 12) return;
        const auto* type = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        const auto crc = static_cast<std::uint32_t>(crc32(0, type, length + 4));
        for (std::size_t k = 0; k < 4; ++k) {
            png[at + 8 + length + k] = static_cast<char>(crc >> (24 - 8 * k) & 0xFF);
        }
        at += 12 + static_cast<std::size_t>(length);
    }
}

// The picture the run reads: the bytes after the option bytes, with their CRCs set where the
// option bytes ask for that.
std::string pictureOf(std::string_view bytes) {
    std::string picture(bytes.size() < optionBytes ? std::string_view()
                                                   : bytes.substr(optionBytes));
    const std::uint32_t options = optionsOf(bytes);
    if ((options & pngNameBit) != 0 && (options & unknownSizeBit) != 0) setChunkCrcs(picture);
    return picture;
}

const std::string& sheetNameOf(std::uint32_t options) {
    return (options & pngNameBit) != 0 ? pngName : bmpName;
}

// Whether the run's reader does not learn the picture's size, as from a pipe; the PNG reader
// never asks for it.
bool unknownSizeOf(std::uint32_t options) {
    return (options & unknownSizeBit) != 0 && (options & pngNameBit) == 0;
}

// A sheet's width and height as its reader takes them, whether or not it reads the rest.
using SheetSize = std::pair<std::int64_t, std::int64_t>;

// The sheet as the run's reader holds it, its size, and what is wrong with what it holds.
struct HeldSheet {
    PixelBuffer pixels;
    SheetSize size;
    std::string broken;
};

// The console as lines, views into `text`; false when a line does not end in CR LF.
bool splitLines(const std::string& text, std::vector<std::string_view>& lines) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) return false;
        const std::string_view line = std::string_view(text).substr(start, end - start);
        if (line.find('\r') != std::string::npos || line.find('\n') != std::string::npos) {
            return false;
        }
        lines.push_back(line);
        start = end + 2;
    }
    return true;
}

std::size_t countOf(const std::string& text, std::string_view piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool isRowPicture(std::string_view text) {
    return text.size() == 24 && std::all_of(text.begin(), text.end(), [](char c) {
               return c == '.' || c == '1' || c == '2' || c == '3' || c == '?';
           });
}

// What the oracle knows of each dialect's source: how its lines open, its align line with "-l",
// and its number form, typed here on their own rather than taken from the writer.
struct DialectText {
    const char* flag;  // nullptr: KickAssembler
    std::string_view header;
    std::string_view spriteComment;  // up to the sprite's number
    std::string_view directive;
    std::string_view alignStart;
    std::string_view constantOpener;
    bool spacedDecimals;
};

const DialectText dialectTexts[] = {
    {nullptr, "    // Generated", "//  sprite: ", "    .byte ", "    .align $40", ".label ", false},
    {"-acme", "    ; Generated", ";   sprite: ", "    !byte ", "    !align 63, 0", "", false},
    {"-64tass", "    ; Generated", ";   sprite: ", "    .byte ", "    .align 64", "", false},
    {"-ca65", "    ; Generated", ";   sprite: ", "    .byte ", "    .align 64", "", false},
    {"-dasm", "    ; Generated", ";   sprite: ", "    .byte ", "    ALIGN 64", "", true},
    {"-xa", "    ; Generated", ";   sprite ", "    .byte ", "    .dsb (64 - (* & 63)) & 63, 0", "",
     false},
};

// The dialect words of byte 1's bits 3 to 5, code 1 to 7, and the row (of dialectTexts) that the
// last of them leaves in force.
struct DialectChoice {
    std::vector<std::string> words;
    std::size_t row;
};

const DialectChoice dialectChoices[8] = {
    {{}, 0},
    {{"-64tass"}, 2},
    {{"-ca65"}, 3},
    {{"-dasm"}, 4},
    {{"-xa"}, 5},
    {{"-xa", "-dasm"}, 4},
    {{"-acme", "-64tass"}, 2},
    {{"-ca65", "-acme"}, 1},
};

std::size_t dialectCodeOf(std::uint32_t options) {
    return static_cast<std::size_t>((options & dialectBits) >> dialectShift);
}

const DialectText& dialectOf(std::uint32_t options) {
    const std::size_t code = dialectCodeOf(options);
    if (code == 0) return dialectTexts[(options & acmeBit) != 0 ? 1 : 0];
    return dialectTexts[dialectChoices[code].row];
}

// A label name: an ASCII letter, then ASCII letters, digits and '_', 32 characters at most.
bool isLabelName(const std::string& name) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (name.empty() || name.size() > 32 || !letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

// A byte as the data lines of `dialect` write it.
std::string numberText(std::uint8_t v, const DialectText& dialect, bool hex) {
    static const char digits[] = "0123456789ABCDEF";
    if (hex) return {'$', digits[v >> 4], digits[v & 15]};
    std::string text = std::to_string(v);
    return std::string(3 - text.size(), dialect.spacedDecimals ? ' ' : '0') + text;
}

// The runs lie in order inside the picture; returns the pixels they hold, or sets `broken`.
std::uint64_t storedPixels(const PixelBuffer& pixels, std::string& broken) {
    std::uint64_t stored = 0;
    std::int64_t end = 0;
    const std::int64_t area = static_cast<std::int64_t>(std::max(pixels.width, 0)) *
                              static_cast<std::int64_t>(std::max(pixels.height, 0));
    for (const PixelRun& run : pixels.runs) {
        stored += run.length;
        if (run.start < end) broken = "pixel runs overlap or are out of order";
        end = run.start + static_cast<std::int64_t>(run.length);
        if (end > area) broken = "a pixel run reaches past the picture";
        if (!broken.empty()) break;
    }
    return stored;
}

// The BMP reader keeps no more pixels than the file holds, and only inside the picture; `pixels`
// as it keeps them.
std::string checkBmpPixels(std::string_view picture, bool unknownSize, bool colours,
                           PixelBuffer& pixels, SheetSize& size) {
    memory::World world;
    world.files[bmpName] = std::string(picture);
    world.unknownSizes = unknownSize;
    BmpHeader header;
    PicturePalette palette;
    PictureColours sheetColours;
    const ReadFailure load = memory::readInWorld(world, bmpName, [&](platform::FileId file) {
        return loadBitmap(file, header, pixels, palette, colours ? &sheetColours : nullptr);
    });
    size = {pixels.width, pixels.height};
    if (load == ReadFailure::tooLarge) return "";
    std::string broken;
    const std::uint64_t stored = storedPixels(pixels, broken);
    if (!broken.empty()) return broken;
    if (stored > picture.size()) return "more pixels stored than the file holds";
    return "";
}

// The SpritePad file of a run that wrote `blocks` whole sprites: colour bytes, then whole blocks
// whose bytes are the raw file's and whose flag agrees with the sprite's label. With "-spd2" the
// SPD version 1 layout around them: "SPD", version 1, the sprites minus 1, one animation, and
// after the blocks that animation (0, 0, 1, 0); with no block, an empty file.
std::string checkSpritePadFile(const memory::World& world, std::uint32_t options,
                               std::size_t blocks) {
    const std::string comment(dialectOf(options).spriteComment);
    const bool exists = world.files.count(spritePadName) != 0;
    if (!(options & spritePadBit)) return exists ? "a SpritePad file without -f" : "";
    if (!exists) return "no SpritePad file";
    const std::string& file = world.files.at(spritePadName);
    std::size_t colours = 0;  // where the three colour bytes start
    if (options & spritePad2Bit) {
        if (blocks == 0) return file.empty() ? "" : "an SPD file without a sprite is not empty";
        if (file.size() != 9 + 64 * blocks + 4) return "the SPD file is not 9 + 64 N + 4 bytes";
        if (file.compare(0, 4, "SPD\x01") != 0) return "no SPD version 1 header";
        if (static_cast<std::uint8_t>(file[4]) != blocks - 1) return "a wrong SPD sprite count";
        if (file[5] != 0) return "the SPD file does not hold one animation";
        if (file.compare(9 + 64 * blocks, 4, std::string("\0\0\x01\0", 4)) != 0) {
            return "the SPD animation is not 0, 0, 1, 0";
        }
        colours = 6;
    } else if (file.size() != 3 + 64 * blocks) {
        return "the SpritePad file does not hold whole blocks";
    }
    for (std::size_t k = colours; k < colours + 3; ++k) {
        if (static_cast<std::uint8_t>(file[k]) > 15) return "a SpritePad colour above 15";
    }
    const auto raw = world.files.find(rawName);
    const auto source = world.files.find(sourceName);
    std::size_t label = 0;
    for (std::size_t n = 0; n < blocks; ++n) {
        const std::size_t block = colours + 3 + 64 * n;
        const auto flag = static_cast<std::uint8_t>(file[block + 63]);
        if ((flag & 0x70) != 0) return "SpritePad flag bits 4 to 6 set";
        if (raw != world.files.end() && raw->second.compare(64 * n, 63, file, block, 63) != 0) {
            return "SpritePad bytes differ from the raw file";
        }
        if (source == world.files.end()) continue;
        label = source->second.find(comment + std::to_string(n) + " - ", label);
        if (label == std::string::npos) return "no label for a SpritePad block";
        const std::string multicolour = comment + std::to_string(n) + " - MULTICOLOR";
        const bool multicolourLabel =
            source->second.compare(label, multicolour.size(), multicolour) == 0;
        if (multicolourLabel != ((flag & 0x80) != 0))
            return "SpritePad flag disagrees with the label";
    }
    return "";
}

// The requested outputs in their order of creation, each with whether it cannot be created.
std::vector<std::pair<std::string, bool>> requestedOutputs(std::uint32_t options, bool preview) {
    std::vector<std::pair<std::string, bool>> outputs = {
        {sourceName, (options & sourceUncreatableBit) != 0}};
    if (options & rawBit) outputs.emplace_back(rawName, (options & rawUncreatableBit) != 0);
    if (options & spritePadBit) {
        outputs.emplace_back(spritePadName, (options & spritePadUncreatableBit) != 0);
    }
    if (preview) outputs.emplace_back(previewName, false);
    const bool newUncreatable = (options & newOutputsUncreatableBit) != 0;
    if (options & cBit) outputs.emplace_back(cName, newUncreatable);
    if (options & prgBit) outputs.emplace_back(prgName, newUncreatable);
    if (options & basicBit) outputs.emplace_back(basicName, newUncreatable);
    return outputs;
}

// "go on" when the run did not end on an output that cannot be created; else an empty text when
// that end is right, or what is wrong with it.
std::string checkCreationEnd(const memory::World& world, std::uint32_t options, bool preview,
                             const std::vector<std::string_view>& lines) {
    const auto outputs = requestedOutputs(options, preview);
    const auto first = std::find_if(outputs.begin(), outputs.end(),
                                    [](const auto& output) { return output.second; });
    if (first == outputs.end()) return "go on";
    if (lines.size() != 1 || lines.front() != console::cannotCreateOutput(first->first)) {
        return "no creation error for " + first->first;
    }
    for (auto output = outputs.begin(); output != outputs.end(); ++output) {
        const auto file = world.files.find(output->first);
        if (output < first && (file == world.files.end() || !file->second.empty())) {
            return "an output created before the failing one is not there and empty";
        }
        if (output >= first && file != world.files.end()) return "an output after the failing one";
    }
    return "";
}

// The byte written at `at` in `line` in the dialect's number form, or -1 when there is none.
int readNumber(std::string_view line, std::size_t at, const DialectText& dialect, bool hex) {
    if (at + 3 > line.size()) return -1;
    const std::string_view text = line.substr(at, 3);
    int value = 0;
    bool digits = false;
    for (const char c : text) {
        if (c == ' ' || c == '$') {
            if (digits) return -1;
            continue;
        }
        static const char digitChars[] = "0123456789ABCDEF";
        const char* digit = std::strchr(digitChars, c);
        if (c == '\0' || digit == nullptr || (!hex && *digit > '9')) return -1;
        value = value * (hex ? 16 : 10) + static_cast<int>(digit - digitChars);
        digits = true;
    }
    if (!digits || value > 255) return -1;
    return text == numberText(static_cast<std::uint8_t>(value), dialect, hex) ? value : -1;
}

// The source file of a run that wrote `blocks` whole sprites: the header, each block's sprite
// comment line (with "-l" followed by its NAME_n: line), the data lines in the dialect's number
// form, and with "-l" the align line and, after a complete run only, the colour table and the
// constants, which agree with each sprite's packing and with the SpritePad file.
std::string checkSourceFile(const memory::World& world, std::uint32_t options, std::size_t blocks,
                            bool complete) {
    const std::string& source = world.files.at(sourceName);
    const DialectText& dialect = dialectOf(options);
    const bool hex = (options & hexBit) != 0;
    const bool labels = (options & labelBit) != 0;
    const std::string name =
        labels ? labelNameOf(world.files.at(sheetNameOf(options))) : std::string();
    std::vector<std::string_view> lines;
    if (!splitLines(source, lines)) return "a source line does not end in CR LF";
    const std::size_t tableLines = (blocks + 15) / 16;
    const std::size_t expected =
        labels ? 4 + 25 * blocks + (complete ? 7 + tableLines : 0) : 2 + 24 * blocks;
    if (lines.size() != expected) {
        return "the source file does not hold " + std::to_string(blocks) + " whole blocks";
    }
    if (!startsWith(lines[0], dialect.header)) return "no header line in the source file";
    if (lines[1] != "") return "no empty line after the header";
    std::size_t at = 2;
    if (labels) {
        if (lines[2] != dialect.alignStart || lines[3] != "")
            return "no align line after the header";
        at = 4;
    }
    std::vector<bool> multicolour;
    for (std::size_t n = 0; n < blocks; ++n) {
        const std::string comment = std::string(dialect.spriteComment) + std::to_string(n);
        if (lines[at] != comment + " - HIRES" && lines[at] != comment + " - MULTICOLOR") {
            return "no sprite comment line for sprite " + std::to_string(n);
        }
        multicolour.push_back(lines[at] == comment + " - MULTICOLOR");
        ++at;
        if (labels && lines[at++] != name + "_" + std::to_string(n) + ":") {
            return "no label line after sprite comment line " + std::to_string(n);
        }
        for (int r = 0; r < 21; ++r, ++at) {
            const std::string_view line = lines[at];
            if (!startsWith(line, dialect.directive)) return "a data line without its directive";
            for (std::size_t b = 0; b < 3; ++b) {
                if (readNumber(line, dialect.directive.size() + 5 * b, dialect, hex) < 0) {
                    return "a data line number not in the dialect's form: " + std::string(line);
                }
            }
        }
        at += 2;  // the align byte and the empty line
    }
    if (!labels || !complete) return "";
    if (lines[at++] != name + "_colours:") return "no colour table after the last block";
    const auto spritePad = world.files.find(spritePadName);
    const bool withSpritePad = spritePad != world.files.end() && !spritePad->second.empty();
    // Where the three colour bytes start: after "SPD", the version and two counts with "-spd2".
    const std::size_t spritePadColours = (options & spritePad2Bit) ? 6 : 0;
    for (std::size_t n = 0; n < blocks; ++n) {
        if (n % 16 == 0 && !startsWith(lines[at], dialect.directive)) {
            return "a colour table line without its directive";
        }
        const std::string_view line = lines[at];
        const std::size_t field = dialect.directive.size() + 5 * (n % 16);
        const int value = readNumber(line, field, dialect, hex);
        if (value < 0)
            return "a colour table number not in the dialect's form: " + std::string(line);
        if ((value & 0x70) != 0 || ((value & 0x80) != 0) != multicolour[n]) {
            return "a colour table entry disagrees with its sprite's packing";
        }
        if (withSpritePad && static_cast<std::uint8_t>(
                                 spritePad->second[spritePadColours + 3 + 64 * n + 63]) != value) {
            return "a colour table entry differs from the SpritePad flag";
        }
        const bool lastOnLine = n % 16 == 15 || n + 1 == blocks;
        if (lastOnLine ? line.size() != field + 3 : line.compare(field + 3, 2, ", ") != 0) {
            return "a colour table line not of 16 numbers apart by \", \"";
        }
        if (lastOnLine) ++at;
    }
    if (lines[at++] != "") return "no empty line after the colour table";
    const std::string opener = std::string(dialect.constantOpener) + name;
    if (lines[at++] != opener + "_count = " + std::to_string(blocks)) return "a wrong count line";
    const char* colourNames[3] = {"_background = ", "_multicolour1 = ", "_multicolour2 = "};
    for (std::size_t k = 0; k < 3; ++k, ++at) {
        const std::string prefix = opener + colourNames[k];
        if (!startsWith(lines[at], prefix)) return "no constant line " + prefix;
        const std::string value(lines[at].substr(prefix.size()));
        const bool decimal =
            !value.empty() && value.size() <= 2 &&
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            (value.size() == 1 || value[0] != '0');
        if (!decimal || std::stoi(value) > 15) return "a colour constant out of range";
        if (withSpritePad && static_cast<std::uint8_t>(spritePad->second[spritePadColours + k]) !=
                                 std::stoi(value)) {
            return "a colour constant differs from the SpritePad file";
        }
    }
    if (lines[at] != "") return "no empty line at the end";
    return "";
}

// The numbers of a line from `at` on, as the C file writes them (decimal, or hex as 0x00), each
// followed by a comma; -1 where the form is broken.
std::vector<int> cNumbers(std::string_view line, std::size_t at, std::size_t count, bool hex) {
    std::vector<int> numbers;
    for (std::size_t k = 0; k < count; ++k, at += 6) {
        const std::string field(line.substr(at, 5));
        int value = -1;
        if (hex && field.size() == 5 && field.compare(0, 2, "0x") == 0 && field[4] == ',') {
            value = static_cast<int>(std::strtol(field.substr(2, 2).c_str(), nullptr, 16));
            if (numberText(static_cast<std::uint8_t>(value), dialectTexts[0], true).substr(1) !=
                field.substr(2, 2)) {
                value = -1;
            }
        } else if (!hex && field.size() >= 4 && field[3] == ',') {
            const std::string digits = field.substr(0, 3);
            value = std::atoi(digits.c_str());
            if (value > 255 ||
                numberText(static_cast<std::uint8_t>(value), dialectTexts[4], false) != digits) {
                value = -1;
            }
            --at;  // decimal fields are four characters and a space
        }
        numbers.push_back(value);
    }
    return numbers;
}

// The C file of a run that wrote `blocks` whole sprites: empty with none; else the header, the
// array of the blocks (each a comment line, 21 rows of three numbers with their picture and the
// padding byte) closed by "};", and after a complete run the colour table and the constants.
// Its numbers are the raw file's.
std::string checkCFile(const memory::World& world, std::uint32_t options, std::size_t blocks,
                       bool complete) {
    const std::string& file = world.files.at(cName);
    if (blocks == 0) return file.empty() ? "" : "a C file without a sprite is not empty";
    std::vector<std::string_view> lines;
    if (!splitLines(file, lines)) return "a C line does not end in CR LF";
    const bool hex = (options & hexBit) != 0;
    const std::string name = (options & labelBit) != 0
                                 ? labelNameOf(world.files.at(sheetNameOf(options)))
                                 : std::string("sprites");
    const std::size_t arrayLines = 4 + 23 * blocks;
    if (lines.size() != arrayLines + (complete ? 10 + (blocks + 15) / 16 : 0)) {
        return "the C file does not hold " + std::to_string(blocks) + " whole sprites";
    }
    if (!startsWith(lines[0], "/* Generated") || lines[1] != "" ||
        lines[2] != "const unsigned char " + name + "[" + std::to_string(blocks) + " * 64] = {" ||
        lines[arrayLines - 1] != "};") {
        return "the C array's lines around the sprites are wrong";
    }
    std::string bytes;
    for (std::size_t n = 0; n < blocks; ++n) {
        const std::size_t first = 3 + 23 * n;
        if (!startsWith(lines[first], "    /* sprite " + std::to_string(n) + " - ")) {
            return "no comment line for C sprite " + std::to_string(n);
        }
        for (std::size_t r = 0; r < 22; ++r) {
            const std::string_view line = lines[first + 1 + r];
            const std::vector<int> numbers = cNumbers(line, 4, r < 21 ? 3 : 1, hex);
            for (const int value : numbers) {
                if (value < 0) return "a C number not in its form: " + std::string(line);
                bytes += static_cast<char>(value);
            }
            const std::size_t picture = line.find("  /* ");
            if (picture == std::string::npos || !startsWith(line.substr(line.size() - 3), " */") ||
                (r < 21 && !isRowPicture(std::string_view(line).substr(picture + 5, 24)))) {
                return "a C row without its picture: " + std::string(line);
            }
        }
    }
    const auto raw = world.files.find(rawName);
    if (raw != world.files.end() && raw->second != bytes) return "the C array is not the raw file";
    if (!complete) return "";
    if (lines[arrayLines + 1] !=
            "const unsigned char " + name + "_colours[" + std::to_string(blocks) + "] = {" ||
        lines[lines.size() - 6] != "enum {" ||
        lines[lines.size() - 5] != "    " + name + "_count = " + std::to_string(blocks) + "," ||
        lines.back() != "};") {
        return "the C file's colour table or constants are wrong";
    }
    return "";
}

// The BASIC listing of a run that wrote `blocks` whole sprites: empty with none; else lines in
// tens from 10, none longer than 79 characters, capitals only, the loader's count and address,
// and DATA lines whose numbers are the raw file's.
std::string checkBasicListing(const memory::World& world, std::size_t blocks,
                              std::int64_t address) {
    const std::string& file = world.files.at(basicName);
    if (blocks == 0) return file.empty() ? "" : "a BASIC listing without a sprite is not empty";
    std::vector<std::string_view> lines;
    if (!splitLines(file, lines)) return "a BASIC line does not end in CR LF";
    std::string bytes;
    bool loader = false;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        const std::string number = std::to_string(10 * (k + 1)) + " ";
        if (!startsWith(line, number))
            return "a BASIC line number out of step: " + std::string(line);
        if (line.size() > 79) return "a BASIC line longer than 79 characters";
        if (std::any_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            return "a BASIC line not in capitals";
        }
        loader = loader || line == number + "FOR I=0 TO " + std::to_string(64 * blocks - 1);
        if (line.compare(number.size(), 5, "DATA ") != 0) continue;
        std::string field;
        std::istringstream fields(std::string(line.substr(number.size() + 5)));
        while (std::getline(fields, field, ',')) {
            if (field.empty() || field.size() > 3 || (field.size() > 1 && field[0] == '0') ||
                !std::all_of(field.begin(), field.end(),
                             [](char c) { return c >= '0' && c <= '9'; }) ||
                std::stoi(field) > 255) {
                return "a DATA number not in decimal: " + std::string(line);
            }
            bytes += static_cast<char>(std::stoi(field));
        }
    }
    if (!loader ||
        file.find("READ A:POKE " + std::to_string(address) + "+I,A\r\n") == std::string::npos) {
        return "no BASIC loader for the sprites at their address";
    }
    if (bytes.size() != 64 * blocks) return "the DATA lines do not hold the sprites' bytes";
    const auto raw = world.files.find(rawName);
    if (raw != world.files.end() && raw->second != bytes)
        return "the DATA lines are not the raw file";
    return "";
}

// The outputs of "-c", "-prg" and "-basic" after the sprites: each only when asked for, and each
// holding the blocks written.
std::string checkNewOutputs(const memory::World& world, std::uint32_t options, std::size_t blocks,
                            bool complete, std::int64_t address) {
    const std::pair<std::uint32_t, const std::string*> outputs[] = {
        {cBit, &cName}, {prgBit, &prgName}, {basicBit, &basicName}};
    for (const auto& [bit, name] : outputs) {
        const bool exists = world.files.count(*name) != 0;
        if (exists != ((options & bit) != 0)) return "the file " + *name + " against its option";
    }
    if (options & cBit) {
        if (const std::string broken = checkCFile(world, options, blocks, complete);
            !broken.empty()) {
            return broken;
        }
    }
    if (options & prgBit) {
        const std::string& prg = world.files.at(prgName);
        if (prg.size() != 2 + 64 * blocks) return "the PRG file does not hold whole blocks";
        if (static_cast<std::uint8_t>(prg[0]) != (address & 0xFF) ||
            static_cast<std::uint8_t>(prg[1]) != (address >> 8)) {
            return "the PRG file's load address is not the sprites' address";
        }
        const auto raw = world.files.find(rawName);
        if (raw != world.files.end() && prg.compare(2, std::string::npos, raw->second) != 0) {
            return "the PRG file's blocks are not the raw file";
        }
    }
    if (options & basicBit) return checkBasicListing(world, blocks, address);
    return "";
}

// The PNG reader holds pixel memory in step with the image data it decoded, whatever IHDR
// claims, and keeps only rows it decoded, inside the picture; `pixels` as it keeps them.
std::string checkPngPixels(std::string_view picture, bool unknownSize, bool colours,
                           PixelBuffer& pixels, SheetSize& size) {
    memory::World world;
    world.files[pngName] = std::string(picture);
    world.unknownSizes = unknownSize;
    PngImage image;
    PicturePalette palette;
    PictureColours sheetColours;
    const ReadFailure load = memory::readInWorld(world, pngName, [&](platform::FileId file) {
        return loadPng(file, image, pixels, palette,
                       colours ? PixelMeaning::colours : PixelMeaning::pens, &sheetColours);
    });
    size = {image.header.width, image.header.height};
    // The first row's buffer starts at 64 KiB; after that, two row buffers and the kept rows,
    // whose block at most doubles while the old one is copied. Indices of fewer than 8 bits take
    // a byte each once decoded.
    const std::uint64_t perByte =
        image.header.colourType == 3 && image.header.bitDepth > 0 && image.header.bitDepth < 8
            ? 8u / image.header.bitDepth
            : 1u;
    if (world.mostBlockBytesHeld > 64 * 1024 + 5 * perByte * image.bytesInflated) {
        return "more pixel memory than the image data decoded";
    }
    if (load != ReadFailure::none) return "";
    std::string broken;
    const std::uint64_t stored = storedPixels(pixels, broken);
    if (!broken.empty()) return broken;
    if (stored > image.rowsDecoded * image.header.width) return "more pixels kept than decoded";
    return "";
}

// The sheet read once more, as the run's reader reads it: as colours with "-colours" (an RGB PNG
// always), so that the frame colour is the one the run looks for. Both the check of what the
// reader holds and the warnings' plain rules take it, and the size decides the preview.
HeldSheet readSheet(std::uint32_t options, std::string_view picture) {
    HeldSheet sheet;
    const bool colours = (options & coloursBit) != 0;
    const bool unknownSize = unknownSizeOf(options);
    sheet.broken = (options & pngNameBit) != 0
                       ? checkPngPixels(picture, unknownSize, colours, sheet.pixels, sheet.size)
                       : checkBmpPixels(picture, unknownSize, colours, sheet.pixels, sheet.size);
    return sheet;
}

// Whether the run gets "-preview": asked for, and a sheet small enough to preview in a fuzz run
// or too large for any preview.
bool previewed(std::uint32_t options, const SheetSize& size) {
    if ((options & previewBit) == 0) return false;
    const auto [width, height] = size;
    // Unsigned: a PNG header may claim 2^32 - 1 by 2^32 - 1 pixels, which no signed 64-bit
    // product holds.
    const std::uint64_t area = static_cast<std::uint64_t>(std::max<std::int64_t>(width, 0)) *
                               static_cast<std::uint64_t>(std::max<std::int64_t>(height, 0));
    return area <= static_cast<std::uint64_t>(largestPreviewedSheet) ||
           area > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max() / 4);
}

// The preview's image data, joined from its IDAT chunks, is one zlib stream whose Adler-32 holds
// (the tool's reader stops at the last row and looks at neither) and that inflates to exactly a
// filter byte and a row per row.
std::string checkPreviewStream(const std::string& file, const PngHeader& header) {
    std::string stream;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = bigEndian(file, at);
        if (file.compare(at + 4, 4, "IDAT") == 0) stream.append(file, at + 8, length);
        at += 12 + std::size_t{length};
    }
    const std::uint64_t expected = std::uint64_t{header.height} * (std::uint64_t{header.width} + 1);
    std::string rows(static_cast<std::size_t>(expected) + 1, '\0');
    auto size = static_cast<uLongf>(rows.size());
    const int status = uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                                  reinterpret_cast<const Bytef*>(stream.data()),
                                  static_cast<uLong>(stream.size()));
    if (status != Z_OK) return "the preview's image data is no whole zlib stream";
    if (size != expected) return "the preview's image data is not a filter byte and a row per row";
    return "";
}

// The preview of a run that reached the output stage: a PNG the tool's reader reads whole, twice
// the sheet's width and height, of IHDR, a PLTE of at most 256 entries, IDAT chunks and IEND.
std::string checkPreviewFile(const memory::World& world, const SheetSize& size) {
    if (world.files.count(previewName) == 0) return "no preview";
    const std::string& file = world.files.at(previewName);
    memory::World reading;
    reading.files[previewName] = file;
    PngImage image;
    PixelBuffer pixels;
    PicturePalette palette;
    const ReadFailure read = memory::readInWorld(reading, previewName, [&](platform::FileId id) {
        return loadPng(id, image, pixels, palette);
    });
    if (read != ReadFailure::none) return "the preview is no PNG the reader takes";
    const auto [width, height] = size;
    if (std::int64_t{image.header.width} != 2 * width ||
        std::int64_t{image.header.height} != 2 * height) {
        return "the preview is not twice the sheet's size";
    }
    std::vector<std::string> types;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = bigEndian(file, at);
        types.push_back(file.substr(at + 4, 4));
        if (types.back() == "PLTE" && (length == 0 || length > 3 * 256 || length % 3 != 0)) {
            return "a PLTE chunk of " + std::to_string(length) + " bytes in the preview";
        }
        at += 12 + std::size_t{length};
        if (types.back() == "IEND" && at != file.size()) return "bytes after the preview's IEND";
    }
    if (types.size() < 4 || types[0] != "IHDR" || types[1] != "PLTE" || types.back() != "IEND") {
        return "the preview's chunks are not IHDR, PLTE, IDAT and IEND";
    }
    for (std::size_t k = 2; k + 1 < types.size(); ++k) {
        if (types[k] != "IDAT") return "a " + types[k] + " chunk in the preview";
    }
    return checkPreviewStream(file, image.header);
}

// Whether `text` is `pattern` with each '#' standing for a decimal number without leading zeros,
// whose values are appended to `numbers`.
bool matches(std::string_view text, std::string_view pattern, std::vector<std::uint64_t>& numbers) {
    std::size_t at = 0;
    for (const char expected : pattern) {
        if (expected != '#') {
            if (at >= text.size() || text[at++] != expected) return false;
            continue;
        }
        const std::size_t start = at;
        std::uint64_t value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 19) {
            value = value * 10 + static_cast<std::uint64_t>(text[at++] - '0');
        }
        if (at == start || (text[start] == '0' && at - start > 1)) return false;
        numbers.push_back(value);
    }
    return at == text.size();
}

// The warnings of a run as read back from standard error, each kind at most once.
struct Warnings {
    std::string broken;  // what is wrong with the text; empty when it is only such lines
    std::vector<std::uint64_t> stray;    // count, x, y
    std::vector<std::uint64_t> losses;   // count, first sprite
    std::vector<std::uint64_t> illegal;  // index, x, y, sprite
    std::vector<std::uint64_t> cut;      // bytes
};

// Standard error: lines that end in LF, each one of the warnings, typed here on their own.
Warnings readWarnings(const std::string& errors) {
    Warnings warnings;
    struct Kind {
        std::string_view pattern;
        std::vector<std::uint64_t> Warnings::*values;
    };
    const Kind kinds[] = {
        {"mevrolxx: # pixels of the frame colour are on no frame; the first at #, #",
         &Warnings::stray},
        {"mevrolxx: # sprites lose pixels to multicolour packing; the first is sprite #",
         &Warnings::losses},
        {"mevrolxx: colour index # at #, # in sprite #", &Warnings::illegal},
        {"mevrolxx: the picture's file ends # bytes before its last pixel row; the missing pixels "
         "read as colour 0",
         &Warnings::cut},
    };
    std::size_t start = 0;
    while (start < errors.size()) {
        const std::size_t end = errors.find('\n', start);
        if (end == std::string::npos) {
            warnings.broken = "a line on standard error without its LF";
            return warnings;
        }
        const std::string_view line = std::string_view(errors).substr(start, end - start);
        start = end + 1;
        bool known = false;
        for (const Kind& kind : kinds) {
            std::vector<std::uint64_t> numbers;
            if (!matches(line, kind.pattern, numbers)) continue;
            std::vector<std::uint64_t>& values = warnings.*kind.values;
            if (!values.empty()) {
                warnings.broken = "a warning twice: " + std::string(line);
                return warnings;
            }
            values = numbers;
            known = true;
        }
        if (!known) {
            warnings.broken = "standard error holds another line: " + std::string(line);
            return warnings;
        }
    }
    return warnings;
}

std::uint32_t littleEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 4; k-- > 0;) {
        value =
            value << 8 | (at + k < bytes.size() ? static_cast<std::uint8_t>(bytes[at + k]) : 0u);
    }
    return value;
}

// The pixel bytes a BMP lacks: width × height less what the file holds from where the rows
// start (bfOffBits, or 1078 when that points inside the headers).
std::uint64_t missingBmpPixels(std::string_view picture) {
    const auto offset = static_cast<std::int32_t>(littleEndian(picture, 10));
    const auto width = static_cast<std::int32_t>(littleEndian(picture, 18));
    const auto height = static_cast<std::int32_t>(littleEndian(picture, 22));
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min()) return 0;
    const std::uint64_t total = static_cast<std::uint64_t>(width) *
                                static_cast<std::uint64_t>(height < 0 ? -height : height);
    const std::int64_t start = offset >= 54 ? offset : 1078;
    const std::int64_t held = std::max<std::int64_t>(0, std::ssize(picture) - start);
    return total - std::min(total, static_cast<std::uint64_t>(held));
}

// The cut-file warning is there exactly for a BMP read whole that lacks pixel bytes, with their
// number.
std::string checkCutWarning(const Warnings& warnings, std::uint32_t options,
                            std::string_view picture, bool readWhole) {
    const std::uint64_t missing =
        readWhole && (options & pngNameBit) == 0 ? missingBmpPixels(picture) : 0;
    if (missing == 0) return warnings.cut.empty() ? "" : "a cut-file warning for a whole file";
    if (warnings.cut != std::vector<std::uint64_t>{missing}) {
        return "no cut-file warning of " + std::to_string(missing) + " bytes";
    }
    return "";
}

// Sheets up to this many pixels get their warnings checked against the plain rules.
constexpr std::int64_t largestReckonedSheet = std::int64_t{1} << 22;

// The frame warning, by the plain rule: every held pixel of the frame colour outside the box of
// each sprite found (the 23 rows of 26 linear positions from its frame's corner) counts; the
// warning names their number and the first. The frame pixels are listed in order and each box
// row marks those it covers, instead of a mark for every pixel of the sheet: a bitmap of the
// whole sheet, fresh memory on every input, took 6 % of the fuzzer's time.
std::string checkStrayWarning(const Warnings& warnings, const PixelBuffer& pixels,
                              const std::vector<std::pair<std::int64_t, std::int64_t>>& origins) {
    const std::int64_t area = std::int64_t{std::max(pixels.width, 0)} * std::max(pixels.height, 0);
    if (area > largestReckonedSheet) return "";
    std::size_t frameCount = 0;
    for (const PixelRun& run : pixels.runs) {
        frameCount += static_cast<std::size_t>(std::count(run.bytes, run.bytes + run.length, 255));
    }
    std::vector<std::int64_t> framePixels;
    framePixels.reserve(frameCount);
    for (const PixelRun& run : pixels.runs) {
        for (std::size_t k = 0; k < run.length; ++k) {
            if (run.bytes[k] == 255)
                framePixels.push_back(run.start + static_cast<std::int64_t>(k));
        }
    }
    std::sort(framePixels.begin(), framePixels.end());
    std::vector<bool> boxed(framePixels.size());
    for (const auto& [x, y] : origins) {
        const std::int64_t corner = (y - 1) * pixels.width + x - 1;
        for (std::int64_t r = 0; r < 23; ++r) {
            const std::int64_t start = corner + r * pixels.width;
            auto at = std::lower_bound(framePixels.begin(), framePixels.end(), start);
            for (; at != framePixels.end() && *at < start + 26; ++at) {
                boxed[static_cast<std::size_t>(at - framePixels.begin())] = true;
            }
        }
    }
    std::uint64_t count = 0;
    std::int64_t first = 0;
    for (std::size_t k = 0; k < framePixels.size(); ++k) {
        if (boxed[k]) continue;
        if (count++ == 0) first = framePixels[k];
    }
    if (count == 0) return warnings.stray.empty() ? "" : "a frame warning without a stray pixel";
    const std::vector<std::uint64_t> expected = {count,
                                                 static_cast<std::uint64_t>(first % pixels.width),
                                                 static_cast<std::uint64_t>(first / pixels.width)};
    return warnings.stray == expected ? "" : "the frame warning does not count the stray pixels";
}

// The 24 × 21 area of the sprite at (x, y), row by row.
std::vector<std::uint8_t> areaOf(const PixelBuffer& pixels, std::int64_t x, std::int64_t y) {
    std::vector<std::uint8_t> area;
    for (std::int64_t r = 0; r < 21; ++r) {
        for (std::int64_t c = 0; c < 24; ++c)
            area.push_back(pixelAt(pixels, (y + r) * pixels.width + x + c));
    }
    return area;
}

// The multicolour warning and the illegal colour's place, by the plain rules: a sprite loses
// pixels when an earlier one held index 2 or 3, it holds neither, and some odd column differs
// from the even one left of it; the place is the first pixel above 3 of the failing sprite.
std::string checkSpriteWarnings(const Warnings& warnings, const PixelBuffer& pixels,
                                const std::vector<std::pair<std::int64_t, std::int64_t>>& origins,
                                std::size_t blocks, bool stopped) {
    std::uint64_t losses = 0;
    std::uint64_t firstLoss = 0;
    bool multicolour = false;
    for (std::size_t n = 0; n < blocks; ++n) {
        const std::vector<std::uint8_t> area = areaOf(pixels, origins[n].first, origins[n].second);
        const bool own =
            std::any_of(area.begin(), area.end(), [](std::uint8_t p) { return p == 2 || p == 3; });
        bool differ = false;
        for (std::size_t k = 0; k < area.size(); k += 2) differ |= area[k] != area[k + 1];
        if (multicolour && !own && differ && losses++ == 0) firstLoss = n;
        multicolour |= own;
    }
    const std::vector<std::uint64_t> expected =
        losses > 0 ? std::vector<std::uint64_t>{losses, firstLoss} : std::vector<std::uint64_t>{};
    if (warnings.losses != expected) return "the multicolour warning does not count the losses";
    if (!stopped)
        return warnings.illegal.empty() ? "" : "an illegal colour's place without the report";
    const auto [x, y] = origins[blocks];
    const std::vector<std::uint8_t> area = areaOf(pixels, x, y);
    const auto at = std::find_if(area.begin(), area.end(), [](std::uint8_t p) { return p > 3; });
    if (at == area.end()) return "the report without a pixel above 3";
    const auto k = static_cast<std::int64_t>(at - area.begin());
    const std::vector<std::uint64_t> place = {*at, static_cast<std::uint64_t>(x + k % 24),
                                              static_cast<std::uint64_t>(y + k / 24), blocks};
    return warnings.illegal == place ? ""
                                     : "the illegal colour's place is not the first such pixel";
}

// The world of a run with `options` on `picture`, a sheet of `size` as its reader takes it.
memory::World worldFor(std::uint32_t options, const std::string& picture, const SheetSize& size) {
    memory::World world;
    world.arguments.reserve(48);  // room for every word below, grown once instead of step by step
    world.arguments.insert(world.arguments.end(), {"-s", sheetNameOf(options), "-d", sourceName});
    if (options & verboseBit) world.arguments.push_back("-v");
    if (options & hexBit) world.arguments.push_back("-hex");
    if (options & acmeBit) world.arguments.push_back("-acme");
    for (const std::string& word : dialectChoices[dialectCodeOf(options)].words) {
        world.arguments.push_back(word);
    }
    if (options & rawBit) {
        world.arguments.push_back("-b");
        world.arguments.push_back(rawName);
    }
    if (options & spritePadBit) {
        world.arguments.push_back("-f");
        world.arguments.push_back(spritePadName);
    }
    if (options & spritePad2Bit) world.arguments.push_back("-spd2");
    if (options & labelBit) {
        world.arguments.push_back("-l");
        world.arguments.push_back(labelNameOf(picture));
    }
    if (previewed(options, size)) {
        world.arguments.push_back("-preview");
        world.arguments.push_back(previewName);
    }
    const std::pair<std::uint32_t, const std::string*> newOutputs[] = {
        {cBit, &cName}, {prgBit, &prgName}, {basicBit, &basicName}};
    for (const auto& [bit, name] : newOutputs) {
        if ((options & bit) == 0) continue;
        world.arguments.push_back(bit == cBit ? "-c" : bit == prgBit ? "-prg" : "-basic");
        world.arguments.push_back(*name);
        if (options & newOutputsUncreatableBit) world.uncreatable.insert(*name);
    }
    if (addressCodeOf(options) != 0) {
        world.arguments.push_back("-at");
        world.arguments.push_back(addressTextOf(addressCodeOf(options)));
    }
    if (options & coloursBit) world.arguments.push_back("-colours");
    if (options & colourNumbersBit) {
        for (const char* word : {"-bg", "6", "-mc1", "14", "-mc2", "1"}) {
            world.arguments.push_back(word);
        }
    }
    if (options & badColourNumberBit) {
        world.arguments.push_back("-mc2");
        world.arguments.push_back("16");
    }
    if (options & pauseBit) {
        world.arguments.push_back("-p");
        world.input.assign(1, '\n');
    }
    world.unknownSizes = unknownSizeOf(options);
    if (options & threeCoresBit) world.cores = 3;
    if (options & sourceUncreatableBit) world.uncreatable.insert(sourceName);
    if (options & rawUncreatableBit) world.uncreatable.insert(rawName);
    if (options & spritePadUncreatableBit) world.uncreatable.insert(spritePadName);
    world.files[sheetNameOf(options)] = picture;
    return world;
}

}  // namespace

memory::World worldOf(std::string_view bytes) {
    const std::uint32_t options = optionsOf(bytes);
    const std::string picture = pictureOf(bytes);
    return worldFor(options, picture, readSheet(options, picture).size);
}

std::string addressTextOf(std::uint32_t code) {
    return addressChoices[code & 7].text;
}

std::string labelNameOf(std::string_view picture) {
    static const std::string names[7] = {
        "s", "", "1x", "_x9", "Ship_2" + std::string(26, 'x'), "sp\xC3\xA9", std::string(33, 'x')};
    const std::size_t pick = picture.empty() ? 0 : static_cast<std::uint8_t>(picture.back()) & 7u;
    if (pick < 7) return names[pick];
    return picture.size() >= 8 ? std::string(picture.substr(6, 2)) : std::string();
}

std::string inputOf(std::uint32_t options, std::string_view picture) {
    std::string input = {static_cast<char>(options & 0xFF), static_cast<char>(options >> 8 & 0xFF),
                         static_cast<char>(options >> 16 & 0xFF),
                         static_cast<char>(options >> 24 & 0xFF)};
    input.append(picture);
    return input;
}

std::string checkInput(std::string_view bytes) {
    const std::uint32_t options = optionsOf(bytes);
    const std::string picture = pictureOf(bytes);
    // The reader once more, on its own: what it holds, checked, and for the warnings' plain rules.
    const HeldSheet sheet = readSheet(options, picture);
    const std::string& storedBroken = sheet.broken;
    const PixelBuffer& held = sheet.pixels;
    memory::World world = worldFor(options, picture, sheet.size);
    memory::runInMemory(world, [] { return runProgram(platform::arguments()); });
    const Warnings warnings = readWarnings(world.errors);
    if (!warnings.broken.empty()) return warnings.broken;

    // A label name that is not one ends the run before the picture is read, with one line that
    // holds the name as it was given (whatever characters it has, line ends too).
    if (options & labelBit) {
        const std::string name = labelNameOf(picture);
        if (!isLabelName(name)) {
            const std::size_t bannerEnd = world.console.find("\r\n") + 2;
            const std::string expected = console::badLabelName(name) + "\r\n" +
                                         ((options & pauseBit) ? pausePrompt + "\r\n" : "");
            if (!startsWith(world.console, "mevrolxx V0.3.61") || bannerEnd == 1 ||
                world.console.substr(bannerEnd) != expected) {
                return "no single label name error for the name [" + name + "]";
            }
            if (world.files.size() != 1) return "output files after the label name error";
            if (world.exitStatus != 1) return "exit status not 1 after the label name error";
            if (world.inputConsumed != ((options & pauseBit) ? 1u : 0u)) {
                return "input read wrongly";
            }
            if (!world.errors.empty()) return "a warning before the picture was read";
            return storedBroken;
        }
    }
    // A sprite address that is not one ends the run next, before the picture is read.
    const AddressChoice& address = addressChoices[addressCodeOf(options)];
    if (address.address < 0) {
        const std::size_t bannerEnd = world.console.find("\r\n") + 2;
        const std::string expected = console::badSpriteAddress(address.text) + "\r\n" +
                                     ((options & pauseBit) ? pausePrompt + "\r\n" : "");
        if (!startsWith(world.console, "mevrolxx V0.3.61") || bannerEnd == 1 ||
            world.console.substr(bannerEnd) != expected) {
            return "no single address error for [" + std::string(address.text) + "]";
        }
        if (world.files.size() != 1) return "output files after the address error";
        if (world.exitStatus != 1) return "exit status not 1 after the address error";
        if (!world.errors.empty()) return "a warning before the picture was read";
        return storedBroken;
    }
    std::vector<std::string_view> lines;
    if (!splitLines(world.console, lines)) return "a console line does not end in CR LF";
    if (lines.empty() || !startsWith(lines.front(), "mevrolxx V0.3.61")) return "no banner";
    lines.erase(lines.begin());
    if (options & pauseBit) {
        if (lines.empty() || lines.back() != pausePrompt) return "no pause prompt at the end";
        lines.pop_back();
    }
    // A colour number that is not one ends the run before the picture is read.
    if (options & badColourNumberBit) {
        if (lines.size() != 1 || lines.front() != console::badColourNumber("16")) {
            return "no single colour number error";
        }
        if (world.files.size() != 1) return "output files after the colour number error";
        if (world.exitStatus != 1) return "exit status not 1 after the colour number error";
        if (!world.errors.empty()) return "a warning before the picture was read";
        return storedBroken;
    }
    // A sheet read as colours: the line of what was decided, then the sprites or the first
    // fault of the checks, which ends the run before any output.
    if (!lines.empty() && startsWith(lines.front(), " >> colours: background ")) {
        if (!(options & (coloursBit | pngNameBit))) return "a colours line for a sheet of pens";
        if (lines.front().back() != ')') return "a colours line without its palette";
        lines.erase(lines.begin());
        if (!lines.empty() && (startsWith(lines.front(), "Error: Colour #") ||
                               startsWith(lines.front(), "Error: Sprite "))) {
            if (lines.size() != 1) return "lines after a colour fault";
            if (world.files.size() != 1) return "output files after a colour fault";
            if (world.exitStatus != 1) return "exit status not 1 after a colour fault";
            return storedBroken;
        }
        if (options & colourNumbersBit) {
            if (world.files.count(spritePadName) != 0 && (options & spritePadBit) &&
                !(options & spritePadUncreatableBit) && !world.files.at(spritePadName).empty()) {
                const std::string& spd = world.files.at(spritePadName);
                const std::size_t at = (options & spritePad2Bit) ? 6 : 0;
                if (spd.compare(at, 3, std::string("\x06\x0E\x01", 3)) != 0) {
                    return "the SpritePad colours are not those given";
                }
            }
        }
    }
    if (world.inputConsumed != ((options & pauseBit) ? 1u : 0u)) return "input read wrongly";
    const bool errorPrinted = std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
        return startsWith(line, "Error:") || startsWith(line, "ERROR:");
    });
    if (world.exitStatus != (errorPrinted ? 1 : 0)) {
        return "exit status " + std::to_string(world.exitStatus) +
               (errorPrinted ? " after an error" : " after a run without one");
    }

    for (const auto& [name, content] : world.files) {
        if (name != sheetNameOf(options) && name != sourceName && name != rawName &&
            name != spritePadName && name != previewName && name != cName && name != prgName &&
            name != basicName) {
            return "a file was written that no option names: " + name;
        }
    }
    if (world.files.at(sheetNameOf(options)) != picture) return "the source picture was changed";

    // A single-line end of the reader or the locator: nothing was written.
    static const std::vector<std::string> singleLineEnds = stageErrors();
    const bool preview = std::find(world.arguments.begin(), world.arguments.end(), "-preview") !=
                         world.arguments.end();
    const bool stageError =
        lines.size() == 1 && (std::find(singleLineEnds.begin(), singleLineEnds.end(),
                                        lines.front()) != singleLineEnds.end() ||
                              (preview && lines.front() == console::pictureTooLargeForPreview));
    const bool noSprite = lines.size() == 1 && lines.front() == console::noSpriteData;
    const bool readWhole =
        !stageError || noSprite || lines.front() == console::pictureTooLargeForPreview;
    if (const std::string broken = checkCutWarning(warnings, options, picture, readWhole);
        !broken.empty()) {
        return broken;
    }
    if (stageError) {
        if (world.files.size() != 1) return "output files after a reading or locating error";
        if (!warnings.losses.empty() || !warnings.illegal.empty()) {
            return "a sprite's warning before any sprite";
        }
        // With no frame found, every pixel of the frame colour is on none.
        if (noSprite) {
            if (const std::string broken = checkStrayWarning(warnings, held, {}); !broken.empty()) {
                return broken;
            }
        } else if (!warnings.stray.empty()) {
            return "a frame warning after another end than no sprite";
        }
        return storedBroken;
    }
    // An output that cannot be created ends the run before any sprite: the first such one in
    // the order of creation is named, the ones before it exist and are empty, no later one does.
    if (const std::string broken = checkCreationEnd(world, options, preview, lines);
        broken != "go on") {
        if (!warnings.stray.empty() || !warnings.losses.empty() || !warnings.illegal.empty()) {
            return "a frame or sprite warning when no output could be created";
        }
        return !broken.empty() ? broken : storedBroken;
    }

    // Otherwise: sprite after sprite, complete ones first, then possibly the illegal-colour stop
    // or, with "-f" and "-spd2", the stop before a sprite beyond the SPD file's 256.
    const bool verbose = (options & verboseBit) != 0;
    const bool spritePad2 = (options & spritePadBit) != 0 && (options & spritePad2Bit) != 0;
    // The lowest limit ends the run: the SPD file's 256 sprites, or the room below $10000 of the
    // outputs bound to the address; on a tie the SPD file's, which comes first.
    std::size_t limit = SIZE_MAX;
    std::string limitMessage;
    if (spritePad2) {
        limit = 256;
        limitMessage = console::tooManySpritePad2Sprites;
    }
    if ((options & (prgBit | basicBit)) != 0) {
        const auto room = static_cast<std::size_t>((0x10000 - address.address) / 64);
        if (room < limit) {
            limit = room;
            limitMessage = console::spritesPastTheTop(address.text);
        }
    }
    bool limited = false;
    if (!lines.empty() && !limitMessage.empty() && lines.back() == limitMessage) {
        limited = true;
        lines.pop_back();
    }
    bool stopped = false;
    const std::vector<std::string>& illegalColourStop = illegalColourReport();
    if (!limited && lines.size() >= illegalColourStop.size() &&
        std::equal(illegalColourStop.begin(), illegalColourStop.end(),
                   lines.end() - static_cast<std::ptrdiff_t>(illegalColourStop.size()))) {
        stopped = true;
        lines.resize(lines.size() - illegalColourStop.size());
    }
    std::size_t sprites = 0;
    std::size_t at = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> origins;  // each sprite's, as printed
    while (at < lines.size()) {
        if (verbose) {
            if (lines[at] != "") return "no empty line before a progress line";
            ++at;
        }
        // The progress line up to the position, which the oracle does not know.
        const std::string line(
            console::progressLine(static_cast<std::ptrdiff_t>(sprites), {}, 0).view());
        const std::string progress = line.substr(0, line.find(" at ") + 4);
        if (at >= lines.size() || !startsWith(lines[at], progress)) {
            return "unexpected console line: " + std::string(at < lines.size() ? lines[at] : "");
        }
        std::vector<std::uint64_t> place;
        if (!matches(lines[at], " >> processing sprite: # at position #, # | offset: #", place)) {
            return "a progress line of another form: " + std::string(lines[at]);
        }
        origins.emplace_back(static_cast<std::int64_t>(place[1]),
                             static_cast<std::int64_t>(place[2]));
        ++at;
        ++sprites;
        if (!verbose) continue;
        if (at >= lines.size() || lines[at] != "") return "no empty line after a progress line";
        ++at;
        int rows = 0;
        bool illegalRow = false;
        while (at < lines.size() && rows < 21 && lines[at] != "") {
            if (illegalRow) return "a row line after a row with an illegal colour";
            const std::string_view row = lines[at];
            if (!isRowPicture(row.substr(0, 24)) || row.compare(24, 3, " - ") != 0) {
                return "malformed row line: " + std::string(row);
            }
            illegalRow = row.find('?') < 24;
            ++rows;
            ++at;
        }
        const bool last = at == lines.size();
        if (stopped && last) {
            if (!illegalRow) return "the stop does not follow a row with an illegal colour";
        } else if (rows != 21 || illegalRow) {
            return "a sprite without its 21 legal rows";
        }
    }
    if (sprites == 0) return "neither an error nor a sprite";
    if (limited && sprites != limit) return "the sprite limit after another number of sprites";
    if (sprites > limit) return "more sprites than the lowest limit";
    const std::size_t blocks = stopped ? sprites - 1 : sprites;
    if (const std::string broken = checkSpriteWarnings(warnings, held, origins, blocks, stopped);
        !broken.empty()) {
        return broken;
    }
    if (stopped || limited) {
        if (!warnings.stray.empty()) return "a frame warning after a run that did not end whole";
    } else if (const std::string broken = checkStrayWarning(warnings, held, origins);
               !broken.empty()) {
        return broken;
    }

    {
        if (world.files.count(sourceName) == 0) return "no source file";
        const std::string& source = world.files.at(sourceName);
        if (countOf(source, "\n") != countOf(source, "\r\n")) {
            return "a source line without its CR";
        }
        if (const std::string broken =
                checkSourceFile(world, options, blocks, !stopped && !limited);
            !broken.empty()) {
            return broken;
        }
    }
    if (!(options & rawBit)) {
        if (world.files.count(rawName) != 0) return "a raw file without -b";
    } else {
        if (world.files.count(rawName) == 0) return "no raw file";
        const std::string& raw = world.files.at(rawName);
        if (raw.size() != 64 * blocks) return "the raw file does not hold whole blocks";
        for (std::size_t k = 63; k < raw.size(); k += 64) {
            if (raw[k] != 0) return "a raw block does not end in 0";
        }
    }
    if (const std::string broken = checkSpritePadFile(world, options, blocks); !broken.empty()) {
        return broken;
    }
    if (const std::string broken =
            checkNewOutputs(world, options, blocks, !stopped && !limited, address.address);
        !broken.empty()) {
        return broken;
    }
    // The preview is written on every end once the outputs were created, the limit included.
    if (!preview) {
        if (world.files.count(previewName) != 0) return "a preview without -preview";
    } else if (const std::string broken = checkPreviewFile(world, sheet.size); !broken.empty()) {
        return broken;
    }
    return storedBroken;
}

}  // namespace mevrolxx::fuzzing
