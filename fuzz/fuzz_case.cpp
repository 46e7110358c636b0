// One fuzz input as one whole run of the tool in memory, and the properties every run must keep.
#include "fuzz_case.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "app/console_text.h"
#include "app/run.h"
#include "bitmap/bmp_reader.h"
#include "bitmap/pixel_buffer.h"
#include "bitmap/png_reader.h"
#include "platform/platform.h"

namespace mevrolxx::fuzzing {

namespace {

const std::string bmpName = "sheet.bmp";
const std::string pngName = "sheet.png";
const std::string sourceName = "out.asm";
const std::string rawName = "out.bin";
const std::string spritePadName = "out.spd";
const std::string pausePrompt(console::pausePrompt);

// The single-line ends of the reading and locating stages: every reading failure but the missing
// file (the harness always provides the picture), and no frame.
std::vector<std::string> stageErrors() {
    std::vector<std::string> errors = {std::string(console::noSpriteData)};
    for (int k = static_cast<int>(ReadFailure::bmpHeader);
         k <= static_cast<int>(ReadFailure::pngInterlaced); ++k) {
        errors.emplace_back(console::readFailureMessage(static_cast<ReadFailure>(k)));
    }
    return errors;
}

// Made on first use, not while the program starts: the lines are defined in another translation
// unit, which may be initialised after this one.
const std::vector<std::string>& illegalColourStopLines() {
    static const std::vector<std::string> lines(std::begin(console::illegalColourLines),
                                                std::end(console::illegalColourLines));
    return lines;
}

std::uint16_t optionsOf(std::string_view bytes) {
    if (bytes.size() < optionBytes) return 0;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                      static_cast<std::uint8_t>(bytes[1]) << 8);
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
    const std::uint16_t options = optionsOf(bytes);
    if ((options & pngNameBit) != 0 && (options & unknownSizeBit) != 0) setChunkCrcs(picture);
    return picture;
}

const std::string& sheetNameOf(std::uint16_t options) {
    return (options & pngNameBit) != 0 ? pngName : bmpName;
}

// The console as lines; false when a line does not end in CR LF.
bool splitLines(const std::string& text, std::vector<std::string>& lines) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) return false;
        const std::string line = text.substr(start, end - start);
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

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool isRowPicture(std::string_view text) {
    return text.size() == 24 && std::all_of(text.begin(), text.end(), [](char c) {
               return c == '.' || c == '1' || c == '2' || c == '3' || c == '?';
           });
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

// The BMP reader keeps no more pixels than the file holds, and only inside the picture.
std::string checkBmpPixels(std::string_view picture, bool unknownSize) {
    memory::World world;
    world.files[bmpName] = std::string(picture);
    world.unknownSizes = unknownSize;
    BmpHeader header;
    PixelBuffer pixels;
    SheetPalette palette;
    const ReadFailure load = memory::readInWorld(world, bmpName, [&](platform::FileId file) {
        return loadBitmap(file, header, pixels, palette);
    });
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
std::string checkSpritePadFile(const memory::World& world, std::uint16_t options,
                               std::size_t blocks) {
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
        label = source->second.find("sprite: " + std::to_string(n) + " - ", label);
        if (label == std::string::npos) return "no label for a SpritePad block";
        const std::string multicolour = "sprite: " + std::to_string(n) + " - MULTICOLOR";
        const bool multicolourLabel =
            source->second.compare(label, multicolour.size(), multicolour) == 0;
        if (multicolourLabel != ((flag & 0x80) != 0))
            return "SpritePad flag disagrees with the label";
    }
    return "";
}

// The requested outputs in their order of creation, each with whether it cannot be created.
std::vector<std::pair<std::string, bool>> requestedOutputs(std::uint16_t options) {
    std::vector<std::pair<std::string, bool>> outputs = {
        {sourceName, (options & sourceUncreatableBit) != 0}};
    if (options & rawBit) outputs.emplace_back(rawName, (options & rawUncreatableBit) != 0);
    if (options & spritePadBit) {
        outputs.emplace_back(spritePadName, (options & spritePadUncreatableBit) != 0);
    }
    return outputs;
}

// "go on" when the run did not end on an output that cannot be created; else an empty text when
// that end is right, or what is wrong with it.
std::string checkCreationEnd(const memory::World& world, std::uint16_t options,
                             const std::vector<std::string>& lines) {
    const auto outputs = requestedOutputs(options);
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

// The PNG reader holds pixel memory in step with the image data it decoded, whatever IHDR
// claims, and keeps only rows it decoded, inside the picture.
std::string checkPngPixels(std::string_view picture, bool unknownSize) {
    memory::World world;
    world.files[pngName] = std::string(picture);
    world.unknownSizes = unknownSize;
    PngImage image;
    PixelBuffer pixels;
    SheetPalette palette;
    const ReadFailure load = memory::readInWorld(world, pngName, [&](platform::FileId file) {
        return loadPng(file, image, pixels, palette);
    });
    // The first row's buffer starts at 64 KiB; after that, two row buffers and the kept rows,
    // whose block at most doubles while the old one is copied.
    if (world.mostBlockBytesHeld > 64 * 1024 + 5 * image.bytesInflated) {
        return "more pixel memory than the image data decoded";
    }
    if (load != ReadFailure::none) return "";
    std::string broken;
    const std::uint64_t stored = storedPixels(pixels, broken);
    if (!broken.empty()) return broken;
    if (stored > image.rowsDecoded * image.header.width) return "more pixels kept than decoded";
    return "";
}

std::string checkStoredPixels(std::uint16_t options, std::string_view picture, bool unknownSize) {
    return (options & pngNameBit) != 0 ? checkPngPixels(picture, unknownSize)
                                       : checkBmpPixels(picture, unknownSize);
}

}  // namespace

memory::World worldOf(std::string_view bytes) {
    const std::uint16_t options = optionsOf(bytes);
    memory::World world;
    world.arguments = {"-s", sheetNameOf(options), "-d", sourceName};
    if (options & verboseBit) world.arguments.push_back("-v");
    if (options & hexBit) world.arguments.push_back("-hex");
    if (options & acmeBit) world.arguments.push_back("-acme");
    if (options & rawBit) {
        world.arguments.push_back("-b");
        world.arguments.push_back(rawName);
    }
    if (options & spritePadBit) {
        world.arguments.push_back("-f");
        world.arguments.push_back(spritePadName);
    }
    if (options & spritePad2Bit) world.arguments.push_back("-spd2");
    if (options & pauseBit) {
        world.arguments.push_back("-p");
        world.input.assign(1, '\n');
    }
    world.unknownSizes = (options & unknownSizeBit) != 0 && !(options & pngNameBit);
    if (options & sourceUncreatableBit) world.uncreatable.insert(sourceName);
    if (options & rawUncreatableBit) world.uncreatable.insert(rawName);
    if (options & spritePadUncreatableBit) world.uncreatable.insert(spritePadName);
    world.files[sheetNameOf(options)] = pictureOf(bytes);
    return world;
}

std::string inputOf(std::uint16_t options, std::string_view picture) {
    std::string input = {static_cast<char>(options & 0xFF), static_cast<char>(options >> 8)};
    input.append(picture);
    return input;
}

std::string checkInput(std::string_view bytes) {
    const std::uint16_t options = optionsOf(bytes);
    const std::string picture = pictureOf(bytes);
    memory::World world = worldOf(bytes);
    memory::runInMemory(world, [] { return runProgram(platform::arguments()); });

    std::vector<std::string> lines;
    if (!splitLines(world.console, lines)) return "a console line does not end in CR LF";
    if (lines.empty() || !startsWith(lines.front(), "mevrolxx V0.3.61")) return "no banner";
    lines.erase(lines.begin());
    if (options & pauseBit) {
        if (lines.empty() || lines.back() != pausePrompt) return "no pause prompt at the end";
        lines.pop_back();
    }
    if (world.inputConsumed != ((options & pauseBit) ? 1u : 0u)) return "input read wrongly";
    const bool errorPrinted = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return startsWith(line, "Error:") || startsWith(line, "ERROR:");
    });
    if (world.exitStatus != (errorPrinted ? 1 : 0)) {
        return "exit status " + std::to_string(world.exitStatus) +
               (errorPrinted ? " after an error" : " after a run without one");
    }

    for (const auto& [name, content] : world.files) {
        if (name != sheetNameOf(options) && name != sourceName && name != rawName &&
            name != spritePadName) {
            return "a file was written that no option names: " + name;
        }
    }
    if (world.files.at(sheetNameOf(options)) != picture) return "the source picture was changed";

    // A single-line end of the reader or the locator: nothing was written.
    static const std::vector<std::string> singleLineEnds = stageErrors();
    const bool stageError =
        lines.size() == 1 && std::find(singleLineEnds.begin(), singleLineEnds.end(),
                                       lines.front()) != singleLineEnds.end();
    if (stageError) {
        if (world.files.size() != 1) return "output files after a reading or locating error";
        return checkStoredPixels(options, picture, world.unknownSizes);
    }
    // An output that cannot be created ends the run before any sprite: the first such one in
    // the order of creation is named, the ones before it exist and are empty, no later one does.
    if (const std::string broken = checkCreationEnd(world, options, lines); broken != "go on") {
        return !broken.empty() ? broken : checkStoredPixels(options, picture, world.unknownSizes);
    }

    // Otherwise: sprite after sprite, complete ones first, then possibly the illegal-colour stop
    // or, with "-f" and "-spd2", the stop before a sprite beyond the SPD file's 256.
    const bool verbose = (options & verboseBit) != 0;
    const bool spritePad2 = (options & spritePadBit) != 0 && (options & spritePad2Bit) != 0;
    bool limited = false;
    if (!lines.empty() && lines.back() == console::tooManySpritePad2Sprites) {
        limited = true;
        lines.pop_back();
    }
    const std::vector<std::string>& illegalColourStop = illegalColourStopLines();
    bool stopped = false;
    if (!limited && lines.size() >= illegalColourStop.size() &&
        std::equal(illegalColourStop.begin(), illegalColourStop.end(),
                   lines.end() - static_cast<std::ptrdiff_t>(illegalColourStop.size()))) {
        stopped = true;
        lines.resize(lines.size() - illegalColourStop.size());
    }
    std::size_t sprites = 0;
    std::size_t at = 0;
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
            return "unexpected console line: " + (at < lines.size() ? lines[at] : "");
        }
        ++at;
        ++sprites;
        if (!verbose) continue;
        if (at >= lines.size() || lines[at] != "") return "no empty line after a progress line";
        ++at;
        int rows = 0;
        bool illegalRow = false;
        while (at < lines.size() && rows < 21 && lines[at] != "") {
            if (illegalRow) return "a row line after a row with an illegal colour";
            const std::string& row = lines[at];
            if (!isRowPicture(std::string_view(row).substr(0, 24)) ||
                row.compare(24, 3, " - ") != 0) {
                return "malformed row line: " + row;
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
    if (limited && !spritePad2) return "the SPD sprite limit without -f and -spd2";
    if (limited && sprites != 256) return "the SPD sprite limit after another number of sprites";
    if (spritePad2 && sprites > 256) return "more than 256 sprites with -f and -spd2";
    const std::size_t blocks = stopped ? sprites - 1 : sprites;

    {
        if (world.files.count(sourceName) == 0) return "no source file";
        const std::string& source = world.files.at(sourceName);
        if (countOf(source, "\n") != 2 + 24 * blocks ||
            countOf(source, "\r\n") != 2 + 24 * blocks) {
            return "the source file does not hold " + std::to_string(blocks) + " whole blocks";
        }
        const std::string header = (options & acmeBit) ? "    ; Generated" : "    // Generated";
        if (!startsWith(source, header)) return "no header line in the source file";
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
    return checkStoredPixels(options, picture, world.unknownSizes);
}

}  // namespace mevrolxx::fuzzing
