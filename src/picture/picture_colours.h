// A sheet read as colours ("-colours", and every RGB PNG): each pixel held is the number of a slot
// that stands for one of the sheet's colours, so that the picture stays one byte per pixel and the
// frame locator finds the frames as it does on a pen sheet.
//
// Slot 255 is the frame colour: every opaque colour within 16 (RGB distance) of #FF00FF, so that
// a frame that colour management or a JPEG round trip moved a little is still one; no C64 colour
// of any palette in the table lies that near. Slots 0 to 254 are the other colours
// of the held pixels, in the order the reader meets them (an indexed sheet: its palette entries,
// by index). A sheet whose held rows (those within a frame's reach, pixel_buffer.h) bring more
// than 255 other colours cannot be told apart in a byte: the reader stops with tooManyColours.
// Which C64 colour each slot is gets decided after the frames are found (sprite_colours.h).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "c64/rgb.h"
#include "picture/picture_palette.h"

namespace mevrolxx {

// What a pixel of a sheet read as colours is. An RGBA pixel of alpha 0 is transparent (it is the
// background, whatever colour that is), one of alpha 1 to 254 partly transparent (no C64
// colour); every other pixel is opaque.
struct SlotColour : Rgb {
    enum class Alpha : std::uint8_t { opaque, transparent, partial };
    Alpha alpha = Alpha::opaque;
    std::uint8_t alphaValue = 255;  // partly transparent: the alpha of the first such pixel
};

constexpr Rgb frameColourRgb = {0xFF, 0x00, 0xFF};
constexpr std::uint32_t frameRgb = packedRgb(frameColourRgb);
constexpr std::uint8_t frameSlot = 255;

// Whether an opaque colour is the frame colour: within 16 of #FF00FF.
constexpr bool isFrameColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // A quick look at the channels first: most pixels are far from magenta in one of them.
    if (red < 0xFF - 16 || green > 16 || blue < 0xFF - 16) return false;
    const int r = 0xFF - red;
    const int b = 0xFF - blue;
    return r * r + green * green + b * b <= 16 * 16;
}

// A set of RGB values (r << 16 | g << 8 | b), a bit for each of the 2^24. The bits lie in pages
// of 1024 values, each made when its first value comes in, so that a sheet of a few colours
// touches a few pages of 128 bytes where one flat set of 2 MiB had to be cleared and walked on
// every run. Pages of 1024 rather than 4096 values: the fuzzer's sheets of noise bring thousands
// of scattered colours, a page each.
// examples/colours-rgb.png 3.2 -> 1.5 ms a run, `mevrolxx_benchrun tool` 400 times interleaved.
class RgbSet {
public:
    // Empties the set; it keeps its memory.
    void clear();
    // Adds `rgb`; throws std::bad_alloc when a new page cannot be had.
    void insert(std::uint32_t rgb);
    bool contains(std::uint32_t rgb) const;
    // Calls `visit(rgb)` for every value of the set, in increasing order. Throws std::bad_alloc
    // when the list of pages in order cannot be had.
    template <class Visit>
    void forEach(Visit&& visit) const;

private:
    static constexpr unsigned pageBits = 10;
    static constexpr std::size_t pageWords = (std::size_t{1} << pageBits) / 64;
    static constexpr std::size_t pageCount = std::size_t{1} << (24 - pageBits);

    // Pages of room that the first page brings: most sheets have a few dozen colours, and each
    // growth of words_ is an allocation and a copy.
    static constexpr std::size_t firstPages = 16;

    // The word of words_ that holds `rgb`, on the page at `place` of pageOf_, and its bit there.
    static std::size_t wordOf(std::uint16_t place, std::uint32_t rgb) {
        return (place - 1u) * pageWords + (rgb & ((1u << pageBits) - 1)) / 64;
    }
    static std::uint64_t bitOf(std::uint32_t rgb) { return std::uint64_t{1} << (rgb % 64); }

    // By page (rgb >> pageBits): 1 + the page's place in words_, 0 for a page not made; empty
    // while the set is.
    std::vector<std::uint16_t> pageOf_;
    std::vector<std::uint16_t> made_;   // the pages made, by number, in the order made
    std::vector<std::uint64_t> words_;  // their bits, pageWords each, in the same order
};

template <class Visit>
void RgbSet::forEach(Visit&& visit) const {
    // The pages in increasing order; walking the whole table instead cost more than the pages.
    std::vector<std::uint16_t> pages = made_;
    std::sort(pages.begin(), pages.end());
    for (const std::uint16_t page : pages) {
        const std::uint64_t* words = words_.data() + (pageOf_[page] - 1u) * pageWords;
        for (std::size_t word = 0; word < pageWords; ++word) {
            for (std::uint64_t bits = words[word]; bits != 0; bits &= bits - 1) {
                visit(static_cast<std::uint32_t>(std::size_t{page} << pageBits | word * 64 |
                                                 static_cast<std::size_t>(std::countr_zero(bits))));
            }
        }
    }
}

// The colours of a sheet as its reader found them.
struct PictureColours {
    bool read = false;     // the pixels are slots; false for a sheet of pens
    bool indexed = false;  // an indexed sheet (BMP or PNG), its slots made from palette entries
    std::array<SlotColour, 256> slots{};
    // An indexed sheet: the palette index each slot stands for (the frame slot aside).
    std::array<std::uint8_t, 256> indexOf{};
    // Every opaque colour anywhere on the sheet, held or not, the frame colour aside. The palette
    // is chosen by these.
    RgbSet seen;
};

// Turns the RGB or RGBA pixels of a sheet into slots as the rows come in.
class ColourSlots {
public:
    // Starts `colours` as a sheet read as colours, with no colour seen yet. Never fails; taking
    // and seeing rows throws std::bad_alloc when the seen set cannot grow.
    explicit ColourSlots(PictureColours& colours);

    // Whether the row of `width` pixels of `channels` bytes (3: RGB, 4: RGBA) holds a frame pixel.
    static bool holdsFramePixel(const std::uint8_t* row, std::size_t width, int channels);

    // A held row: its slots into `out`, its colours into the seen set. False when it brings a
    // 256th slot; `out` is then incomplete.
    bool takeRow(const std::uint8_t* row, std::size_t width, int channels, std::uint8_t* out);

    // A row that is not held: only its colours into the seen set.
    void seeRow(const std::uint8_t* row, std::size_t width, int channels);

private:
    bool slotFor(std::uint64_t key, std::uint8_t& slot);

    PictureColours& colours_;
    static constexpr std::size_t tableSize = 1024;  // at least twice the 255 slots: short probes
    std::uint64_t keys_[tableSize];
    std::uint8_t values_[tableSize];
    unsigned count_ = 0;
};

// The pixel values of an indexed sheet (BMP or PNG) read as colours: each index becomes the slot
// of its palette entry's colour, every entry of the frame colour (isFrameColour) the frame slot
// 255. Index 255 of
// another colour takes the slot of the first frame entry, which no pixel uses then; without
// one, the slot of a lower entry of the same colour. A palette of 256 different colours, none of
// them the frame's, has no slot to spare; but a sheet without the frame colour has no frame, so
// none of its pixels is held, and index 255 passes through slot 254 only for the seen set (which
// gets both colours; slot 254 is index 255's colour only when index 254 does not occur). An
// index the palette lacks is black.
class IndexSlots {
public:
    // Fills the slots of `colours` from `palette`; never fails.
    IndexSlots(const PicturePalette& palette, PictureColours& colours);

    // Turns `count` indices into slots in place, noting which occur.
    void remap(std::uint8_t* pixels, std::size_t count);

    // Once every pixel has been remapped: the colours of the indices that occur go into the seen
    // set. Throws std::bad_alloc when that cannot grow.
    void finish();

private:
    PictureColours& colours_;
    std::array<Rgb, 256> colourOf_{};  // each index's colour, black for a missing entry
    std::array<std::uint8_t, 256> slotOf_{};
    std::array<bool, 256> used_{};  // by index
    bool spareShared_ = false;      // index 255 passes through slot 254, a frameless sheet
};

}  // namespace mevrolxx
