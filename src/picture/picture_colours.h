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

#include <array>
#include <cstddef>
#include <cstdint>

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

// The colours of a sheet as its reader found them.
struct PictureColours {
    bool read = false;     // the pixels are slots; false for a sheet of pens
    bool indexed = false;  // an indexed sheet (BMP or PNG), its slots made from palette entries
    std::array<SlotColour, 256> slots{};
    // An indexed sheet: the palette index each slot stands for (the frame slot aside).
    std::array<std::uint8_t, 256> indexOf{};
};

// Turns the RGB or RGBA pixels of a sheet into slots as the rows come in.
class ColourSlots {
public:
    // Starts `colours` as a sheet read as colours, with no slot taken yet. Never fails.
    explicit ColourSlots(PictureColours& colours);

    // Whether the row of `width` pixels of `channels` bytes (3: RGB, 4: RGBA) holds a frame pixel.
    static bool holdsFramePixel(const std::uint8_t* row, std::size_t width, int channels);

    // A held row: its slots into `out`. False when it brings a 256th slot; `out` is then
    // incomplete.
    bool takeRow(const std::uint8_t* row, std::size_t width, int channels, std::uint8_t* out);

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
// none of its pixels is held, and index 255 passes through slot 254 (slot 254 is index 255's
// colour only when index 254 does not occur). An index the palette lacks is black.
class IndexSlots {
public:
    // Fills the slots of `colours` from `palette`; never fails.
    IndexSlots(const PicturePalette& palette, PictureColours& colours);

    // Turns `count` indices into slots in place, noting which occur.
    void remap(std::uint8_t* pixels, std::size_t count);

    // Once every pixel has been remapped: slot 254 takes index 255's colour when only that one
    // of the two occurs on a frameless sheet. Never fails.
    void finish();

private:
    PictureColours& colours_;
    std::array<Rgb, 256> colourOf_{};  // each index's colour, black for a missing entry
    std::array<std::uint8_t, 256> slotOf_{};
    std::array<bool, 256> used_{};  // by index
    bool spareShared_ = false;      // index 255 passes through slot 254, a frameless sheet
};

}  // namespace mevrolxx
