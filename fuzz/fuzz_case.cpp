// One fuzz input as one whole run of the tool in memory, and the properties every run must keep.
#include "fuzz_case.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "app/console_text.h"
#include "app/run.h"
#include "aseprite_builder.h"
#include "picture/aseprite_reader.h"
#include "picture/bmp_reader.h"
#include "picture/picture_scale.h"
#include "picture/pixel_buffer.h"
#include "picture/png_reader.h"
#include "platform/platform.h"

namespace mevrolxx::fuzzing {

namespace {

const std::string bmpName = "sheet.bmp";
const std::string pngName = "sheet.png";
const std::string asepriteName = "sheet.aseprite";
const std::string sourceName = "out.asm";
const std::string rawName = "out.bin";
const std::string spritePadName = "out.spd";
const std::string previewName = "out.png";
const std::string cName = "out.c";
const std::string prgName = "out.prg";
const std::string basicName = "out.bas";
const std::string cHeaderName = "out.h";
// Sheets up to this many pixels get "-preview" when the option bits ask for it; so do those
// whose preview is too large, which end before any output.
// 4,636 inputs a second against 3,365 at 2^16, `fuzz/run-fuzzer.sh 120`.
constexpr std::int64_t largestPreviewedSheet = std::int64_t{1} << 13;
const std::string pausePrompt(console::pausePrompt);
// How the banner, the console's first line, opens in every build.
const std::string bannerStart = "mevrolxx V0.3.61";

// The single-line ends of the reading stage: every reading failure but the missing file (the
// harness always provides the picture).
std::vector<std::string> readFailureLines() {
    std::vector<std::string> errors;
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

std::uint32_t addressCodeOf(std::uint64_t options) {
    return static_cast<std::uint32_t>((options & addressBits) >> addressShift);
}

// "-scale" by code 1 to 3, typed here on their own: the value, or 0 for one the tool must refuse.
struct ScaleChoice {
    const char* text;
    int scale;
};

const ScaleChoice scaleChoices[4] = {{"", 1}, {"2", 2}, {"3", 3}, {"0", 0}};

std::uint32_t scaleCodeOf(std::uint64_t options) {
    return static_cast<std::uint32_t>((options & scaleBits) >> scaleShift);
}

// The scale the run reads the sheet at: 1 without "-scale" or with one the tool refuses.
int scaleOf(std::uint64_t options) {
    return std::max(scaleChoices[scaleCodeOf(options)].scale, 1);
}

// The grid's gap, or -1 for none (no "-grid", or a gap the tool refuses).
int gridGapIn(std::uint64_t options, std::string_view picture) {
    if ((options & gridBit) == 0) return -1;
    const std::string gap = gridGapOf(picture);
    return gap == "9" ? -1 : gap[0] - '0';
}

// The address of "-at" as the run's command line gives it: with spellingBit a "$" address as
// "0x".
std::string addressWordOf(std::uint64_t options) {
    const std::string text = addressChoices[addressCodeOf(options)].text;
    if ((options & spellingBit) != 0 && !text.empty() && text[0] == '$') {
        return "0x" + text.substr(1);
    }
    return text;
}

std::uint64_t optionsOf(std::string_view bytes) {
    if (bytes.size() < optionBytes) return 0;
    std::uint64_t options = 0;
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
    const std::uint64_t options = optionsOf(bytes);
    if ((options & pngNameBit) != 0 && (options & unknownSizeBit) != 0 &&
        !isAsepritePicture(picture)) {
        setChunkCrcs(picture);
    }
    return picture;
}

const std::string& sheetNameOf(std::uint64_t options) {
    return (options & pngNameBit) != 0 ? pngName : bmpName;
}

// The name the run reads `picture` under.
const std::string& sheetNameFor(std::uint64_t options, std::string_view picture) {
    return isAsepritePicture(picture) ? asepriteName : sheetNameOf(options);
}

// Whether the run's reader does not learn the picture's size, as from a pipe; the PNG reader
// never asks for it.
bool unknownSizeOf(std::uint64_t options) {
    return (options & unknownSizeBit) != 0 && (options & pngNameBit) == 0;
}

// A sheet's width and height as its reader takes them, whether or not it reads the rest.
using SheetSize = std::pair<std::int64_t, std::int64_t>;

// The sheet as the run's reader holds it, its size, and what is wrong with what it holds.
struct HeldSheet {
    PixelBuffer pixels;  // with "-scale", the picture that many times smaller
    SheetSize size;
    SheetSize shown;  // the size of `pixels`: with "-scale", of the smaller picture
    std::string broken;
    ReadFailure failure = ReadFailure::none;
    MixedBlock mixed;      // with "-scale", the first block of two colours
    PixelBuffer drawn;     // with "-scale", the picture as drawn
    bool colours = false;  // the reader read the pixels as colours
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

std::size_t dialectCodeOf(std::uint64_t options) {
    return static_cast<std::size_t>((options & dialectBits) >> dialectShift);
}

const DialectText& dialectOf(std::uint64_t options) {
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
                           bool holdEveryRow, PixelBuffer& pixels, SheetSize& size,
                           ReadFailure& failure, bool& readAsColours) {
    memory::World world;
    world.files[bmpName] = std::string(picture);
    world.unknownSizes = unknownSize;
    BmpHeader header;
    PicturePalette palette;
    PictureColours sheetColours;
    const ReadFailure load = memory::readInWorld(world, bmpName, [&](platform::FileId file) {
        return loadBitmap(file, header, pixels, palette, colours ? &sheetColours : nullptr,
                          {.holdEveryRow = holdEveryRow, .frameless = FramelessRows::dropped});
    });
    size = {pixels.width, pixels.height};
    failure = load != ReadFailure::none ? load : bmpFormatError(header);
    readAsColours = sheetColours.read;
    if (load == ReadFailure::tooLarge) return "";
    std::string broken;
    const std::uint64_t stored = storedPixels(pixels, broken);
    if (!broken.empty()) return broken;
    if (stored > picture.size()) return "more pixels stored than the file holds";
    return "";
}

// What the checks of the output files know of a run that went through its sprites.
struct OutputRun {
    const memory::World& world;
    std::uint64_t options = 0;
    std::size_t blocks = 0;  // the whole sprites written
    bool complete = false;   // every sprite of the sheet: no limit and no illegal colour stopped it
    bool stopped = false;    // an illegal colour stopped it, in the sprite after the blocks
    const AddressChoice& address;  // of "-at", or the default
    SheetSize size;                // the sheet's, as its reader takes it
    bool colourSheet = false;      // the run read the sheet as colours
    SheetSize shown;               // the sheet's as the run reads it: with "-scale", smaller
    // Each written sprite's part in an overlay pair, as its progress line tells: 'u' the
    // multicolour sprite under the next, 'o' the hires sprite over the one before, '-' none;
    // '?' the last sprite before a sprite limit, whose hires sprite may be the one cut off.
    std::string overlays;
    // The sheet's objects by the plain rule, in the order met: first sprite, columns, rows.
    std::vector<std::array<std::size_t, 3>> objects;
};

// Whether a sprite of part `role` (OutputRun::overlays) may have the flag of a sprite another lies
// over (`under`): a pair's multicolour sprite must, any other must not, the one before a limit
// may.
bool maybeUnder(char role, bool under) {
    return role == '?' || under == (role == 'u');
}

// The SpritePad file of a run that wrote `blocks` whole sprites: colour bytes (on a colour sheet
// those given by "-bg", "-mc1" and "-mc2"), then whole blocks whose bytes are the raw file's and
// whose flag agrees with the sprite's label. With "-spd2" the SPD version 1 layout around them:
// "SPD", version 1, the sprites minus 1, one animation, and after the blocks that animation
// (0, 0, 1, 0); with no block, an empty file.
std::string checkSpritePadFile(const OutputRun& run) {
    const memory::World& world = run.world;
    const std::uint64_t options = run.options;
    const std::size_t blocks = run.blocks;
    const std::string comment(dialectOf(options).spriteComment);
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
    if (run.colourSheet && (options & colourNumbersBit) &&
        file.compare(colours, 3, std::string("\x06\x0E\x01", 3)) != 0) {
        return "the SpritePad colours are not those given";
    }
    const auto raw = world.files.find(rawName);
    const auto source = world.files.find(sourceName);
    std::size_t label = 0;
    for (std::size_t n = 0; n < blocks; ++n) {
        const std::size_t block = colours + 3 + 64 * n;
        const auto flag = static_cast<std::uint8_t>(file[block + 63]);
        if ((flag & 0x60) != 0) return "SpritePad flag bits 5 or 6 set";
        if (!maybeUnder(run.overlays[n], (flag & 0x10) != 0)) {
            return "SpritePad flag bit 4 without an overlay pair, or a pair without it";
        }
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

// The source file's lines as the checks below walk them, and what they need of its form.
struct SourceLines {
    std::vector<std::string_view> lines;
    std::size_t at = 0;  // the next line to check
    const DialectText& dialect;
    bool hex = false;
    std::string name;  // the label name with "-l"
};

// The SpritePad file when it holds colours and blocks, else nullptr; and where in it the three
// colour bytes start: after "SPD", the version and two counts with "-spd2".
const std::string* filledSpritePadFile(const OutputRun& run) {
    const auto spritePad = run.world.files.find(spritePadName);
    if (spritePad == run.world.files.end() || spritePad->second.empty()) return nullptr;
    return &spritePad->second;
}

std::size_t spritePadColoursAt(std::uint64_t options) {
    return (options & spritePad2Bit) ? 6 : 0;
}

// Each block: its sprite comment line (with "-l" followed by its NAME_n: line), 21 data lines in
// the dialect's number form, the align byte and an empty line. Notes each block's packing.
std::string checkSourceBlocks(SourceLines& source, std::size_t blocks, bool labels,
                              const std::string& overlays, std::vector<bool>& multicolour) {
    const std::vector<std::string_view>& lines = source.lines;
    const DialectText& dialect = source.dialect;
    std::size_t& at = source.at;
    for (std::size_t n = 0; n < blocks; ++n) {
        const std::string comment = std::string(dialect.spriteComment) + std::to_string(n);
        // A pair's comment lines name the other sprite: the multicolour one under the hires one.
        const std::string under = ", under sprite " + std::to_string(n + 1);
        const std::string role = overlays[n] == 'u'   ? under
                                 : overlays[n] == 'o' ? ", over sprite " + std::to_string(n - 1)
                                                      : std::string();
        const bool hires = lines[at] == comment + " - HIRES" + role;
        const bool cutOffPair =
            overlays[n] == '?' && lines[at] == comment + " - MULTICOLOR" + under;
        if ((!hires && !cutOffPair && lines[at] != comment + " - MULTICOLOR" + role) ||
            (overlays[n] == 'u' && hires) || (overlays[n] == 'o' && !hires)) {
            return "no sprite comment line for sprite " + std::to_string(n);
        }
        multicolour.push_back(!hires);
        ++at;
        if (labels && lines[at++] != source.name + "_" + std::to_string(n) + ":") {
            return "no label line after sprite comment line " + std::to_string(n);
        }
        for (int r = 0; r < 21; ++r, ++at) {
            const std::string_view line = lines[at];
            if (!startsWith(line, dialect.directive)) return "a data line without its directive";
            for (std::size_t b = 0; b < 3; ++b) {
                if (readNumber(line, dialect.directive.size() + 5 * b, dialect, source.hex) < 0) {
                    return "a data line number not in the dialect's form: " + std::string(line);
                }
            }
        }
        at += 2;  // the align byte and the empty line
    }
    return "";
}

// The colour table after the blocks: NAME_colours:, then lines of up to 16 numbers apart by
// ", ", each agreeing with its sprite's packing and with the SpritePad file's flag; an empty line.
std::string checkSourceColourTable(SourceLines& source, const OutputRun& run,
                                   const std::vector<bool>& multicolour) {
    const std::vector<std::string_view>& lines = source.lines;
    const DialectText& dialect = source.dialect;
    std::size_t& at = source.at;
    if (lines[at++] != source.name + "_colours:") return "no colour table after the last block";
    const std::string* spritePad = filledSpritePadFile(run);
    const std::size_t spritePadColours = spritePadColoursAt(run.options);
    for (std::size_t n = 0; n < run.blocks; ++n) {
        if (n % 16 == 0 && !startsWith(lines[at], dialect.directive)) {
            return "a colour table line without its directive";
        }
        const std::string_view line = lines[at];
        const std::size_t field = dialect.directive.size() + 5 * (n % 16);
        const int value = readNumber(line, field, dialect, source.hex);
        if (value < 0)
            return "a colour table number not in the dialect's form: " + std::string(line);
        if ((value & 0x60) != 0 || ((value & 0x80) != 0) != multicolour[n] ||
            !maybeUnder(run.overlays[n], (value & 0x10) != 0)) {
            return "a colour table entry disagrees with its sprite's packing";
        }
        if (spritePad != nullptr &&
            static_cast<std::uint8_t>((*spritePad)[spritePadColours + 3 + 64 * n + 63]) != value) {
            return "a colour table entry differs from the SpritePad flag";
        }
        const bool lastOnLine = n % 16 == 15 || n + 1 == run.blocks;
        if (lastOnLine ? line.size() != field + 3 : line.compare(field + 3, 2, ", ") != 0) {
            return "a colour table line not of 16 numbers apart by \", \"";
        }
        if (lastOnLine) ++at;
    }
    if (lines[at++] != "") return "no empty line after the colour table";
    return "";
}

// The constants at the end: the count, then the three colours as decimal numbers up to 15, the
// SpritePad file's; an empty line.
std::string checkSourceConstants(SourceLines& source, const OutputRun& run) {
    const std::vector<std::string_view>& lines = source.lines;
    std::size_t& at = source.at;
    const std::string opener = std::string(source.dialect.constantOpener) + source.name;
    if (lines[at++] != opener + "_count = " + std::to_string(run.blocks)) {
        return "a wrong count line";
    }
    const std::string* spritePad = filledSpritePadFile(run);
    const std::size_t spritePadColours = spritePadColoursAt(run.options);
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
        if (spritePad != nullptr &&
            static_cast<std::uint8_t>((*spritePad)[spritePadColours + k]) != std::stoi(value)) {
            return "a colour constant differs from the SpritePad file";
        }
    }
    for (std::size_t k = 0; k < run.objects.size(); ++k) {
        const std::string object = opener + "_object_" + std::to_string(k);
        const auto& [first, columns, rows] = run.objects[k];
        if (lines[at++] != object + " = " + std::to_string(first) ||
            lines[at++] != object + "_columns = " + std::to_string(columns) ||
            lines[at++] != object + "_rows = " + std::to_string(rows)) {
            return "an object's constants are not those of the object frame";
        }
    }
    if (lines[at] != "") return "no empty line at the end";
    return "";
}

// The source file of a run that wrote `blocks` whole sprites: the header, the blocks, and with
// "-l" the align line and, after a complete run only, the colour table and the constants.
std::string checkSourceFile(const OutputRun& run) {
    const std::string& file = run.world.files.at(sourceName);
    if (countOf(file, "\n") != countOf(file, "\r\n")) return "a source line without its CR";
    const bool labels = (run.options & labelBit) != 0;
    SourceLines source = {
        .dialect = dialectOf(run.options),
        .hex = (run.options & hexBit) != 0,
        .name = labels ? labelNameOf(run.world.files.at(sheetNameOf(run.options))) : std::string(),
    };
    const std::vector<std::string_view>& lines = source.lines;
    if (!splitLines(file, source.lines)) return "a source line does not end in CR LF";
    const std::size_t blocks = run.blocks;
    const std::size_t tableLines = (blocks + 15) / 16;
    const std::size_t expected =
        labels ? 4 + 25 * blocks + (run.complete ? 7 + tableLines + 3 * run.objects.size() : 0)
               : 2 + 24 * blocks;
    if (lines.size() != expected) {
        return "the source file does not hold " + std::to_string(blocks) + " whole blocks";
    }
    if (!startsWith(lines[0], source.dialect.header)) return "no header line in the source file";
    if (lines[1] != "") return "no empty line after the header";
    source.at = 2;
    if (labels) {
        if (lines[2] != source.dialect.alignStart || lines[3] != "")
            return "no align line after the header";
        source.at = 4;
    }
    std::vector<bool> multicolour;
    if (std::string broken = checkSourceBlocks(source, blocks, labels, run.overlays, multicolour);
        !broken.empty()) {
        return broken;
    }
    if (!labels || !run.complete) return "";
    if (std::string broken = checkSourceColourTable(source, run, multicolour); !broken.empty()) {
        return broken;
    }
    return checkSourceConstants(source, run);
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
std::string checkCFile(const OutputRun& run) {
    const memory::World& world = run.world;
    const std::uint64_t options = run.options;
    const std::size_t blocks = run.blocks;
    const bool complete = run.complete;
    const std::string& file = world.files.at(cName);
    if (blocks == 0) return file.empty() ? "" : "a C file without a sprite is not empty";
    std::vector<std::string_view> lines;
    if (!splitLines(file, lines)) return "a C line does not end in CR LF";
    const bool hex = (options & hexBit) != 0;
    const std::string name = (options & labelBit) != 0
                                 ? labelNameOf(world.files.at(sheetNameOf(options)))
                                 : std::string("sprites");
    // With the header: its include line and an empty line, and no enum of its own.
    const bool header = (options & cHeaderBit) != 0;
    const std::size_t head = header ? 2 : 0;
    const std::size_t arrayLines = head + 4 + 23 * blocks;
    const std::size_t objectLines = header ? 0 : 3 * run.objects.size();
    const std::size_t trailerLines = header ? 3 : 10 + objectLines;
    if (lines.size() != arrayLines + (complete ? trailerLines + (blocks + 15) / 16 : 0)) {
        return "the C file does not hold " + std::to_string(blocks) + " whole sprites";
    }
    if (header && (lines[2] != "#include \"" + cHeaderName + "\"" || lines[3] != "")) {
        return "the C file does not include its header";
    }
    // The array names the sprites of a complete run, written before the first: after an illegal
    // colour more than were written.
    const std::string opening = "const unsigned char " + name + "[";
    std::size_t count = 0;
    if (startsWith(lines[head + 2], opening)) {
        const std::string_view rest = lines[head + 2].substr(opening.size());
        std::from_chars(rest.data(), rest.data() + rest.size(), count);
    }
    if (!startsWith(lines[0], "/* Generated") || lines[1] != "" ||
        lines[head + 2] != opening + std::to_string(count) + " * 64] = {" ||
        (run.stopped ? count <= blocks : count != blocks) || lines[arrayLines - 1] != "};") {
        return "the C array's lines around the sprites are wrong";
    }
    std::string bytes;
    for (std::size_t n = 0; n < blocks; ++n) {
        const std::size_t first = head + 3 + 23 * n;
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
        "const unsigned char " + name + "_colours[" + std::to_string(blocks) + "] = {") {
        return "the C file's colour table is wrong";
    }
    if (header) return lines.back() == "};" ? "" : "the C file's colour table is not closed";
    if (lines[lines.size() - 6 - objectLines] != "enum {" ||
        lines[lines.size() - 5 - objectLines] !=
            "    " + name + "_count = " + std::to_string(blocks) + "," ||
        lines.back() != "};") {
        return "the C file's colour table or constants are wrong";
    }
    for (std::size_t k = 0; k < run.objects.size(); ++k) {
        const std::string object = "    " + name + "_object_" + std::to_string(k);
        const auto& [first, columns, rows] = run.objects[k];
        const std::size_t line = lines.size() - 1 - objectLines + 3 * k;
        const char* last = k + 1 == run.objects.size() ? "" : ",";
        if (lines[line] != object + " = " + std::to_string(first) + "," ||
            lines[line + 1] != object + "_columns = " + std::to_string(columns) + "," ||
            lines[line + 2] != object + "_rows = " + std::to_string(rows) + last) {
            return "an object's C constants are not those of the object frame";
        }
    }
    return "";
}

// The C header of a run that wrote `blocks` whole sprites: empty with none; else its comment
// line, the guard of its name, the array's declaration and after a complete run the colour
// table's and the constants, as the C file names them.
std::string checkCHeader(const OutputRun& run) {
    const std::string& file = run.world.files.at(cHeaderName);
    if (run.blocks == 0) return file.empty() ? "" : "a C header without a sprite is not empty";
    std::vector<std::string_view> lines;
    if (!splitLines(file, lines)) return "a C header line does not end in CR LF";
    const std::string name = (run.options & labelBit) != 0
                                 ? labelNameOf(run.world.files.at(sheetNameOf(run.options)))
                                 : std::string("sprites");
    // The array as the C file declares it: the sprites of a complete run, after an illegal colour
    // more than were written.
    std::string count = std::to_string(run.blocks);
    const std::string opening = "extern const unsigned char " + name + "[";
    if (run.stopped && lines.size() > 5 && startsWith(lines[5], opening)) {
        const std::string_view rest = lines[5].substr(opening.size());
        std::size_t declared = 0;
        std::from_chars(rest.data(), rest.data() + rest.size(), declared);
        if (declared > run.blocks) count = std::to_string(declared);
    }
    std::vector<std::string> expected = {"", "#ifndef OUT_H", "#define OUT_H", "",
                                         opening + count + " * 64];"};
    if (run.complete) {
        for (std::string line :
             {"extern const unsigned char " + name + "_colours[" + count + "];", std::string(),
              std::string("enum {"), "    " + name + "_count = " + count + ","}) {
            expected.push_back(std::move(line));
        }
    }
    // Three colours, each object's three constants and the closing line.
    const std::size_t enumValues = run.complete ? 4 + 3 * run.objects.size() : 0;
    if (lines.size() != 1 + expected.size() + enumValues + 2 ||
        !startsWith(lines[0], "/* Generated") || lines[lines.size() - 2] != "" ||
        lines.back() != "#endif") {
        return "the C header does not have its lines";
    }
    for (std::size_t k = 0; k < expected.size(); ++k) {
        if (lines[1 + k] != expected[k])
            return "a C header line is wrong: " + std::string(lines[1 + k]);
    }
    if (run.complete) {
        const std::size_t at = 1 + expected.size();
        const char* colours[] = {"_background = ", "_multicolour1 = ", "_multicolour2 = "};
        for (std::size_t k = 0; k < 3; ++k) {
            if (!startsWith(lines[at + k], "    " + name + colours[k])) {
                return "a C header constant is wrong: " + std::string(lines[at + k]);
            }
        }
        if (lines[at + 3 + 3 * run.objects.size()] != "};") {
            return "the C header's enum is not closed";
        }
    }
    return "";
}

// The BASIC listing of a run that wrote `blocks` whole sprites: empty with none; else lines in
// tens from 10, none longer than 79 characters, capitals only, the loader's count and address,
// and DATA lines whose numbers are the raw file's.
std::string checkBasicListing(const OutputRun& run) {
    const memory::World& world = run.world;
    const std::size_t blocks = run.blocks;
    const std::int64_t address = run.address.address;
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

// The raw file: the blocks written, each ending in its 0 byte.
std::string checkRawFile(const OutputRun& run) {
    const std::string& raw = run.world.files.at(rawName);
    if (raw.size() != 64 * run.blocks) return "the raw file does not hold whole blocks";
    for (std::size_t k = 63; k < raw.size(); k += 64) {
        if (raw[k] != 0) return "a raw block does not end in 0";
    }
    return "";
}

// The PRG file: the sprites' address as its load address, then the raw file's blocks.
std::string checkPrgFile(const OutputRun& run) {
    const std::string& prg = run.world.files.at(prgName);
    const std::int64_t address = run.address.address;
    if (prg.size() != 2 + 64 * run.blocks) return "the PRG file does not hold whole blocks";
    if (static_cast<std::uint8_t>(prg[0]) != (address & 0xFF) ||
        static_cast<std::uint8_t>(prg[1]) != (address >> 8)) {
        return "the PRG file's load address is not the sprites' address";
    }
    const auto raw = run.world.files.find(rawName);
    if (raw != run.world.files.end() && prg.compare(2, std::string::npos, raw->second) != 0) {
        return "the PRG file's blocks are not the raw file";
    }
    return "";
}

// The PNG reader holds pixel memory in step with the image data it decoded, whatever IHDR
// claims, and keeps only rows it decoded, inside the picture; `pixels` as it keeps them.
std::string checkPngPixels(std::string_view picture, bool unknownSize, bool colours,
                           bool holdEveryRow, PixelBuffer& pixels, SheetSize& size,
                           ReadFailure& failure, bool& readAsColours) {
    memory::World world;
    world.files[pngName] = std::string(picture);
    world.unknownSizes = unknownSize;
    PngImage image;
    PicturePalette palette;
    PictureColours sheetColours;
    const ReadFailure load = memory::readInWorld(world, pngName, [&](platform::FileId file) {
        return loadPng(file, image, pixels, palette,
                       colours ? PixelMeaning::colours : PixelMeaning::pens, &sheetColours,
                       {.holdEveryRow = holdEveryRow, .frameless = FramelessRows::dropped});
    });
    size = {image.header.width, image.header.height};
    failure = load;
    readAsColours = sheetColours.read;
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

// What the PNG rules say of a file, read plainly front to back: the reader must end with "damaged"
// exactly on a damaged file, unless another of its failures comes first.
enum class PngVerdict {
    intact,
    damaged,
    otherFailure,  // the signature, or IHDR's format, interlace or size, ends the read first
};

// The image data of an IDAT stream by the plain rules: one zlib stream whose end and Adler-32 are
// there, inflating to at least `rows` × (1 + `rowBytes`) bytes whose filter bytes are 0 to 4.
// What the stream holds after those bytes, and what follows its end, does not count.
bool imageDataHolds(const std::string& stream, std::uint64_t rows, std::uint64_t rowBytes) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    const std::uint64_t expected = rows * (rowBytes + 1);
    std::uint64_t at = 0;  // inflated so far
    bool holds = true;
    int status = Z_OK;
    std::vector<Bytef> out(4096);
    while (holds && status == Z_OK) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        status = inflate(&z, Z_NO_FLUSH);
        const std::size_t got = out.size() - z.avail_out;
        for (std::size_t k = 0; k < got; ++k, ++at) {
            if (at < expected && at % (rowBytes + 1) == 0 && out[k] > 4) holds = false;
        }
        if (status == Z_BUF_ERROR || (status == Z_OK && got == 0 && z.avail_in == 0)) break;
    }
    inflateEnd(&z);
    return holds && status == Z_STREAM_END && at >= expected;
}

PngVerdict plainPngVerdict(const std::string& file) {
    static const std::string signature = "\x89PNG\r\n\x1A\n";
    if (file.compare(0, 8, signature) != 0) return PngVerdict::otherFailure;
    const auto crcHolds = [&](std::size_t at, std::uint32_t length) {
        const auto* bytes = reinterpret_cast<const Bytef*>(file.data() + at + 4);
        return crc32(0, bytes, length + 4) == bigEndian(file, at + 8 + length);
    };
    if (file.size() < 33 || bigEndian(file, 8) != 13 || file.compare(12, 4, "IHDR") != 0 ||
        !crcHolds(8, 13)) {
        return PngVerdict::damaged;
    }
    const std::uint64_t width = bigEndian(file, 16);
    const std::uint64_t height = bigEndian(file, 20);
    const auto depth = static_cast<std::uint8_t>(file[24]);
    const auto colour = static_cast<std::uint8_t>(file[25]);
    if (width == 0 || height == 0 || file[26] != 0 || file[27] != 0) return PngVerdict::damaged;
    const bool indexed = colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8);
    if (!indexed && !((colour == 2 || colour == 6) && depth == 8)) return PngVerdict::otherFailure;
    if (file[28] != 0 || width * height > 0x7FFFFFFF) return PngVerdict::otherFailure;
    const std::uint64_t channels = colour == 2 ? 3 : colour == 6 ? 4 : 1;
    const std::uint64_t rowBytes = (width * depth * channels + 7) / 8;
    std::string stream;
    bool imageSeen = false;
    for (std::size_t at = 33;;) {
        if (file.size() - at < 8) return PngVerdict::damaged;
        const std::uint32_t length = bigEndian(file, at);
        const std::string type = file.substr(at + 4, 4);
        if (length > 0x7FFFFFFF) return PngVerdict::damaged;
        for (const char c : type) {
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return PngVerdict::damaged;
        }
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        if (critical && type != "PLTE" && type != "IDAT" && type != "IEND") {
            return PngVerdict::damaged;
        }
        if (type == "PLTE" && (imageSeen || length == 0 || length % 3 != 0 || length > 768)) {
            return PngVerdict::damaged;
        }
        if (type == "IEND" && length != 0) return PngVerdict::damaged;
        if (file.size() - at - 8 < std::uint64_t{length} + 4) return PngVerdict::damaged;
        if (critical && !crcHolds(at, length)) return PngVerdict::damaged;
        if (type == "IDAT") {
            imageSeen = true;
            stream.append(file, at + 8, length);
        }
        if (type == "IEND") break;
        at += 12 + std::size_t{length};
    }
    return imageDataHolds(stream, height, rowBytes) ? PngVerdict::intact : PngVerdict::damaged;
}

// Sheets up to this many pixels get their warnings checked against the plain rules.
constexpr std::int64_t largestReckonedSheet = std::int64_t{1} << 22;

// The scale check by the plain rule, on a sheet small enough to reckon: the first block (N x N
// pixels from the top-left, a partial last column and row left out) holding two colours, row by
// row, is `mixed`; with none, every pixel of the smaller picture is its block's colour, and every
// frame-colour pixel of it is held in `smaller`.
std::string scaleCheck(const PixelBuffer& drawn, int scale, const MixedBlock& mixed,
                       const PixelBuffer& smaller) {
    const std::int64_t width = std::max(drawn.width, 0) / scale;
    const std::int64_t height = std::max(drawn.height, 0) / scale;
    if (std::int64_t{std::max(drawn.width, 0)} * std::max(drawn.height, 0) > largestReckonedSheet) {
        return "";
    }
    for (std::int64_t by = 0; by < height; ++by) {
        for (std::int64_t bx = 0; bx < width; ++bx) {
            const std::int64_t corner = by * scale * drawn.width + bx * scale;
            const std::uint8_t colour = pixelAt(drawn, corner);
            for (std::int64_t k = 0; k < std::int64_t{scale} * scale; ++k) {
                if (pixelAt(drawn, corner + k / scale * drawn.width + k % scale) == colour) {
                    continue;
                }
                return mixed.x == bx * scale && mixed.y == by * scale
                           ? ""
                           : "the scale check names another block than the first of two colours";
            }
            const std::int64_t at = by * width + bx;
            if (mixed.found()) continue;  // the smaller picture was left incomplete
            if (colour == 255 && runAt(smaller, at) == nullptr) {
                return "a frame-colour pixel of the smaller picture not held";
            }
            if (runAt(smaller, at) != nullptr && pixelAt(smaller, at) != colour) {
                return "a pixel of the smaller picture not its block's colour";
            }
        }
    }
    return mixed.found() ? "the scale check names a block of one colour" : "";
}

// The sheet read once more, as the run's reader reads it: as colours with "-colours" (an RGB PNG
// always), so that the frame colour is the one the run looks for. Both the check of what the
// reader holds and the warnings' plain rules take it, and the size decides the preview.
// With "-grid" or "-scale" the reader holds every row; with "-scale", the sheet is then the
// picture that many times smaller, as shrinkPixels makes it, which agrees with the plain rule
// (scaleCheck) on every sheet small enough to reckon.
HeldSheet readSheet(std::uint64_t options, std::string_view picture) {
    HeldSheet sheet;
    const bool colours = (options & (coloursBit | paletteBit)) != 0;
    const bool unknownSize = unknownSizeOf(options);
    const bool grid = gridGapIn(options, picture) >= 0;
    const int scale = scaleOf(options);
    const bool holdEveryRow = grid || scale > 1;
    PixelBuffer& target = scale > 1 ? sheet.drawn : sheet.pixels;
    sheet.broken = (options & pngNameBit) != 0
                       ? checkPngPixels(picture, unknownSize, colours, holdEveryRow, target,
                                        sheet.size, sheet.failure, sheet.colours)
                       : checkBmpPixels(picture, unknownSize, colours, holdEveryRow, target,
                                        sheet.size, sheet.failure, sheet.colours);
    sheet.shown = sheet.size;
    if (scale == 1 || !sheet.broken.empty() || sheet.failure != ReadFailure::none) return sheet;
    sheet.mixed = shrinkPixels(sheet.drawn, scale, grid, sheet.pixels);
    sheet.shown = {sheet.pixels.width, sheet.pixels.height};
    sheet.broken = scaleCheck(sheet.drawn, scale, sheet.mixed, sheet.pixels);
    return sheet;
}

// Whether the run gets "-preview": asked for, and a sheet small enough to preview in a fuzz run
// or too large for any preview.
bool previewed(std::uint64_t options, const SheetSize& size) {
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
std::string checkPreviewFile(const OutputRun& run) {
    const std::string& file = run.world.files.at(previewName);
    memory::World reading;
    reading.files[previewName] = file;
    PngImage image;
    PixelBuffer pixels;
    PicturePalette palette;
    const ReadFailure read = memory::readInWorld(reading, previewName, [&](platform::FileId id) {
        return loadPng(id, image, pixels, palette);
    });
    if (read != ReadFailure::none) return "the preview is no PNG the reader takes";
    const auto [width, height] = run.shown;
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

struct Warnings;
std::string readColourWarning(std::string_view line, Warnings& warnings);

// The warnings of a run as read back from standard error, each kind at most once.
struct Warnings {
    std::string broken;  // what is wrong with the text; empty when it is only such lines
    std::vector<std::uint64_t> stray;           // count, x, y
    std::vector<std::uint64_t> losses;          // count, first sprite
    std::vector<std::uint64_t> illegal;         // index, x, y, sprite
    std::vector<std::uint64_t> cut;             // bytes
    std::vector<std::uint64_t> onlyBackground;  // sprite, for each such sprite
    bool ambiguity = false;                     // two palettes number a colour otherwise
    bool magentaHint = false;                   // a sheet of pens has frames in magenta
    std::vector<std::string> copies;            // the error lines' copies, without the tool's name
    std::vector<std::string> areas;             // the sprite address's area warnings, whole
    std::vector<std::string> basic;             // the BASIC listing's room warnings, whole

    // Whether any warning is there (the copies are none).
    bool any() const {
        return !stray.empty() || !losses.empty() || !illegal.empty() || !cut.empty() ||
               !areas.empty() || !basic.empty() || !onlyBackground.empty() || ambiguity ||
               magentaHint;
    }
};

// A warning of a sheet in colours, or the hint for one read as pens, into `warnings`: empty when
// it is one, "no" when it is none of them, else what is wrong with it.
std::string readColourWarning(std::string_view line, Warnings& warnings) {
    std::vector<std::uint64_t> numbers;
    if (matches(line, "mevrolxx: sprite # holds only the background colour", numbers)) {
        if (!warnings.onlyBackground.empty() && warnings.onlyBackground.back() >= numbers[0]) {
            return "background-only sprites out of order";
        }
        warnings.onlyBackground.push_back(numbers[0]);
        return "";
    }
    if (line == console::framesInMagentaHint) {
        if (warnings.magentaHint) return "a warning twice: " + std::string(line);
        warnings.magentaHint = true;
        return "";
    }
    if (startsWith(line, "mevrolxx: colour #") &&
        line.ends_with(" was chosen (-palette names the palette)")) {
        if (warnings.ambiguity) return "a warning twice: " + std::string(line);
        warnings.ambiguity = true;
        return "";
    }
    return "no";
}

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
        {"mevrolxx: 1 sprite loses pixels to multicolour packing; the first is sprite #",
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
        if (startsWith(line, "mevrolxx: Error: ")) {
            warnings.copies.emplace_back(line.substr(10));
            continue;
        }
        if (startsWith(line, "mevrolxx: the sprites at ")) {
            warnings.areas.emplace_back(line);
            continue;
        }
        if (startsWith(line, "mevrolxx: the BASIC listing ")) {
            warnings.basic.emplace_back(line);
            continue;
        }
        if (std::string broken = readColourWarning(line, warnings); broken != "no") {
            if (!broken.empty()) {
                warnings.broken = broken;
                return warnings;
            }
            continue;
        }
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
            // The loss warning's singular names no count: it is one.
            if (kind.values == &Warnings::losses && values.size() == 1) {
                values.insert(values.begin(), 1);
            }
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
std::string checkCutWarning(const Warnings& warnings, std::uint64_t options,
                            std::string_view picture, bool readWhole) {
    const std::uint64_t missing =
        readWhole && (options & pngNameBit) == 0 ? missingBmpPixels(picture) : 0;
    if (missing == 0) return warnings.cut.empty() ? "" : "a cut-file warning for a whole file";
    if (warnings.cut != std::vector<std::uint64_t>{missing}) {
        return "no cut-file warning of " + std::to_string(missing) + " bytes";
    }
    return "";
}

// The frame warning, by the plain rule: every held pixel of the frame colour outside the box of
// each sprite found (the 23 rows of 26 linear positions from its frame's corner) counts; the
// warning names their number and the first. The frame pixels are listed in order and each box
// row marks those it covers, instead of a mark for every pixel of the sheet.
// A bitmap of the whole sheet took 6 % of the fuzzer's time, `perf record` of a corpus replay.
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

// The sheet's sprites by the plain rule of the frames, in scan order: at each pixel of the frame
// colour first an object frame, (24a + 2) × (21b + 2) for a and b from 1 to 8, not both 1, every
// pixel of its four edges of the frame colour and none inside, which gives its a × b sprites
// left to right, then top to bottom; else an ordinary frame by its twelve tested pixels.
// Positions are linear: a column past a row's end goes on in the next row.
struct PlainFrames {
    std::vector<std::pair<std::int64_t, std::int64_t>> origins;
    std::vector<std::array<std::size_t, 3>> objects;  // first sprite, columns, rows
};

bool isFramePixel(const PixelBuffer& pixels, std::int64_t position) {
    return pixelAt(pixels, position) == 255;
}

// The object frame's columns and rows with its corner at `p`, or {0, 0}.
std::pair<int, int> plainObjectAt(const PixelBuffer& pixels, std::int64_t p) {
    const std::int64_t w = pixels.width;
    if (isFramePixel(pixels, p + w + 1)) return {0, 0};  // the inside's first pixel
    // How far the top edge and the left edge go on from the corner, up to the largest object.
    int across = 0;
    while (across < 24 * 8 + 2 && isFramePixel(pixels, p + across)) ++across;
    int down = 0;
    while (down < 21 * 8 + 2 && isFramePixel(pixels, p + down * w)) ++down;
    for (int b = 1; b <= 8; ++b) {
        for (int a = 1; a <= 8; ++a) {
            const int width = 24 * a + 2;
            const int height = 21 * b + 2;
            if ((a == 1 && b == 1) || width > across || height > down) continue;
            bool whole = true;
            for (int c = 0; c < width && whole; ++c) {
                whole = isFramePixel(pixels, p + std::int64_t{height - 1} * w + c);
            }
            for (int r = 0; r < height && whole; ++r) {
                whole = isFramePixel(pixels, p + std::int64_t{r} * w + width - 1);
            }
            for (int r = 1; r < height - 1 && whole; ++r) {
                for (int c = 1; c < width - 1 && whole; ++c) {
                    whole = !isFramePixel(pixels, p + std::int64_t{r} * w + c);
                }
            }
            if (whole) return {a, b};
        }
    }
    return {0, 0};
}

bool plainCornerAt(const PixelBuffer& pixels, std::int64_t p) {
    const std::int64_t w = pixels.width;
    const int tested[12][2] = {{0, 0},  {1, 0},  {0, 1},  {2, 0},   {0, 2},   {0, 10},
                               {0, 18}, {0, 25}, {22, 0}, {22, 25}, {18, 25}, {10, 25}};
    return std::all_of(std::begin(tested), std::end(tested), [&](const int(&rc)[2]) {
        return isFramePixel(pixels, p + rc[0] * w + rc[1]);
    });
}

PlainFrames plainFrames(const PixelBuffer& pixels) {
    PlainFrames frames;
    if (pixels.width <= 0) return frames;
    const std::int64_t w = pixels.width;
    std::vector<std::int64_t> framePixels;
    for (const PixelRun& run : pixels.runs) {
        for (std::size_t k = 0; k < run.length; ++k) {
            if (run.bytes[k] == 255)
                framePixels.push_back(run.start + static_cast<std::int64_t>(k));
        }
    }
    std::sort(framePixels.begin(), framePixels.end());
    for (const std::int64_t p : framePixels) {
        const std::int64_t x = p % w + 1;
        const std::int64_t y = p / w + 1;
        const auto [columns, rows] = plainObjectAt(pixels, p);
        if (columns > 0) {
            frames.objects.push_back({frames.origins.size(), static_cast<std::size_t>(columns),
                                      static_cast<std::size_t>(rows)});
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c)
                    frames.origins.emplace_back(x + 24 * c, y + 21 * r);
            }
        } else if (plainCornerAt(pixels, p)) {
            frames.origins.emplace_back(x, y);
        }
    }
    return frames;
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

// The multicolour warning and the illegal colour's place, by the plain rules: with pens a sprite
// loses pixels when an earlier one held index 2 or 3, it holds neither, and some odd column
// differs from the even one left of it (on a sheet in colours each sprite has its own packing, so
// none loses any); the place is the first pixel above 3 of the failing sprite.
std::string checkSpriteWarnings(const Warnings& warnings, const PixelBuffer& pixels,
                                const std::vector<std::pair<std::int64_t, std::int64_t>>& origins,
                                std::size_t blocks, bool stopped, bool colourSheet) {
    std::uint64_t losses = 0;
    std::uint64_t firstLoss = 0;
    bool multicolour = false;
    for (std::size_t n = 0; n < (colourSheet ? 0 : blocks); ++n) {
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

// The lowest number of sprites an output takes, and the line the run ends with at it.
struct SpriteLimit {
    std::size_t sprites;
    std::string message;
};

std::optional<SpriteLimit> noLimit(std::uint64_t) {
    return std::nullopt;
}

// With "-spd2" the SPD file's 256 sprites.
std::optional<SpriteLimit> spritePad2Limit(std::uint64_t options) {
    if ((options & spritePad2Bit) == 0) return std::nullopt;
    return SpriteLimit{256, std::string(console::tooManySpritePad2Sprites)};
}

// The room below $10000 from the sprites' address, for the outputs bound to it.
std::optional<SpriteLimit> roomBelowTheTop(std::uint64_t options) {
    const AddressChoice& address = addressChoices[addressCodeOf(options)];
    return SpriteLimit{static_cast<std::size_t>((0x10000 - address.address) / 64),
                       console::spritesPastTheTop(addressWordOf(options))};
}

template <std::uint64_t bit>
bool askedBy(std::uint64_t options, const SheetSize&) {
    return (options & bit) != 0;
}

// The source file: always, but with noSourceBit when another output is asked for.
bool sourceAsked(std::uint64_t options, const SheetSize& size) {
    if ((options & noSourceBit) == 0) return true;
    const std::uint64_t others = rawBit | spritePadBit | cBit | prgBit | basicBit | cHeaderBit;
    return (options & others) == 0 && !previewed(options, size);
}

// One output the harness can ask for: the option word that names its file, whether the option
// bits (and for the preview the sheet's size) ask for it, the bit that makes its file one that
// cannot be created (0: none), its sprite limit, and the check of its file after the sprites.
struct HarnessOutput {
    std::string_view word;
    const std::string& name;
    bool (*asked)(std::uint64_t options, const SheetSize& size);
    std::uint64_t uncreatableBit;
    std::optional<SpriteLimit> (*limit)(std::uint64_t options);
    std::string (*check)(const OutputRun& run);
};

// Every output, in the order the tool creates them.
const HarnessOutput harnessOutputs[] = {
    {"-d", sourceName, sourceAsked, sourceUncreatableBit, noLimit, checkSourceFile},
    {"-b", rawName, askedBy<rawBit>, rawUncreatableBit, noLimit, checkRawFile},
    {"-f", spritePadName, askedBy<spritePadBit>, spritePadUncreatableBit, spritePad2Limit,
     checkSpritePadFile},
    {"-preview", previewName, previewed, 0, noLimit, checkPreviewFile},
    {"-c", cName, askedBy<cBit>, newOutputsUncreatableBit, noLimit, checkCFile},
    {"-prg", prgName, askedBy<prgBit>, newOutputsUncreatableBit, roomBelowTheTop, checkPrgFile},
    {"-basic", basicName, askedBy<basicBit>, newOutputsUncreatableBit, roomBelowTheTop,
     checkBasicListing},
    {"-ch", cHeaderName, askedBy<cHeaderBit>, newOutputsUncreatableBit, noLimit, checkCHeader},
};

// The world of a run with `options` on `picture`, a sheet of `size` as its reader takes it.
memory::World worldFor(std::uint64_t options, const std::string& picture, const SheetSize& size) {
    memory::World world;
    world.arguments.reserve(48);  // room for every word below, grown once instead of step by step
    // An option word, with spellingBit in its other spelling.
    const auto option = [&](std::string_view word) {
        if ((options & spellingBit) == 0) {
            world.arguments.emplace_back(word);
        } else {
            world.arguments.push_back(word == "-colours" ? "--colors" : "-" + std::string(word));
        }
    };
    option("-s");
    world.arguments.push_back(sheetNameFor(options, picture));
    for (const HarnessOutput& output : harnessOutputs) {
        if (!output.asked(options, size)) continue;
        option(output.word);
        world.arguments.push_back(output.name);
        if ((options & output.uncreatableBit) != 0) world.uncreatable.insert(output.name);
    }
    if (options & verboseBit) option("-v");
    if (options & hexBit) option("-hex");
    if (options & acmeBit) option("-acme");
    for (const std::string& word : dialectChoices[dialectCodeOf(options)].words) option(word);
    if (options & spritePad2Bit) option("-spd2");
    if (options & labelBit) {
        option("-l");
        world.arguments.push_back(labelNameOf(picture));
    }
    if (addressCodeOf(options) != 0) {
        option("-at");
        world.arguments.push_back(addressWordOf(options));
    }
    if (options & coloursBit) option("-colours");
    if (options & paletteBit) {
        option("-palette");
        world.arguments.push_back("colodore");
    }
    if (options & colourNumbersBit) {
        for (const char* word : {"-bg", "6", "-mc1", "14", "-mc2", "1"}) {
            if (word[0] == '-') {
                option(word);
            } else {
                world.arguments.push_back(word);
            }
        }
    }
    if (options & badColourNumberBit) {
        option("-mc2");
        world.arguments.push_back("16");
    }
    if (options & gridBit) {
        option("-grid");
        world.arguments.push_back(gridGapOf(picture));
    }
    if (scaleCodeOf(options) != 0) {
        option("-scale");
        world.arguments.push_back(scaleChoices[scaleCodeOf(options)].text);
    }
    if (options & strictBit) option("-strict");
    if (options & pauseBit) {
        option("-p");
        world.input.assign(1, '\n');
    }
    world.unknownSizes = unknownSizeOf(options);
    if (options & threeCoresBit) world.cores = 3;
    if (options & overlaysBit) world.arguments.push_back("-overlays");
    world.files[sheetNameFor(options, picture)] = picture;
    return world;
}

// One run of the tool on an input, with the sheet read once more on its own beside it.
struct Run {
    std::uint64_t options = 0;
    std::string picture;
    HeldSheet sheet;
    bool preview = false;  // the run got "-preview"
    memory::World world;
    Warnings warnings;
};

Run runOn(std::string_view bytes, void (*alter)(memory::World& world)) {
    Run run;
    run.options = optionsOf(bytes);
    run.picture = pictureOf(bytes);
    run.sheet = readSheet(run.options, run.picture);
    run.preview = previewed(run.options, run.sheet.size);
    run.world = worldFor(run.options, run.picture, run.sheet.size);
    memory::runInMemory(run.world, [] { return runProgram(platform::arguments()); });
    if (alter != nullptr) alter(run.world);
    run.warnings = readWarnings(run.world.errors);
    return run;
}

// What one step of the checks found: nothing that settles the input, so that the next step goes
// on; or the verdict on it, an empty text when every property held, else the first one broken.
struct Step {
    bool settled = false;
    std::string broken;
};

Step goOn() {
    return {};
}

Step settle(std::string broken) {
    return {true, std::move(broken)};
}

// A single-line end before the picture is read: the banner, `message` and the pause prompt with
// "-p", each a line of its own; no output, status 1, no warning.
Step checkOptionEnd(const Run& run, const std::string& message, const std::string& what) {
    const memory::World& world = run.world;
    const std::size_t bannerEnd = world.console.find("\r\n");
    const std::string expected =
        message + "\r\n" + ((run.options & pauseBit) ? pausePrompt + "\r\n" : "");
    if (bannerEnd == std::string::npos || !startsWith(world.console, bannerStart) ||
        world.console.find_first_of("\r\n") != bannerEnd ||
        world.console.substr(bannerEnd + 2) != expected) {
        return settle("no single " + what + " error");
    }
    if (world.files.size() != 1) return settle("output files after the " + what + " error");
    if (world.exitStatus != 1) return settle("exit status not 1 after the " + what + " error");
    if (world.inputConsumed != ((run.options & pauseBit) ? 1u : 0u)) {
        return settle("input read wrongly");
    }
    if (world.errors != "mevrolxx: " + message + "\n") {
        return settle("standard error holds more than the " + what + " error's copy");
    }
    return settle("");
}

// The options' own ends, in the order the run meets them: a label name that is not one (the
// line holds the name as it was given, whatever characters it has, line ends too), a sprite
// address that is not one, a colour number that is not one, a grid gap and a scale that are not
// ones.
Step checkOptionEnds(const Run& run) {
    if (run.options & labelBit) {
        const std::string name = labelNameOf(run.picture);
        if (!isLabelName(name)) {
            return checkOptionEnd(run, console::badLabelName(name), "label name [" + name + "]");
        }
    }
    const AddressChoice& address = addressChoices[addressCodeOf(run.options)];
    if (address.address < 0) {
        const std::string word = addressWordOf(run.options);
        return checkOptionEnd(run, console::badSpriteAddress(word), "address [" + word + "]");
    }
    if (run.options & badColourNumberBit) {
        return checkOptionEnd(run, console::badColourNumber("16"), "colour number");
    }
    if ((run.options & gridBit) && gridGapOf(run.picture) == "9") {
        return checkOptionEnd(run, console::badGridGap("9"), "grid gap");
    }
    if (scaleChoices[scaleCodeOf(run.options)].scale == 0) {
        return checkOptionEnd(run, console::badScale("0"), "scale");
    }
    return goOn();
}

// The console's lines between the banner and, with "-p", the pause prompt.
std::string readConsoleLines(const Run& run, std::vector<std::string_view>& lines) {
    if (!splitLines(run.world.console, lines)) return "a console line does not end in CR LF";
    if (lines.empty() || !startsWith(lines.front(), bannerStart)) return "no banner";
    lines.erase(lines.begin());
    if (run.options & pauseBit) {
        if (lines.empty() || lines.back() != pausePrompt) return "no pause prompt at the end";
        lines.pop_back();
    }
    return "";
}

// A sheet read as colours: the line of what was decided, taken off `lines` (`colourSheet` says
// whether there was one), then the sprites or the first fault of the checks, which ends the run
// before any output.
Step checkColoursLine(const Run& run, std::vector<std::string_view>& lines, bool& colourSheet) {
    colourSheet = !lines.empty() && startsWith(lines.front(), " >> colours: background ");
    const Warnings& warnings = run.warnings;
    if (!colourSheet && (warnings.ambiguity || !warnings.onlyBackground.empty())) {
        return settle("a warning of a sheet in colours without its colours line");
    }
    if (warnings.ambiguity && (run.options & paletteBit)) {
        return settle("an ambiguity warning with a palette given");
    }
    if (warnings.magentaHint && colourSheet) return settle("the magenta hint for a colour sheet");
    if (!colourSheet) return goOn();
    if (!(run.options & (coloursBit | paletteBit | pngNameBit)))
        return settle("a colours line for a sheet of pens");
    if (lines.front().back() != ')') return settle("a colours line without its palette");
    if ((run.options & paletteBit) && !lines.front().ends_with(" (colodore)")) {
        return settle("a colours line without the palette -palette names");
    }
    lines.erase(lines.begin());
    if (lines.empty() || !(startsWith(lines.front(), "Error: Colour #") ||
                           startsWith(lines.front(), "Error: The pixel at ") ||
                           startsWith(lines.front(), "Error: Sprite "))) {
        return goOn();
    }
    if (lines.size() != 1) return settle("lines after a colour fault");
    // The preview, when asked for, is the one output a colour fault leaves.
    if (run.world.files.size() != (run.preview ? 2u : 1u) ||
        (run.preview && run.world.files.count(previewName) == 0)) {
        return settle("output files after a colour fault");
    }
    if (run.world.exitStatus != 1) return settle("exit status not 1 after a colour fault");
    return settle("");
}

// "-strict": the run that wrote a warning and no error line ends with the strict line, which
// `lines` no longer holds (`strictEnd`); and every "Error: " line, that one too, has its copy on
// standard error, in the same order.
std::string checkErrorCopies(const Run& run, const std::vector<std::string_view>& lines,
                             bool strictEnd) {
    const bool failed = std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
        return startsWith(line, "Error:") || startsWith(line, "ERROR:");
    });
    const bool strictExpected = (run.options & strictBit) != 0 && run.warnings.any() && !failed;
    if (strictEnd != strictExpected) {
        return strictEnd ? "the -strict error without a warning or after another error"
                         : "no -strict error after a warning";
    }
    std::vector<std::string> errorLines;
    for (const std::string_view line : lines) {
        if (startsWith(line, "Error: ")) errorLines.emplace_back(line);
    }
    if (strictEnd) errorLines.emplace_back(console::warningsWithStrict);
    if (errorLines != run.warnings.copies) {
        return "the error lines' copies on standard error are not the error lines";
    }
    return "";
}

// What holds for every run past the options: the input read once with "-p", status 1 exactly
// after an error line, no file that no option names, the picture unchanged.
std::string checkRunAsAWhole(const Run& run, const std::vector<std::string_view>& lines,
                             bool strictEnd) {
    const memory::World& world = run.world;
    if (world.inputConsumed != ((run.options & pauseBit) ? 1u : 0u)) return "input read wrongly";
    const bool errorPrinted =
        strictEnd || std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
            return startsWith(line, "Error:") || startsWith(line, "ERROR:");
        });
    if (world.exitStatus != (errorPrinted ? 1 : 0)) {
        return "exit status " + std::to_string(world.exitStatus) +
               (errorPrinted ? " after an error" : " after a run without one");
    }
    const std::string& sheetName = sheetNameOf(run.options);
    for (const auto& file : world.files) {
        const auto names = [&](const HarnessOutput& output) { return output.name == file.first; };
        if (file.first != sheetName &&
            std::none_of(std::begin(harnessOutputs), std::end(harnessOutputs), names)) {
            return "a file was written that no option names: " + file.first;
        }
    }
    if (world.files.at(sheetName) != run.picture) return "the source picture was changed";
    return "";
}

// How the reading and locating stages ended the run: not at all, with no frame found (after the
// whole picture was read), with a sheet too large for its preview (told by the header, before
// the rows), or unable to read it. With "-scale", a sheet not drawn at that scale ends the run
// once it is read.
enum class StageEnd { none, noSprite, previewTooLarge, unread, notScaled };

StageEnd stageEndOf(const Run& run, const std::vector<std::string_view>& lines) {
    static const std::vector<std::string> readFailures = readFailureLines();
    if (lines.size() != 1) return StageEnd::none;
    if (lines.front() == console::noSpriteData) return StageEnd::noSprite;
    const MixedBlock& mixed = run.sheet.mixed;
    if (mixed.found() &&
        lines.front() == console::notDrawnAtScale(scaleOf(run.options), mixed.x, mixed.y)) {
        return StageEnd::notScaled;
    }
    if (run.preview && lines.front() == console::pictureTooLargeForPreview) {
        return StageEnd::previewTooLarge;
    }
    const bool unread =
        std::find(readFailures.begin(), readFailures.end(), lines.front()) != readFailures.end();
    return unread ? StageEnd::unread : StageEnd::none;
}

// A PNG sheet against the plain rules: "damaged" exactly for a file that breaks one, and such a
// file never read (another failure of the reader, or a preview refused by IHDR, may come first).
std::string checkPngRules(const Run& run, const std::vector<std::string_view>& lines,
                          StageEnd end) {
    if ((run.options & pngNameBit) == 0) return "";
    const PngVerdict verdict = plainPngVerdict(run.picture);
    const bool damaged =
        lines.size() == 1 && lines.front() == console::readFailureMessage(ReadFailure::pngDamaged);
    if (damaged && verdict != PngVerdict::damaged) return "a PNG the plain rules take was damaged";
    if (verdict == PngVerdict::damaged && end != StageEnd::unread &&
        end != StageEnd::previewTooLarge) {
        return "a PNG that breaks the plain rules was read";
    }
    return "";
}

// The grid walk by the plain rule, on a sheet of pens small enough to reckon: cells of 24 x 21
// from the top-left, `gap` pixels apart, complete ones only, read left to right, then top to
// bottom, up to the last one holding a pixel other than 0 and before the first one with a pixel
// the reader does not hold (a file cut short).
struct GridWalk {
    bool reckoned = false;  // a sheet of pens small enough
    std::int64_t columns = 0;
    std::int64_t cells = 0;      // complete cells
    std::int64_t cellsRead = 0;  // up to the last drawn one
    int gap = 0;
};

GridWalk gridWalk(const Run& run) {
    GridWalk walk;
    walk.gap = gridGapIn(run.options, run.picture);
    const PixelBuffer& pixels = run.sheet.pixels;
    const std::int64_t width = std::max(pixels.width, 0);
    const std::int64_t height = std::max(pixels.height, 0);
    const auto along = [&](std::int64_t length, std::int64_t size) {
        return length < size ? 0 : (length - size) / (size + walk.gap) + 1;
    };
    walk.columns = along(width, 24);
    const std::int64_t rows = walk.columns > 0 ? along(height, 21) : 0;
    walk.cells = walk.columns * rows;
    if (run.sheet.colours || width * height > largestReckonedSheet) return walk;
    walk.reckoned = true;
    const auto cellOrigin = [&](std::int64_t n) {
        return std::pair<std::int64_t, std::int64_t>{n % walk.columns * (24 + walk.gap),
                                                     n / walk.columns * (21 + walk.gap)};
    };
    std::int64_t whole = 0;
    for (bool held = true; held && whole < walk.cells; whole += held ? 1 : 0) {
        const auto [x, y] = cellOrigin(whole);
        for (std::int64_t k = 0; k < 24 * 21 && held; ++k) {
            held = runAt(pixels, (y + k / 24) * width + x + k % 24) != nullptr;
        }
    }
    for (std::int64_t n = whole; n > 0 && walk.cellsRead == 0; --n) {
        const std::int64_t x = (n - 1) % walk.columns * (24 + walk.gap);
        const std::int64_t y = (n - 1) / walk.columns * (21 + walk.gap);
        const std::vector<std::uint8_t> area = areaOf(pixels, x, y);
        if (std::any_of(area.begin(), area.end(), [](std::uint8_t p) { return p != 0; })) {
            walk.cellsRead = n;
        }
    }
    return walk;
}

// A single-line end of the reader or the locator: nothing was written, no sprite's warning, and
// with no frame found every pixel of the frame colour is on none.
Step checkStageEnd(const Run& run, StageEnd end) {
    if (end == StageEnd::none) return goOn();
    const Warnings& warnings = run.warnings;
    if (run.world.files.size() != 1)
        return settle("output files after a reading or locating error");
    if (!warnings.losses.empty() || !warnings.illegal.empty()) {
        return settle("a sprite's warning before any sprite");
    }
    if (end == StageEnd::noSprite && gridGapIn(run.options, run.picture) >= 0) {
        if (!warnings.stray.empty()) return settle("a frame warning for a grid");
        const GridWalk walk = gridWalk(run);
        return settle(walk.reckoned && walk.cellsRead > 0
                          ? "no sprite data for a grid with a drawn cell"
                          : "");
    }
    if (warnings.magentaHint &&
        (end != StageEnd::noSprite || (run.options & (coloursBit | paletteBit)) != 0)) {
        return settle("the magenta hint for a sheet read as colours, or with sprites");
    }
    if (end == StageEnd::noSprite) return settle(checkStrayWarning(warnings, run.sheet.pixels, {}));
    return settle(warnings.stray.empty() ? "" : "a frame warning after another end than no sprite");
}

// The outputs the run was asked for, in their order of creation.
std::vector<const HarnessOutput*> askedOutputs(const Run& run) {
    std::vector<const HarnessOutput*> outputs;
    for (const HarnessOutput& output : harnessOutputs) {
        if (output.asked(run.options, run.sheet.size)) outputs.push_back(&output);
    }
    return outputs;
}

// An output that cannot be created ends the run before any sprite: the first such one in the
// order of creation is named, the ones before it exist and are empty, no later one does.
Step checkCreationEnd(const Run& run, const std::vector<std::string_view>& lines) {
    const std::vector<const HarnessOutput*> outputs = askedOutputs(run);
    const auto first = std::find_if(outputs.begin(), outputs.end(), [&](const HarnessOutput* o) {
        return (run.options & o->uncreatableBit) != 0;
    });
    if (first == outputs.end()) return goOn();
    const std::string& failing = (*first)->name;
    if (lines.size() != 1 || lines.front() != console::cannotCreateOutput(failing)) {
        return settle("no creation error for " + failing);
    }
    for (auto output = outputs.begin(); output != outputs.end(); ++output) {
        const auto file = run.world.files.find((*output)->name);
        if (output < first && (file == run.world.files.end() || !file->second.empty())) {
            return settle("an output created before the failing one is not there and empty");
        }
        if (output >= first && file != run.world.files.end()) {
            return settle("an output after the failing one");
        }
    }
    const Warnings& warnings = run.warnings;
    if (!warnings.stray.empty() || !warnings.losses.empty() || !warnings.illegal.empty()) {
        return settle("a frame or sprite warning when no output could be created");
    }
    return settle("");
}

// The lowest sprite limit of the outputs asked for; on a tie the one created first, whose
// writer meets it first.
std::optional<SpriteLimit> lowestLimit(const Run& run) {
    std::optional<SpriteLimit> lowest;
    for (const HarnessOutput* output : askedOutputs(run)) {
        std::optional<SpriteLimit> limit = output->limit(run.options);
        if (limit && (!lowest || limit->sprites < lowest->sprites)) lowest = std::move(limit);
    }
    return lowest;
}

// The sprites as the console shows them.
struct SpriteLines {
    std::size_t sprites = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> origins;  // each sprite's, as printed
    std::string overlays;  // each sprite's part in an overlay pair (OutputRun::overlays)
    bool limited = false;  // the run ended on the lowest limit's line
    bool stopped = false;  // the run ended on the illegal-colour report
};

// One sprite's lines from `at` on: its progress line, with "-v" between empty lines and followed
// by its 21 row lines, or on the last sprite of a stopped run those up to the one with an
// illegal colour. `at` ends past them.
std::string readSpriteLines(const std::vector<std::string_view>& lines, std::size_t& at,
                            bool verbose, SpriteLines& found) {
    if (verbose) {
        if (lines[at] != "") return "no empty line before a progress line";
        ++at;
    }
    // The progress line up to the position, which the oracle does not know.
    const std::string line(
        console::progressLine(static_cast<std::ptrdiff_t>(found.sprites), {}, 0).view());
    const std::string progress = line.substr(0, line.find(" at ") + 4);
    if (at >= lines.size() || !startsWith(lines[at], progress)) {
        return "unexpected console line: " + std::string(at < lines.size() ? lines[at] : "");
    }
    std::vector<std::uint64_t> place;
    const bool over = matches(lines[at],
                              " >> processing sprite: # at position #, # | offset: # (hires, over "
                              "sprite #)",
                              place);
    if (!over) {
        place.clear();
        if (!matches(lines[at], " >> processing sprite: # at position #, # | offset: #", place)) {
            return "a progress line of another form: " + std::string(lines[at]);
        }
    }
    const std::pair<std::int64_t, std::int64_t> origin = {static_cast<std::int64_t>(place[1]),
                                                          static_cast<std::int64_t>(place[2])};
    // The hires sprite of a pair follows the multicolour one, of the same frame.
    if (over && (found.sprites == 0 || place[4] + 1 != found.sprites ||
                 found.overlays.back() != '-' || found.origins.back() != origin)) {
        return "an overlay's hires sprite not right after a sprite of its frame";
    }
    if (over) found.overlays.back() = 'u';
    found.overlays.push_back(over ? 'o' : '-');
    found.origins.push_back(origin);
    ++at;
    ++found.sprites;
    if (!verbose) return "";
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
    if (found.stopped && at == lines.size()) {
        return illegalRow ? "" : "the stop does not follow a row with an illegal colour";
    }
    return rows == 21 && !illegalRow ? "" : "a sprite without its 21 legal rows";
}

// The sprites' lines: sprite after sprite, complete ones first, then possibly the illegal-colour
// report or the lowest limit's line, which comes after exactly that many sprites.
std::string checkSpriteLines(const Run& run, std::vector<std::string_view> lines,
                             SpriteLines& found) {
    const std::optional<SpriteLimit> limit = lowestLimit(run);
    if (limit && !lines.empty() && lines.back() == limit->message) {
        found.limited = true;
        lines.pop_back();
    }
    const std::vector<std::string>& report = illegalColourReport();
    if (!found.limited && lines.size() >= report.size() &&
        std::equal(report.begin(), report.end(),
                   lines.end() - static_cast<std::ptrdiff_t>(report.size()))) {
        found.stopped = true;
        lines.resize(lines.size() - report.size());
    }
    const bool verbose = (run.options & verboseBit) != 0;
    for (std::size_t at = 0; at < lines.size();) {
        if (std::string broken = readSpriteLines(lines, at, verbose, found); !broken.empty()) {
            return broken;
        }
    }
    if (found.sprites == 0) return "neither an error nor a sprite";
    if (found.limited && found.sprites != limit->sprites) {
        return "the sprite limit after another number of sprites";
    }
    if (limit && found.sprites > limit->sprites) return "more sprites than the lowest limit";
    return "";
}

// A grid's sprites are its cells in reading order from the first on; on a sheet of pens, as many
// as the plain walk reads unless a limit or an illegal colour stopped the run.
std::string checkGridSprites(const Run& run, const SpriteLines& found) {
    const GridWalk walk = gridWalk(run);
    // The hires sprite of an overlay pair ("-overlays") lies over its cell's other sprite.
    std::int64_t cells = 0;
    for (std::size_t n = 0; n < found.origins.size(); ++n) {
        if (n < found.overlays.size() && found.overlays[n] == 'o') {
            if (n == 0 || found.origins[n] != found.origins[n - 1]) {
                return "an overlay sprite not over its cell's other sprite";
            }
            continue;
        }
        const std::int64_t k = cells++;
        if (k >= walk.cells) return "more sprites than cells";
        const std::pair<std::int64_t, std::int64_t> cell = {k % walk.columns * (24 + walk.gap),
                                                            k / walk.columns * (21 + walk.gap)};
        if (found.origins[n] != cell) return "a grid's sprite not at its cell's top-left";
    }
    if (!walk.reckoned || found.stopped || found.limited) return "";
    return cells == walk.cellsRead ? "" : "a grid read up to another cell than the last drawn one";
}

// The parts in overlay pairs of the sprites written (OutputRun::overlays).
std::string overlaysOf(const SpriteLines& found, bool colourSheet, std::uint64_t options) {
    std::string overlays = found.overlays;
    if (found.stopped && !overlays.empty()) overlays.pop_back();
    if (found.limited && colourSheet && (options & overlaysBit) != 0 && !overlays.empty() &&
        overlays.back() == '-') {
        overlays.back() = '?';
    }
    return overlays;
}

// The sprites' places against the plain rule of the frames: the frames' sprites in order, all of
// them after a run that went through the sheet, and an overlay pair's two sprites at one place.
// Pairs only with "-overlays" on a sheet in colours, and never in an object's cell. Sets the
// objects' first sprites, counted with the pairs before them.
std::string checkFramesAndPairs(const Run& run, const SpriteLines& found, bool colourSheet,
                                std::vector<std::array<std::size_t, 3>>& objects) {
    const PlainFrames frames = plainFrames(run.sheet.pixels);
    std::vector<bool> cell(frames.origins.size());
    for (const auto& [first, columns, rows] : frames.objects) {
        for (std::size_t k = 0; k < columns * rows; ++k) cell[first + k] = true;
    }
    std::vector<std::size_t> spriteOf;  // each frame's sprite number, as far as the run came
    for (std::size_t n = 0; n < found.sprites; ++n) {
        if (found.overlays[n] == 'o') {
            if (!colourSheet || (run.options & overlaysBit) == 0) {
                return "an overlay pair without -overlays on a sheet in colours";
            }
            if (cell[spriteOf.size() - 1]) return "an overlay pair in an object's cell";
            continue;
        }
        const std::size_t k = spriteOf.size();
        if (k >= frames.origins.size() || frames.origins[k] != found.origins[n]) {
            return "a sprite where the plain rule of the frames has none";
        }
        spriteOf.push_back(n);
    }
    if (!found.stopped && !found.limited && spriteOf.size() != frames.origins.size()) {
        return "fewer sprites than the plain rule of the frames finds";
    }
    for (auto [first, columns, rows] : frames.objects) {
        if (first >= spriteOf.size()) break;
        objects.push_back({spriteOf[first], columns, rows});
    }
    return "";
}

// An address as the address warnings write it: "$" and four upper-case hex digits at least.
std::string hexWord(std::uint64_t value) {
    std::ostringstream text;
    text << '$' << std::uppercase << std::hex;
    text.width(4);
    text.fill('0');
    text << value;
    return text.str();
}

// After a whole run with "-prg" or "-basic": one warning for each part of memory, typed here on
// its own, that the sprites' bytes meet; with "-basic" at most one warning of the listing's room,
// in one of its two forms, a suggested address being a multiple of 64 other than the one given
// and a size past the 38911 bytes that BASIC has free.
std::string checkAddressWarnings(const Run& run, std::size_t blocks) {
    const bool placed = (run.options & (prgBit | basicBit)) != 0;
    struct Area {
        std::uint64_t first;
        std::uint64_t last;
        const char* name;
    };
    const Area areas[] = {
        {0x0000, 0x033F, "the zero page and system area"},
        {0x0400, 0x07FF, "the screen at $0400"},
        {0x1000, 0x1FFF, "the character ROM image at $1000"},
        {0x9000, 0x9FFF, "the character ROM image at $9000"},
    };
    std::vector<std::string> expected;
    const auto first =
        static_cast<std::uint64_t>(addressChoices[addressCodeOf(run.options)].address);
    const std::uint64_t last = first + 64 * blocks - 1;
    for (const Area& area : areas) {
        if (placed && blocks > 0 && first <= area.last && area.first <= last) {
            expected.push_back("mevrolxx: the sprites at " + hexWord(first) + "-" + hexWord(last) +
                               " meet " + area.name + "; the VIC-II would not show them there");
        }
    }
    if (run.warnings.areas != expected) return "the sprite address's area warnings are wrong";
    const std::vector<std::string>& basic = run.warnings.basic;
    if (basic.empty()) return "";
    if ((run.options & basicBit) == 0 || basic.size() > 1) {
        return "a BASIC listing warning without its one listing";
    }
    const std::string& line = basic.front();
    const std::string takes = "mevrolxx: the BASIC listing takes $0801-$";
    const std::string past = " on the C64, past the sprites at " + hexWord(first) + "; -at $";
    const std::size_t pastAt = line.find(past);
    if (startsWith(line, takes) && pastAt != std::string::npos &&
        line.ends_with(" is the lowest that fits")) {
        const std::string fit =
            line.substr(pastAt + past.size(), line.size() - pastAt - past.size() - 24);
        const std::uint64_t address = std::stoull(fit, nullptr, 16);
        if (hexWord(address) != "$" + fit || address % 64 != 0 || address == first) {
            return "a BASIC listing's suggested address that is none: " + line;
        }
        return "";
    }
    std::vector<std::uint64_t> bytes;
    if (matches(line,
                "mevrolxx: the BASIC listing needs # bytes, more than the 38911 BASIC has free; "
                "write fewer sprites or use -prg",
                bytes) &&
        bytes[0] > 38911) {
        return "";
    }
    return "a BASIC listing warning of another form: " + line;
}

// The warnings after the sprites, against the plain rules; the frame warning only after a run
// that went through the whole sheet.
std::string checkSpriteRunWarnings(const Run& run, const SpriteLines& found, std::size_t blocks,
                                   bool colourSheet) {
    const PixelBuffer& held = run.sheet.pixels;
    // A sheet in colours packs each sprite as drawn, checked to pair: it loses no pixel, and its
    // pixels are slots, not pens, so the pens' rule does not apply.
    if (colourSheet) {
        if (!run.warnings.losses.empty() || !run.warnings.illegal.empty()) {
            return "a pen's warning for a sheet in colours";
        }
    } else if (std::string broken = checkSpriteWarnings(run.warnings, held, found.origins, blocks,
                                                        found.stopped, colourSheet);
               !broken.empty()) {
        return broken;
    }
    if (found.stopped || found.limited || gridGapIn(run.options, run.picture) >= 0) {
        if ((found.stopped || found.limited) &&
            (!run.warnings.areas.empty() || !run.warnings.basic.empty())) {
            return "an address warning after a run that did not end whole";
        }
        return run.warnings.stray.empty()
                   ? ""
                   : "a frame warning after a run that did not end whole, or for a grid";
    }
    if (std::string broken = checkAddressWarnings(run, blocks); !broken.empty()) return broken;
    return checkStrayWarning(run.warnings, held, found.origins);
}

// Every output file after the sprites: there exactly when asked for, and each as its check wants
// it. The preview is written on every end once the outputs were created, the limit included.
std::string checkOutputFiles(const OutputRun& run) {
    for (const HarnessOutput& output : harnessOutputs) {
        const bool asked = output.asked(run.options, run.size);
        if ((run.world.files.count(output.name) != 0) != asked) {
            return asked ? "no file " + output.name
                         : "the file " + output.name + " without " + std::string(output.word);
        }
        if (!asked) continue;
        if (std::string broken = output.check(run); !broken.empty()) return broken;
    }
    return "";
}

// ---------------------------------------------------------------------------------------------
// Aseprite files: the run on the file against the run on the PNG of its stacked frames.

// Stacked sheets up to this many pixels are compared with a run on their PNG.
constexpr std::int64_t largestStackedSheet = std::int64_t{1} << 20;

// The stacked sheet of an Aseprite file's frames, by the plain rule: a canvas of 24a x 21b
// (after a 2:1 ratio doubled it) has the frames in one row, each in a frame of its own whose
// corner is 24a + 3 columns after the one before; any other has them one under the other, 23
// rows between.
struct PlainStack {
    bool framed = false;
    std::int64_t frameWidth = 0;
    std::int64_t frameHeight = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

PlainStack plainStackOf(const AsepriteSheet& sheet) {
    PlainStack stack;
    const std::int64_t times = sheet.pixelWidth == 2 && sheet.pixelHeight == 1 ? 2 : 1;
    stack.frameWidth = std::int64_t{sheet.width} * times;
    stack.frameHeight = sheet.height;
    const auto frames = static_cast<std::int64_t>(sheet.frames.size());
    stack.framed = stack.frameWidth % 24 == 0 && stack.frameHeight % 21 == 0 &&
                   stack.frameWidth <= 8 * 24 && stack.frameHeight <= 8 * 21;
    stack.width = stack.framed ? frames * (stack.frameWidth + 3) - 1 : stack.frameWidth;
    stack.height = stack.framed ? stack.frameHeight + 2 : frames * (stack.frameHeight + 23) - 23;
    return stack;
}

// Column x, row y of the stacked sheet in its frame: x, y, frame.
std::array<std::int64_t, 3> inFrame(const PlainStack& stack, std::int64_t x, std::int64_t y) {
    if (stack.framed) {
        const std::int64_t f = x / (stack.frameWidth + 3);
        return {x - f * (stack.frameWidth + 3) - 1, y - 1, f};
    }
    const std::int64_t f = y / (stack.frameHeight + 23);
    return {x, y - f * (stack.frameHeight + 23), f};
}

// A decimal number at `at` of `text`; `at` ends past it. False when there is none.
bool readNumber(std::string_view text, std::size_t& at, std::int64_t& value) {
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 18) {
        value = value * 10 + (text[at++] - '0');
    }
    return at > start;
}

// A line of the PNG run as the Aseprite run gives it: every place "position x, y" and
// "at x, y" named in its frame, with " of frame f" after it.
std::string framedLine(std::string_view line, const PlainStack& stack) {
    std::string out;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t next = std::string_view::npos;
        std::size_t afterWord = 0;
        for (const std::string_view word :
             {std::string_view("position "), std::string_view("at ")}) {
            const std::size_t found = line.find(word, at);
            if (found < next) {
                next = found;
                afterWord = found + word.size();
            }
        }
        if (next == std::string_view::npos) break;
        out.append(line.substr(at, afterWord - at));
        at = afterWord;
        std::size_t cursor = at;
        std::int64_t x = 0;
        std::int64_t y = 0;
        if (!readNumber(line, cursor, x) || line.substr(cursor, 2) != ", ") continue;
        cursor += 2;
        if (!readNumber(line, cursor, y)) continue;
        const auto [fx, fy, f] = inFrame(stack, x, y);
        out += std::to_string(fx) + ", " + std::to_string(fy) + " of frame " + std::to_string(f);
        at = cursor;
    }
    out.append(line.substr(at));
    return out;
}

// Every line of `text` (ended by `end`) through framedLine.
std::string framedText(const std::string& text, std::string_view end, const PlainStack& stack) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t stop = text.find(end, at);
        if (stop == std::string::npos) stop = text.size();
        out += framedLine(std::string_view(text).substr(at, stop - at), stack);
        if (stop < text.size()) out += end;
        at = stop + end.size();
    }
    return out;
}

// The tags' constant names by the plain rule: letters and digits kept, every other byte '_', cut
// to 16, "tag_" before a name that does not start with a letter, "_2", "_3" on repeats.
std::vector<std::string> plainTagNames(const std::vector<AsepriteTag>& tags) {
    std::vector<std::string> names;
    std::map<std::string, int> met;
    for (const AsepriteTag& tag : tags) {
        std::string name;
        for (const char c : tag.name.substr(0, 16)) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            name += letter || (c >= '0' && c <= '9') ? c : '_';
        }
        if (name.empty() ||
            !((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
            name = "tag_" + name;
        const int seen = ++met[name];
        names.push_back(seen == 1 ? name : name + "_" + std::to_string(seen));
    }
    return names;
}

struct PlainAnimation {
    std::string name;
    std::int64_t first = 0;
    std::int64_t last = 0;
    int direction = 0;
};

// The tags over the sprites of the PNG run's progress lines (in their frames): the lowest and the
// highest sprite within each tag's frames; a tag with none left out.
std::vector<PlainAnimation> plainAnimations(const AsepriteSheet& sheet, const PlainStack& stack,
                                            const std::string& console) {
    std::vector<std::int64_t> frames;
    const std::string prefix = " >> processing sprite: ";
    for (std::size_t at = console.find(prefix); at != std::string::npos;
         at = console.find(prefix, at + 1)) {
        std::size_t cursor = console.find("position ", at) + 9;
        std::int64_t x = 0;
        std::int64_t y = 0;
        readNumber(console, cursor, x);
        cursor += 2;
        readNumber(console, cursor, y);
        frames.push_back(inFrame(stack, x, y)[2]);
    }
    const std::vector<std::string> names = plainTagNames(sheet.tags);
    std::vector<PlainAnimation> animations;
    for (std::size_t k = 0; k < sheet.tags.size(); ++k) {
        const AsepriteTag& tag = sheet.tags[k];
        PlainAnimation animation{names[k], -1, -1, tag.direction};
        for (std::size_t n = 0; n < frames.size(); ++n) {
            if (frames[n] < tag.firstFrame || frames[n] > tag.lastFrame) continue;
            if (animation.first < 0) animation.first = static_cast<std::int64_t>(n);
            animation.last = static_cast<std::int64_t>(n);
        }
        if (animation.first >= 0) animations.push_back(animation);
    }
    return animations;
}

// The PNG run's files as the Aseprite run writes them: with "-l" the tags' constants after the
// others in the source and in the C file's enum, or the C header's where it has one, with
// "-spd2" an animation per tag.
void addTags(std::map<std::string, std::string>& files, std::uint64_t options,
             const std::string& label, const std::vector<PlainAnimation>& animations) {
    if (animations.empty()) return;
    const bool labelled = (options & labelBit) != 0 && !label.empty();
    auto constants = [&](const std::string& opener) {
        std::vector<std::string> lines;
        for (const PlainAnimation& animation : animations) {
            const std::string name = opener + label + "_" + animation.name;
            lines.push_back(name + "_first = " + std::to_string(animation.first));
            lines.push_back(name + "_last = " + std::to_string(animation.last));
            lines.push_back(name + "_direction = " + std::to_string(animation.direction));
        }
        return lines;
    };
    if (labelled && files.count(sourceName) != 0) {
        std::string& source = files[sourceName];
        const std::size_t count = source.find(label + "_count = ");
        if (count != std::string::npos && source.size() >= 2) {
            const std::size_t lineStart = source.rfind("\r\n", count) + 2;
            std::string lines;
            for (const std::string& line : constants(source.substr(lineStart, count - lineStart)))
                lines += line + "\r\n";
            source.insert(source.size() - 2, lines);
        }
    }
    if (labelled && files.count(cName) != 0) {
        std::string& c = files[cName];
        const std::string end = "\r\n};\r\n";
        if (c.find("enum {") != std::string::npos && c.size() >= end.size() &&
            c.compare(c.size() - end.size(), end.size(), end) == 0) {
            std::string lines;
            for (const std::string& line : constants("")) lines += ",\r\n    " + line;
            c.insert(c.size() - end.size(), lines);
        }
    }
    if (labelled && files.count(cHeaderName) != 0) {
        std::string& header = files[cHeaderName];
        const std::size_t enumAt = header.find("enum {");
        const std::size_t end =
            enumAt == std::string::npos ? enumAt : header.find("\r\n};", enumAt);
        if (end != std::string::npos) {
            std::string lines;
            for (const std::string& line : constants("")) lines += ",\r\n    " + line;
            header.insert(end, lines);
        }
    }
    if ((options & spritePad2Bit) != 0 && files.count(spritePadName) != 0 &&
        files[spritePadName].size() >= 13) {
        std::string& spd = files[spritePadName];
        const std::int64_t sprites = static_cast<std::uint8_t>(spd[4]) + 1;
        std::vector<PlainAnimation> held;
        for (const PlainAnimation& animation : animations) {
            if (held.size() == 256) break;
            if (animation.first >= sprites) continue;
            held.push_back(animation);
            held.back().last = std::min(animation.last, sprites - 1);
        }
        if (held.empty()) return;
        std::string tail;
        for (const PlainAnimation& a : held) tail += static_cast<char>(a.first);
        for (const PlainAnimation& a : held) tail += static_cast<char>(a.last);
        tail += std::string(held.size(), '\1') + std::string(held.size(), '\0');
        spd[5] = static_cast<char>(held.size() - 1);
        spd.replace(spd.size() - 4, 4, tail);
    }
}

// Sets the value after "-l" (or "--l", its other spelling) in `world`'s command line.
void setLabel(memory::World& world, const std::string& label) {
    for (std::size_t k = 0; k + 1 < world.arguments.size(); ++k) {
        const std::string& word = world.arguments[k];
        if (word == "-l" || word == "--l") world.arguments[k + 1] = label;
    }
}

// The run on an Aseprite file: what the run on `other` (named for `otherOptions`) gives, the
// console and warnings through `line`, the files through `files`.
std::string compareRuns(
    const memory::World& aseprite, std::uint64_t otherOptions, const std::string& other,
    const SheetSize& size, const std::string& label, const std::string& blendLines,
    const std::function<std::string(const std::string&, std::string_view)>& text,
    const std::function<void(std::map<std::string, std::string>&, const std::string& console)>&
        files) {
    memory::World world = worldFor(otherOptions, other, size);
    setLabel(world, label);
    memory::runInMemory(world, [] { return runProgram(platform::arguments()); });
    // The blend warnings are the Aseprite run's own: with "-strict" they alone make a run that
    // ends well end with its error, before the prompt.
    if ((otherOptions & strictBit) != 0 && !blendLines.empty() && world.exitStatus == 0) {
        const std::string line = std::string(console::warningsWithStrict) + "\r\n";
        const std::string prompt = std::string(console::pausePrompt) + "\r\n";
        const std::size_t at = world.console.ends_with(prompt)
                                   ? world.console.size() - prompt.size()
                                   : world.console.size();
        world.console.insert(at, line);
        world.errors += "mevrolxx: " + std::string(console::warningsWithStrict) + "\n";
        world.exitStatus = 1;
    }
    if (aseprite.exitStatus != world.exitStatus)
        return "another exit status than its stacked sheet's";
    if (aseprite.console != text(world.console, "\r\n")) {
        return "another console than its stacked sheet's";
    }
    if (aseprite.errors != blendLines + text(world.errors, "\n")) {
        return "other warnings than its stacked sheet's";
    }
    std::map<std::string, std::string> expected = world.files;
    expected.erase(sheetNameOf(otherOptions));
    files(expected, world.console);
    std::map<std::string, std::string> written = aseprite.files;
    written.erase(asepriteName);
    if (written != expected) return "other files than its stacked sheet's";
    return "";
}

// The frames of `sheet` `scale` times smaller by the plain rule: a 2:1 ratio doubled first, then
// every block of scale x scale pixels one colour (alpha 0 all alike; a partly transparent pixel is
// its RGB) or the first that is not, frame by frame and row by row, in `mixed` (x, y, frame) and
// false. A last partial block column or row is dropped. The sheet is then 1:1.
bool plainShrunkFrames(AsepriteSheet& sheet, int scale, std::array<std::int64_t, 3>& mixed) {
    const std::int64_t times = sheet.pixelWidth == 2 && sheet.pixelHeight == 1 ? 2 : 1;
    const std::int64_t drawnWidth = std::int64_t{sheet.width} * times;
    const std::int64_t width = drawnWidth / scale;
    const std::int64_t height = std::int64_t{sheet.height} / scale;
    const auto key = [&](const std::vector<std::uint8_t>& frame, std::int64_t x, std::int64_t y) {
        const std::uint8_t* p = &frame[static_cast<std::size_t>((y * sheet.width + x / times) * 4)];
        if (p[3] == 0) return std::int64_t{-1};
        return (p[3] == 255 ? 0 : std::int64_t{1} << 24) | p[0] << 16 | p[1] << 8 | p[2];
    };
    for (std::size_t f = 0; f < sheet.frames.size(); ++f) {
        for (std::int64_t y = 0; y < height * scale; ++y) {
            for (std::int64_t x = 0; x < width * scale; ++x) {
                const std::int64_t corner =
                    key(sheet.frames[f], x / scale * scale, y / scale * scale);
                if (key(sheet.frames[f], x, y) == corner) continue;
                mixed = {x / scale * scale, y / scale * scale, static_cast<std::int64_t>(f)};
                return false;
            }
        }
    }
    for (std::vector<std::uint8_t>& frame : sheet.frames) {
        std::vector<std::uint8_t> smaller;
        for (std::int64_t y = 0; y < height; ++y) {
            for (std::int64_t x = 0; x < width; ++x) {
                const auto at =
                    static_cast<std::size_t>((y * scale * sheet.width + x * scale / times) * 4);
                smaller.insert(smaller.end(), frame.begin() + static_cast<std::ptrdiff_t>(at),
                               frame.begin() + static_cast<std::ptrdiff_t>(at + 4));
            }
        }
        frame = std::move(smaller);
    }
    sheet.width = static_cast<std::uint32_t>(width);
    sheet.height = static_cast<std::uint32_t>(height);
    sheet.pixelWidth = 1;
    sheet.pixelHeight = 1;
    return true;
}

// With "-grid", each frame is a grid of its own by the plain rule: its complete 24 x 21 cells from
// its top-left, `gap` pixels apart, the frames one under the other 23 rows apart whatever the
// canvas. The sprites are, frame after frame, the first cells of each frame in reading order (the
// hires sprite of an overlay pair at its multicolour sprite's cell), the places named in the
// frame and the offset the stacked sheet's; after a whole run, the last cell read in each frame
// holds a pixel that is not transparent (a transparent one is never drawn).
std::string checkAsepriteGrid(const memory::World& world, const AsepriteSheet& sheet,
                              const PlainStack& stack, int gap) {
    const std::int64_t width = stack.frameWidth;
    const std::int64_t height = stack.frameHeight;
    const auto along = [&](std::int64_t length, std::int64_t size) {
        return length < size ? 0 : (length - size) / (size + gap) + 1;
    };
    const std::int64_t columns = along(width, 24);
    const std::int64_t cells = columns > 0 ? columns * along(height, 21) : 0;
    std::vector<std::int64_t> read(sheet.frames.size(), 0);  // cells read in each frame
    std::int64_t sprites = 0;
    std::int64_t lastFrame = 0;
    const std::string& console = world.console;
    for (std::size_t at = 0; at < console.size();) {
        std::size_t end = console.find("\r\n", at);
        if (end == std::string::npos) end = console.size();
        const std::string_view line = std::string_view(console).substr(at, end - at);
        at = end + 2;
        std::vector<std::uint64_t> place;
        const bool over = matches(line,
                                  " >> processing sprite: # at position #, # of frame # | offset: "
                                  "# (hires, over sprite #)",
                                  place);
        if (!over) {
            place.clear();
            if (!matches(line, " >> processing sprite: # at position #, # of frame # | offset: #",
                         place)) {
                continue;
            }
        }
        if (place[0] != static_cast<std::uint64_t>(sprites)) return "a grid's sprites out of order";
        ++sprites;
        const auto frame = static_cast<std::int64_t>(place[3]);
        if (frame >= static_cast<std::int64_t>(read.size()) || frame < lastFrame) {
            return "a grid's sprite in another frame than the next";
        }
        lastFrame = frame;
        std::int64_t& n = read[static_cast<std::size_t>(frame)];
        const std::int64_t cell = over ? n - 1 : n;
        if (cell < 0 || cell >= cells) return "more sprites in a frame than its cells";
        const auto x = static_cast<std::uint64_t>(cell % columns * (24 + gap));
        const auto y = static_cast<std::uint64_t>(cell / columns * (21 + gap));
        if (place[1] != x || place[2] != y) return "a grid's sprite not at its frame's next cell";
        const std::uint64_t offset =
            (static_cast<std::uint64_t>(frame) * static_cast<std::uint64_t>(height + 23) + y) *
                static_cast<std::uint64_t>(width) +
            x;
        if (place[4] != offset) return "a grid's sprite at another offset than the stacked sheet's";
        if (!over) ++n;
    }
    if (world.exitStatus != 0) return "";
    const std::int64_t times = sheet.pixelWidth == 2 && sheet.pixelHeight == 1 ? 2 : 1;
    for (std::size_t f = 0; f < read.size(); ++f) {
        if (read[f] == 0) continue;
        const std::int64_t left = (read[f] - 1) % columns * (24 + gap);
        const std::int64_t top = (read[f] - 1) / columns * (21 + gap);
        bool drawn = false;
        for (std::int64_t k = 0; k < 24 * 21 && !drawn; ++k) {
            const std::int64_t px = (left + k % 24) / times;
            const std::int64_t py = top + k / 24;
            drawn = sheet.frames[f][static_cast<std::size_t>((py * sheet.width + px) * 4 + 3)] != 0;
        }
        if (!drawn) return "a grid's frame read up to a transparent cell";
    }
    return "";
}

std::string checkAsepriteInput(std::string_view bytes, void (*alter)(memory::World& world)) {
    const std::uint64_t options = optionsOf(bytes);
    const std::string picture = pictureOf(bytes);
    AsepriteSheet sheet;
    const AsepriteFailure failure = readAsepriteBytes(
        reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size(), sheet);
    PlainStack stack;
    if (failure == AsepriteFailure::none) stack = plainStackOf(sheet);
    const bool tooLarge =
        failure == AsepriteFailure::tooLarge ||
        (failure == AsepriteFailure::none && stack.width * stack.height > 0x7FFFFFFF);
    const SheetSize size = failure == AsepriteFailure::none && !tooLarge
                               ? SheetSize{stack.width, stack.height}
                               : SheetSize{0, 0};
    memory::World world = worldFor(options, picture, size);
    memory::runInMemory(world, [] { return runProgram(platform::arguments()); });
    if (alter != nullptr) alter(world);
    if (world.files.at(asepriteName) != picture) return "the source picture was changed";
    const std::string label = labelNameOf(picture);
    // The run on a BMP the reader refuses at once, its message for the Aseprite one; its last
    // byte the file's, for the same "-grid" gap.
    const std::uint64_t bmpOptions = options & ~pngNameBit;
    const std::string refusedBmp = "XX" + picture.substr(picture.empty() ? 0 : picture.size() - 1);
    if (failure != AsepriteFailure::none || tooLarge) {
        const std::string_view message = console::readFailureMessage(
            tooLarge                                  ? ReadFailure::tooLarge
            : failure == AsepriteFailure::wrongFormat ? ReadFailure::asepriteFormat
                                                      : ReadFailure::asepriteDamaged);
        const std::string bmpMessage(console::readFailureMessage(ReadFailure::bmpHeader));
        return compareRuns(
            world, bmpOptions, refusedBmp, size, label, "",
            [&](const std::string& text, std::string_view) {
                std::string out = text;
                const std::size_t at = out.find(bmpMessage);
                if (at != std::string::npos) out.replace(at, bmpMessage.size(), message);
                return out;
            },
            [](std::map<std::string, std::string>&, const std::string&) {});
    }
    const bool grid = (options & gridBit) != 0;
    if (stack.width * stack.height > largestStackedSheet) return "";
    // Drawn larger: the frames made smaller first, as a 1:1 file of the smaller canvas.
    SheetSize stackSize = size;
    if (const int scale = scaleOf(options); scale > 1) {
        std::array<std::int64_t, 3> mixed{};
        if (!plainShrunkFrames(sheet, scale, mixed)) {
            // Its message where a BMP the reader refuses at once would get to the reader's.
            memory::World refused = worldFor(bmpOptions, refusedBmp, size);
            setLabel(refused, label);
            memory::runInMemory(refused, [] { return runProgram(platform::arguments()); });
            const std::string_view bmpMessage = console::readFailureMessage(ReadFailure::bmpHeader);
            if (refused.console.find(bmpMessage) == std::string::npos) return "";
            const std::string line = console::notDrawnAtScale(scale, mixed[0], mixed[1], mixed[2]);
            if (world.exitStatus == 0 || world.console.find(line + "\r\n") == std::string::npos)
                return "no end at the first block of two colours of a frame";
            return "";
        }
        stack = plainStackOf(sheet);
        stackSize = {stack.width, stack.height};
    }
    // With -grid each frame is a grid of its own, which the stacked sheet does not show: the
    // plain rule of the cells read per frame instead.
    if (grid) {
        const int gap = gridGapIn(options, picture);
        return gap < 0 ? "" : checkAsepriteGrid(world, sheet, stack, gap);
    }
    std::string blendLines;
    for (const AsepriteBlendNote& note : sheet.blendNotes) {
        blendLines += "mevrolxx: layer " + note.layer + " uses blend mode " +
                      std::string(note.modeName) + "; drawn as normal\n";
    }
    // The blend modes are told of once the file is read: not after an end in the options, which
    // a run on a BMP the reader refuses shows.
    if (!blendLines.empty()) {
        memory::World refused = worldFor(bmpOptions, refusedBmp, size);
        setLabel(refused, label);
        memory::runInMemory(refused, [] { return runProgram(platform::arguments()); });
        const std::string_view bmpMessage = console::readFailureMessage(ReadFailure::bmpHeader);
        if (refused.console.find(bmpMessage) == std::string::npos) blendLines.clear();
    }
    const std::string png = sheets::stackedFramesPng(sheet.width, sheet.height, sheet.pixelWidth,
                                                     sheet.pixelHeight, sheet.frames);
    // Its frames already smaller: the PNG of them is read at 1 (a refused "-scale" kept).
    const std::uint64_t shrunk = scaleOf(options) > 1 ? std::uint64_t{scaleBits} : 0;
    const std::uint64_t pngOptions = (options & ~unknownSizeBit & ~shrunk) | pngNameBit;
    if (std::string broken = compareRuns(
            world, pngOptions, png, stackSize, label, blendLines,
            [&](const std::string& text, std::string_view end) {
                return framedText(text, end, stack);
            },
            [&](std::map<std::string, std::string>& files, const std::string& console) {
                addTags(files, options, label, plainAnimations(sheet, stack, console));
            });
        !broken.empty()) {
        return broken;
    }
    // The stacked sheet's own run keeps every property.
    return checkAlteredInput(inputOf(pngOptions, png), nullptr);
}

}  // namespace

memory::World worldOf(std::string_view bytes) {
    const std::uint64_t options = optionsOf(bytes);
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

std::string gridGapOf(std::string_view picture) {
    const unsigned code =
        picture.empty() ? 0u : static_cast<std::uint8_t>(picture.back()) >> 3 & 7u;
    return code < 7 ? std::string(1, static_cast<char>('0' + code)) : std::string("9");
}

std::string inputOf(std::uint64_t options, std::string_view picture) {
    std::string input;
    for (std::size_t k = 0; k < optionBytes; ++k) {
        input.push_back(static_cast<char>(options >> (8 * k) & 0xFF));
    }
    input.append(picture);
    return input;
}

bool isAsepritePicture(std::string_view picture) {
    return picture.size() >= 6 && static_cast<std::uint8_t>(picture[4]) == 0xE0 &&
           static_cast<std::uint8_t>(picture[5]) == 0xA5;
}

std::string checkInput(std::string_view bytes) {
    return checkAlteredInput(bytes, nullptr);
}

std::string checkAlteredInput(std::string_view bytes, void (*alter)(memory::World& world)) {
    if (bytes.size() >= optionBytes && isAsepritePicture(bytes.substr(optionBytes))) {
        return checkAsepriteInput(bytes, alter);
    }
    // The run, and beside it the reader once more on its own: what it holds, checked, and for
    // the warnings' plain rules.
    const Run run = runOn(bytes, alter);
    if (!run.sheet.broken.empty()) return run.sheet.broken;
    // Before standard error is read line by line: a refused label name's copy holds the name as
    // it was given, line ends too.
    if (const Step step = checkOptionEnds(run); step.settled) return step.broken;
    if (!run.warnings.broken.empty()) return run.warnings.broken;

    std::vector<std::string_view> lines;
    if (std::string broken = readConsoleLines(run, lines); !broken.empty()) return broken;
    const bool strictEnd = !lines.empty() && lines.back() == console::warningsWithStrict;
    if (strictEnd) lines.pop_back();
    if (std::string broken = checkErrorCopies(run, lines, strictEnd); !broken.empty()) {
        return broken;
    }
    bool colourSheet = false;
    if (const Step step = checkColoursLine(run, lines, colourSheet); step.settled) {
        return step.broken;
    }
    if (std::string broken = checkRunAsAWhole(run, lines, strictEnd); !broken.empty()) {
        return broken;
    }

    const StageEnd stageEnd = stageEndOf(run, lines);
    if (std::string broken = checkPngRules(run, lines, stageEnd); !broken.empty()) return broken;
    // A preview too large is told by the header, before the rows; but with "-scale" only once the
    // picture is read whole and shrunk.
    const bool readWhole = stageEnd != StageEnd::unread &&
                           (stageEnd != StageEnd::previewTooLarge || scaleOf(run.options) > 1);
    if (std::string broken = checkCutWarning(run.warnings, run.options, run.picture, readWhole);
        !broken.empty()) {
        return broken;
    }
    if (run.sheet.mixed.found() && stageEnd != StageEnd::unread &&
        stageEnd != StageEnd::notScaled) {
        return "no scale error for a sheet with a block of two colours";
    }
    if (const Step step = checkStageEnd(run, stageEnd); step.settled) return step.broken;
    if (const Step step = checkCreationEnd(run, lines); step.settled) return step.broken;

    SpriteLines found;
    if (std::string broken = checkSpriteLines(run, lines, found); !broken.empty()) return broken;
    if (gridGapIn(run.options, run.picture) >= 0) {
        if (std::string broken = checkGridSprites(run, found); !broken.empty()) return broken;
    }
    const std::size_t blocks = found.stopped ? found.sprites - 1 : found.sprites;
    std::vector<std::array<std::size_t, 3>> objects;
    // A grid has no frames: its cells were checked above.
    if (gridGapIn(run.options, run.picture) < 0) {
        if (std::string broken = checkFramesAndPairs(run, found, colourSheet, objects);
            !broken.empty()) {
            return broken;
        }
    }
    if (std::string broken = checkSpriteRunWarnings(run, found, blocks, colourSheet);
        !broken.empty()) {
        return broken;
    }
    return checkOutputFiles({.world = run.world,
                             .options = run.options,
                             .blocks = blocks,
                             .complete = !found.stopped && !found.limited,
                             .stopped = found.stopped,
                             .address = addressChoices[addressCodeOf(run.options)],
                             .size = run.sheet.size,
                             .colourSheet = colourSheet,
                             .shown = run.sheet.shown,
                             .overlays = overlaysOf(found, colourSheet, run.options),
                             .objects = objects});
}

}  // namespace mevrolxx::fuzzing
