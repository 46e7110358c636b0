// Packs one framed sprite into its 63 VIC-II bytes and its row pictures.
#include "sprites/sprite_encoder.h"

#include <bit>
#include <cstring>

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

constexpr std::uint64_t evenPixels = 0x00FF00FF00FF00FFu;

// The hires byte from one flag bit per pixel (0 or 1 in each byte). Pixel j's flag sits at bit 8j;
// the multiplier moves it to bit 63 - j, and no two of its partial products meet in the top byte or
// carry into it.
std::uint8_t hiresOf(std::uint64_t nonZero) {
    return static_cast<std::uint8_t>((nonZero * 0x8040201008040201u) >> 56);
}

// The multicolour byte from the bit pairs of the even pixels, pair q at bit 16q.
std::uint8_t multicolourOf(std::uint64_t pairs) {
    // The pairs stand at bits 0, 16, 32 and 48. One multiply moves pair q to bit 62 - 2q of the
    // top byte; every other product lands at bit 45 or lower, or above bit 63, without overlapping.
    return static_cast<std::uint8_t>((pairs * 0x4000100004000100u) >> 56);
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

void putPicture(char* picture, std::uint64_t characters) {
    std::memcpy(picture, &characters, sizeof characters);
}

// The whole sprite one pixel at a time, for an area with a colour index above 3: that ends the
// run, so it happens at most once and needs no speed. The row pictures show such a pixel as "?";
// it sets its hires bit, and its pair in multicolour is 00. Notes the first such pixel in
// `encoding`.
void encodeWithIllegalColour(AreaRows area, SpriteRecord& record, PackedBytes& hires,
                             PackedBytes& multicolour, bool& twoOrThree, SpriteEncoding& encoding) {
    int& illegalRow = encoding.illegalRow;
    illegalRow = spriteHeight;
    std::memset(hires, 0, sizeof hires);
    std::memset(multicolour, 0, sizeof multicolour);
    for (int r = 0; r < spriteHeight; ++r) {
        const std::uint8_t* row = area.first + static_cast<std::ptrdiff_t>(r) * area.stride;
        for (int c = 0; c < spriteWidth; ++c) {
            const std::uint8_t p = row[c];
            const bool legal = p <= 3;
            if (!legal && illegalRow == spriteHeight) {
                illegalRow = r;
                encoding.illegalColumn = c;
                encoding.illegalIndex = p;
            }
            twoOrThree |= p == 2 || p == 3;
            record.rowPictures[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                p == 0  ? '.'
                : legal ? static_cast<char>('0' + p)
                        : '?';
            const int byte = 3 * r + c / 8;
            if (p != 0) hires[byte] = static_cast<std::uint8_t>(hires[byte] | 0x80 >> c % 8);
            if (c % 2 == 0 && legal) {
                multicolour[byte] = static_cast<std::uint8_t>(multicolour[byte] | p << (6 - c % 8));
            }
        }
    }
}

// Whether some odd column of the area differs from the even column left of it: in multicolour
// only the even one is packed. Looked at only for a sprite whose multicolour packing it does not
// need itself, which is rare, so one plain pass.
bool oddColumnsDiffer(AreaRows area) {
    for (int r = 0; r < spriteHeight; ++r) {
        const std::uint8_t* row = area.first + static_cast<std::ptrdiff_t>(r) * area.stride;
        for (int c = 0; c < spriteWidth; c += 2) {
            if (row[c] != row[c + 1]) return true;
        }
    }
    return false;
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

}  // namespace

SpriteEncoding encodeSprite(const PixelBuffer& pixels, SpriteOrigin origin, bool multicolourBefore,
                            SpriteRecord& record) {
    SpriteArea copy;
    const AreaRows area = findArea(pixels, origin.x, origin.y, copy);
    SpriteEncoding encoding{multicolourBefore, spriteHeight};
    PackedBytes hires;
    // Colours 0 to 3 only, the usual case, in one pass; the packing of the whole sprite is
    // settled by all of its pixels before its bytes are taken.
    const std::uint64_t all = multicolourBefore ? encodeLegalRows<true>(area, record, hires)
                                                : encodeLegalRows<false>(area, record, hires);
    if ((all & aboveThree) == 0) {
        // Colours 0 to 3: index 2 or 3 anywhere sets bit 1 of some byte.
        const bool twoOrThree = (all & everyByte(2)) != 0;
        if (twoOrThree) encoding.multicolour = true;
        if (!encoding.multicolour) std::memcpy(record.bytes.data(), hires, spriteDataBytes);
        encoding.losesPixels = multicolourBefore && !twoOrThree && oddColumnsDiffer(area);
        return encoding;
    }
    PackedBytes multicolour;
    bool twoOrThree = false;
    encodeWithIllegalColour(area, record, hires, multicolour, twoOrThree, encoding);
    if (twoOrThree) encoding.multicolour = true;
    // Bytes after the illegal row are taken too; nothing reads them.
    std::memcpy(record.bytes.data(), encoding.multicolour ? multicolour : hires, spriteDataBytes);
    return encoding;
}

SpriteEncoding encodePens(const std::uint8_t* pens, bool multicolour, SpriteRecord& record) {
    // The pens as a picture of their own, one sprite wide and high. Going through encodeSprite
    // keeps its packing loop in one place, where the compiler inlines it for the pen sheets.
    PixelBuffer area;
    area.width = spriteWidth;
    area.height = spriteHeight;
    area.runs.push_back({0, static_cast<std::size_t>(spriteWidth * spriteHeight), pens});
    return encodeSprite(area, {0, 0}, multicolour, record);
}

}  // namespace mevrolxx
