// Packs one framed sprite into its 63 VIC-II bytes and row pictures, with its console lines.
#include "sprites/sprite_encoder.h"

#include <cstring>
#include <string>
#include <string_view>

#include "app/run_state.h"
#include "text/number_text.h"

namespace mevrolxx {

namespace {

using SpriteArea = std::array<std::array<std::uint8_t, spriteWidth>, spriteHeight>;

// Reads the sprite's pixels; returns whether any of them has colour index 2 or 3.
bool readArea(const PixelBuffer& pixels, std::ptrdiff_t x, std::ptrdiff_t y, SpriteArea& area) {
    bool multicolour = false;
    for (int r = 0; r < spriteHeight; ++r) {
        const std::int64_t start =
            (static_cast<std::int64_t>(y) + r) * pixels.width + static_cast<std::int64_t>(x);
        std::uint8_t* row = area[static_cast<std::size_t>(r)].data();
        copyPixels(pixels, start, spriteWidth, row);
        unsigned twoOrThree = 0;
        for (int c = 0; c < spriteWidth; ++c) twoOrThree |= (row[c] & 0xFEu) == 2u ? 1u : 0u;
        multicolour |= twoOrThree != 0;
    }
    return multicolour;
}

char* putText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

void printProgressLine(RunState& run, std::ptrdiff_t n, std::ptrdiff_t x, std::ptrdiff_t y) {
    const bool verbose = run.settings.verbose;
    if (verbose) printLine("");
    const std::int64_t offset = static_cast<std::int64_t>(y) * run.pixels.width + x;
    char line[128];
    char* end = putText(line, " >> processing sprite: ");
    end = putDecimal(end, n);
    end = putText(end, " at position ");
    end = putDecimal(end, x);
    end = putText(end, ", ");
    end = putDecimal(end, y);
    end = putText(end, " | offset: ");
    end = putDecimal(end, offset);
    printLine(std::string_view(line, static_cast<std::size_t>(end - line)));
    if (verbose) printLine("");
}

void printRowLine(RunState& run, const SpriteRecord& record, int r) {
    const bool hex = run.settings.hexNumbers;
    char line[128];
    char* end = putText(line, rowPicture(record, r));
    end = putText(end, " - ");
    for (int b = 0; b < 3; ++b) {
        if (b > 0) *end++ = ',';
        if (hex) *end++ = ' ';
        std::memcpy(end, byteTextCharacters(record.bytes[static_cast<std::size_t>(3 * r + b)], hex),
                    3);
        end += 3;
    }
    if (r == 0)
        end = putText(end, run.multicolourMode ? "    Multicolor Sprite" : "    HIRES Sprite");
    printLine(std::string_view(line, static_cast<std::size_t>(end - line)));
}

[[noreturn]] void stopOnIllegalColour(RunState& run) {
    printLine("");
    printLine("ERROR: Illegal use of color value found on current line.");
    printLine("       Remap colors on source pic and use");
    printLine("       colors 0-3 only inside rectangle frame.");
    printLine("");
    finishRun(run, true);
    endRun(run);
}

}  // namespace

std::uint8_t packHires(const std::uint8_t* pixels) {
    unsigned value = 0;
    for (int j = 0; j < 8; ++j) value = value << 1u | (pixels[j] != 0 ? 1u : 0u);
    return static_cast<std::uint8_t>(value);
}

std::uint8_t packMulticolour(const std::uint8_t* pixels) {
    unsigned value = 0;
    for (int q = 0; q < 4; ++q) {
        const std::uint8_t colour = pixels[2 * q];
        value = value << 2u | (colour < 4 ? colour : 0u);
    }
    return static_cast<std::uint8_t>(value);
}

void encodeSprite(RunState& run, std::ptrdiff_t n, std::ptrdiff_t x, std::ptrdiff_t y) {
    printProgressLine(run, n, x, y);
    SpriteArea area;
    // The packing of the whole sprite is settled before its first byte.
    if (readArea(run.pixels, x, y, area)) run.multicolourMode = true;
    SpriteRecord& record = run.record;
    const bool multicolour = run.multicolourMode;
    for (int r = 0; r < spriteHeight; ++r) {
        const std::uint8_t* row = area[static_cast<std::size_t>(r)].data();
        char* picture = record.rowPictures[static_cast<std::size_t>(r)].data();
        // Row picture: "." for 0, the digit for 1 to 3, "?" for anything else. Written as
        // selects over the whole row so that the compiler can work on many pixels at once.
        unsigned allBits = 0;
        for (int c = 0; c < spriteWidth; ++c) {
            const unsigned colour = row[c];
            allBits |= colour;
            picture[c] = colour > 3u ? '?' : colour == 0u ? '.' : static_cast<char>('0' + colour);
        }
        // A colour above 3 has a bit above the lowest two set, and so has the OR of the row.
        const bool illegal = allBits > 3u;
        std::uint8_t* bytes = record.bytes.data() + 3 * r;
        for (int b = 0; b < 3; ++b) {
            bytes[b] = multicolour ? packMulticolour(row + 8 * b) : packHires(row + 8 * b);
        }
        if (illegal) run.illegalColourSeen = true;
        if (run.settings.verbose) printRowLine(run, record, r);
        if (run.illegalColourSeen) stopOnIllegalColour(run);
    }
}

}  // namespace mevrolxx
