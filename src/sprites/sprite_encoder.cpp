// Packs one framed sprite into its 63 VIC-II bytes and row pictures, with its console lines.
#include "sprites/sprite_encoder.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "app/run_state.h"
#include "text/number_text.h"

namespace mevrolxx {

// The pixels are worked on eight at a time as one 64-bit word, the leftmost pixel in its
// lowest byte: that is the byte order of the machines the tool is built for.
static_assert(std::endian::native == std::endian::little);

namespace {

using SpriteArea = std::array<std::array<std::uint8_t, spriteWidth>, spriteHeight>;

// A sprite's 63 bytes in one packing, with room for a 64th that row stores may touch.
using PackedBytes = std::uint8_t[spriteDataBytes + 1];

constexpr std::uint64_t everyByte(std::uint8_t value) {
    return 0x0101010101010101u * value;
}

constexpr std::uint64_t highBits = everyByte(0x80);
constexpr std::uint64_t lowSevenBits = everyByte(0x7F);
constexpr std::uint64_t aboveThree = everyByte(0xFC);

std::uint64_t loadPixels(const std::uint8_t* pixels) {
    std::uint64_t word;
    std::memcpy(&word, pixels, sizeof word);
    return word;
}

// 1 in every byte of `word` that is not zero, 0 in the others. (b & 0x7F) + 0x7F carries into
// bit 7 of its own byte and never beyond it, so no byte disturbs its neighbour.
std::uint64_t nonZeroBytes(std::uint64_t word) {
    return ((((word & lowSevenBits) + lowSevenBits) | word) & highBits) >> 7;
}

constexpr std::uint64_t evenPixels = 0x00FF00FF00FF00FFu;

// Whether any of the eight pixels has colour index 2 or 3.
bool hasTwoOrThree(std::uint64_t word) {
    // Clearing bit 0 turns 2 and 3 into 2; those bytes become 0 after the XOR.
    const std::uint64_t notTwo = (word & everyByte(0xFE)) ^ everyByte(2);
    return nonZeroBytes(notTwo) != everyByte(1);
}

// The hires byte from the flags of nonZeroBytes. Pixel j's flag sits at bit 8j; the multiplier
// moves it to bit 63 - j, and no two of its partial products meet in the top byte or carry
// into it.
std::uint8_t hiresOf(std::uint64_t nonZero) {
    return static_cast<std::uint8_t>((nonZero * 0x8040201008040201u) >> 56);
}

// The multicolour byte from the bit pairs of the even pixels, pair q at bit 16q.
std::uint8_t multicolourOf(std::uint64_t pairs) {
    // The pairs stand at bits 0, 16, 32 and 48. One multiply moves pair q to bit 62 - 2q of the
    // top byte; every other product lands at bit 45 or lower, or above bit 63, without overlapping.
    return static_cast<std::uint8_t>((pairs * 0x4000100004000100u) >> 56);
}

// The row-picture characters of eight pixels, in pixel order.
std::uint64_t pictureOf(std::uint64_t word) {
    const std::uint64_t nonZero = nonZeroBytes(word);
    const std::uint64_t illegal = nonZeroBytes(word & aboveThree);
    const std::uint64_t digit = nonZero & ~illegal;
    // Each flag byte is 0 or 1, so times 0xFF gives a whole-byte mask with no carry.
    const std::uint64_t digits = (word & everyByte(3)) | everyByte('0');
    return (((nonZero ^ everyByte(1)) * 0xFF) & everyByte('.')) | ((digit * 0xFF) & digits) |
           ((illegal * 0xFF) & everyByte('?'));
}

// The multicolour byte of eight pixels, the even ones kept only when they are 0 to 3.
std::uint8_t multicolourWithIllegalOf(std::uint64_t word) {
    const std::uint64_t even = word & evenPixels;
    const std::uint64_t legal = nonZeroBytes(even & aboveThree) ^ everyByte(1);
    return multicolourOf(even & (legal * 3));
}

// Reads the sprite's pixels, a row at a time.
void readArea(const PixelBuffer& pixels, std::ptrdiff_t x, std::ptrdiff_t y, SpriteArea& area) {
    for (int r = 0; r < spriteHeight; ++r) {
        const std::int64_t start =
            (static_cast<std::int64_t>(y) + r) * pixels.width + static_cast<std::int64_t>(x);
        copyPixels(pixels, start, spriteWidth, area[static_cast<std::size_t>(r)].data());
    }
}

// The sprite's rows: row r starts at first + r * stride.
struct AreaRows {
    const std::uint8_t* first;
    std::ptrdiff_t stride;
};

// The rows straight in the picture when one run holds the whole area, the usual case; else
// copied into `copy` pixel row by pixel row.
AreaRows findArea(const PixelBuffer& pixels, std::ptrdiff_t x, std::ptrdiff_t y, SpriteArea& copy) {
    const std::int64_t start =
        static_cast<std::int64_t>(y) * pixels.width + static_cast<std::int64_t>(x);
    const std::int64_t length =
        static_cast<std::int64_t>(spriteHeight - 1) * pixels.width + spriteWidth;
    const PixelRun* run = runAt(pixels, start);
    if (run != nullptr && start - run->start + length <= static_cast<std::int64_t>(run->length)) {
        return {run->bytes + (start - run->start), static_cast<std::ptrdiff_t>(pixels.width)};
    }
    readArea(pixels, x, y, copy);
    return {copy[0].data(), spriteWidth};
}

// Where one row's results go.
struct RowTargets {
    char* picture;              // 24 characters
    std::uint8_t* hires;        // 3 bytes
    std::uint8_t* multicolour;  // 3 bytes
};

void putPicture(char* picture, std::uint64_t characters) {
    std::memcpy(picture, &characters, sizeof characters);
}

// The work of encodeRow, written straight to `to`; returns whether a pixel is above 3 and adds
// to `twoOrThree`.
bool encodeRowTo(const std::uint8_t* pixels, const RowTargets& to, bool& twoOrThree) {
    const std::uint64_t words[3] = {loadPixels(pixels), loadPixels(pixels + 8),
                                    loadPixels(pixels + 16)};
    const std::uint64_t all = words[0] | words[1] | words[2];
    if ((all & aboveThree) == 0) {
        // Every pixel is 0 to 3, the usual case: no pixel needs a mask of its own.
        twoOrThree |= (all & everyByte(2)) != 0;
        for (std::size_t b = 0; b < 3; ++b) {
            const std::uint64_t nonZero = nonZeroBytes(words[b]);
            // '0' + index, less 2 for index 0, which makes it '.'.
            putPicture(to.picture + 8 * b,
                       (words[b] | everyByte('0')) - ((nonZero ^ everyByte(1)) << 1));
            to.hires[b] = hiresOf(nonZero);
            to.multicolour[b] = multicolourOf(words[b] & evenPixels);
        }
        return false;
    }
    for (std::size_t b = 0; b < 3; ++b) {
        putPicture(to.picture + 8 * b, pictureOf(words[b]));
        to.hires[b] = hiresOf(nonZeroBytes(words[b]));
        to.multicolour[b] = multicolourWithIllegalOf(words[b]);
        twoOrThree |= hasTwoOrThree(words[b]);
    }
    return true;
}

// What the rows of the sprite tell about its colours.
struct AreaColours {
    bool twoOrThree = false;
    int firstIllegalRow = spriteHeight;  // spriteHeight when every pixel is 0 to 3
};

// Fills the row pictures and both packings of every row: for areas with a pixel above 3.
AreaColours encodeRows(AreaRows area, SpriteRecord& record, PackedBytes& hires,
                       PackedBytes& multicolour) {
    AreaColours colours;
    for (std::size_t r = 0; r < spriteHeight; ++r) {
        const RowTargets to = {record.rowPictures[r].data(), hires + 3 * r, multicolour + 3 * r};
        const std::uint8_t* row = area.first + static_cast<std::ptrdiff_t>(r) * area.stride;
        const bool illegal = encodeRowTo(row, to, colours.twoOrThree);
        if (illegal && colours.firstIllegalRow == spriteHeight) {
            colours.firstIllegalRow = static_cast<int>(r);
        }
    }
    return colours;
}

// Asks the cache early for the row a few sprites further right: in a sheet the next sprites
// of a band usually stand there, and the picture is far larger than the cache.
void prefetchAhead(const std::uint8_t* row) {
#if defined(__GNUC__)
    // Integer arithmetic, as the address may lie past the end of the pixels; a prefetch never
    // faults.
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(row) + 256));
#else
    (void)row;
#endif
}

// The row pictures and the packed bytes of an area, in one pass that reads each row once: in a
// sheet whose width is a multiple of 4096 the 21 rows of a sprite share one set of the cache, and
// a second pass would fetch them all again. The results hold only for colours 0 to 3; the
// returned OR of every pixel tells whether that is so. The multicolour bytes go to
// record.bytes; the hires ones to `hires`, unless the packing is known to be multicolour.
template <bool knownMulticolour>
std::uint64_t encodeLegalRows(AreaRows area, SpriteRecord& record, PackedBytes& hires) {
    std::uint64_t all = 0;
    const std::uint8_t* row = area.first;
    for (std::size_t r = 0; r < spriteHeight; ++r, row += area.stride) {
        prefetchAhead(row);
        // A row's three bytes are gathered and stored as one 32-bit piece whose top byte is 0;
        // the next row's piece overwrites it, and after the last row it is bytes[63], which
        // stays 0.
        std::uint32_t multicolourRow = 0;
        std::uint32_t hiresRow = 0;
        for (std::size_t b = 0; b < 3; ++b) {
            const std::uint64_t word = loadPixels(row + 8 * b);
            all |= word;
            // With every byte 0 to 3, adding 0x7F sets bit 7 exactly in the non-zero bytes, and
            // no byte carries into its neighbour.
            const std::uint64_t nonZeroBits = (word + lowSevenBits) & highBits;
            // '.' + index, plus 2 for the non-zero ones: '.', '1', '2', '3'.
            putPicture(record.rowPictures[r].data() + 8 * b,
                       word + everyByte('.') + (nonZeroBits >> 6));
            multicolourRow |= std::uint32_t{multicolourOf(word & evenPixels)} << (8 * b);
            if (!knownMulticolour) hiresRow |= std::uint32_t{hiresOf(nonZeroBits >> 7)} << (8 * b);
        }
        std::memcpy(record.bytes.data() + 3 * r, &multicolourRow, 4);
        if (!knownMulticolour) std::memcpy(hires + 3 * r, &hiresRow, 4);
    }
    return all;
}

char* putText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

constexpr std::string_view progressStart = " >> processing sprite: ";
constexpr std::string_view progressPosition = " at position ";
constexpr std::string_view progressOffset = " | offset: ";
constexpr std::size_t longestProgressLine = progressStart.size() + progressPosition.size() + 2 +
                                            progressOffset.size() + 4 * maxDecimalLength;

void printProgressLine(RunState& run, std::ptrdiff_t n, std::ptrdiff_t x, std::ptrdiff_t y) {
    const bool verbose = run.settings.verbose;
    if (verbose) printLine("");
    const std::int64_t offset = static_cast<std::int64_t>(y) * run.pixels.width + x;
    printBuiltLine<longestProgressLine>([&](char* out) {
        out = putText(out, progressStart);
        out = putDecimal(out, n);
        out = putText(out, progressPosition);
        out = putDecimal(out, x);
        out = putText(out, ", ");
        out = putDecimal(out, y);
        out = putText(out, progressOffset);
        return putDecimal(out, offset);
    });
    if (verbose) printLine("");
}

constexpr std::string_view multicolourLabel = "    Multicolor Sprite";
// The picture, " - ", three byte texts of up to five characters (" $FF,") of which the last
// loses its comma, and the longer label.
constexpr std::size_t longestRowLine = spriteWidth + 3 + 3 * 5 - 1 + multicolourLabel.size();

void printRowLine(RunState& run, const SpriteRecord& record, int r) {
    const bool hex = run.settings.hexNumbers;
    printBuiltLine<longestRowLine>([&](char* out) {
        out = putText(out, rowPicture(record, r));
        out = putText(out, " - ");
        // Each byte text is stored with a comma behind it; the last comma is dropped.
        const std::uint8_t* bytes = record.bytes.data() + 3 * r;
        for (int b = 0; b < 3; ++b) {
            if (hex) *out++ = ' ';
            std::memcpy(out, byteTextWithComma(bytes[b], hex), 4);
            out += 4;
        }
        --out;
        if (r == 0) out = putText(out, run.multicolourMode ? multicolourLabel : "    HIRES Sprite");
        return out;
    });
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
    return hiresOf(nonZeroBytes(loadPixels(pixels)));
}

std::uint8_t packMulticolour(const std::uint8_t* pixels) {
    return multicolourWithIllegalOf(loadPixels(pixels));
}

RowCode encodeRow(const std::uint8_t* pixels) {
    RowCode code;
    const RowTargets to = {code.picture.data(), code.hires.data(), code.multicolour.data()};
    code.illegal = encodeRowTo(pixels, to, code.twoOrThree);
    return code;
}

void encodeSprite(RunState& run, std::ptrdiff_t n, std::ptrdiff_t x, std::ptrdiff_t y) {
    printProgressLine(run, n, x, y);
    SpriteArea copy;
    const AreaRows area = findArea(run.pixels, x, y, copy);
    SpriteRecord& record = run.record;
    AreaColours colours;
    PackedBytes hires;
    // Colours 0 to 3 only, the usual case, in one pass; the packing of the whole sprite is
    // settled by all of its pixels before its bytes are taken.
    const std::uint64_t all = run.multicolourMode ? encodeLegalRows<true>(area, record, hires)
                                                  : encodeLegalRows<false>(area, record, hires);
    if ((all & aboveThree) == 0) {
        if ((all & everyByte(2)) != 0) run.multicolourMode = true;
        if (!run.multicolourMode) std::memcpy(record.bytes.data(), hires, spriteDataBytes);
    } else {
        // A pixel above 3: every row again, each pixel on its own.
        PackedBytes multicolour;
        colours = encodeRows(area, record, hires, multicolour);
        if (colours.twoOrThree) run.multicolourMode = true;
        // Bytes after an illegal row are taken too; the run ends before anything reads them.
        std::memcpy(record.bytes.data(), run.multicolourMode ? multicolour : hires,
                    spriteDataBytes);
    }
    if (run.settings.verbose) {
        const int lastShown =
            colours.firstIllegalRow < spriteHeight ? colours.firstIllegalRow : spriteHeight - 1;
        for (int r = 0; r <= lastShown; ++r) printRowLine(run, record, r);
    }
    if (colours.firstIllegalRow < spriteHeight) {
        run.illegalColourSeen = true;
        stopOnIllegalColour(run);
    }
}

}  // namespace mevrolxx
