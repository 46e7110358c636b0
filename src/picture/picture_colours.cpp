// A sheet read as colours: the slots its pixels are held as.
#include "picture/picture_colours.h"

#include <algorithm>
#include <cstring>

namespace mevrolxx {

namespace {

constexpr std::uint64_t noKey = ~std::uint64_t{0};
// A pixel's key: its RGB value and, above it, how transparent it is (a partly transparent one
// with its alpha). Every transparent pixel has the same key, whatever RGB value it carries, and
// every opaque one of the frame colour frameRgb.
constexpr std::uint64_t transparentKey = std::uint64_t{1} << 32;
constexpr std::uint64_t partialBit = std::uint64_t{2} << 32;

std::uint64_t keyOf(const std::uint8_t* pixel, int channels) {
    if (channels == 4 && pixel[3] != 255) {
        if (pixel[3] == 0) return transparentKey;
        return partialBit | std::uint64_t{pixel[3]} << 24 | std::uint64_t{pixel[0]} << 16 |
               std::uint64_t{pixel[1]} << 8 | pixel[2];
    }
    if (isFrameColour(pixel[0], pixel[1], pixel[2])) return frameRgb;
    return std::uint64_t{pixel[0]} << 16 | std::uint64_t{pixel[1]} << 8 | pixel[2];
}

std::uint32_t hashOf(std::uint64_t key) {
    // The top 10 bits: an index into the 1024 entries.
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15u) >> 54);
}

}  // namespace

ColourSlots::ColourSlots(PictureColours& colours) : colours_(colours) {
    colours_.read = true;
    std::fill(std::begin(keys_), std::end(keys_), noKey);
    std::fill(std::begin(values_), std::end(values_), std::uint8_t{0});
    colours_.slots[frameSlot] = {frameColourRgb, SlotColour::Alpha::opaque};
}

bool ColourSlots::holdsFramePixel(const std::uint8_t* row, std::size_t width, int channels) {
    const auto step = static_cast<std::size_t>(channels);
    for (std::size_t x = 0; x < width; ++x) {
        if (keyOf(row + x * step, channels) == frameRgb) return true;
    }
    return false;
}

bool ColourSlots::slotFor(std::uint64_t key, std::uint8_t& slot) {
    if (key == frameRgb) {
        slot = frameSlot;
        return true;
    }
    std::uint32_t at = hashOf(key);
    while (keys_[at] != noKey) {
        if (keys_[at] == key) {
            slot = values_[at];
            return true;
        }
        at = (at + 1) % tableSize;
    }
    if (count_ == frameSlot) return false;
    slot = static_cast<std::uint8_t>(count_++);
    keys_[at] = key;
    values_[at] = slot;
    SlotColour& colour = colours_.slots[slot];
    colour.red = static_cast<std::uint8_t>(key >> 16);
    colour.green = static_cast<std::uint8_t>(key >> 8);
    colour.blue = static_cast<std::uint8_t>(key);
    colour.alpha = key == transparentKey     ? SlotColour::Alpha::transparent
                   : (key & partialBit) != 0 ? SlotColour::Alpha::partial
                                             : SlotColour::Alpha::opaque;
    colour.alphaValue = colour.alpha == SlotColour::Alpha::transparent ? 0
                        : colour.alpha == SlotColour::Alpha::partial
                            ? static_cast<std::uint8_t>(key >> 24)
                            : 255;
    if (key == transparentKey) colour.red = colour.green = colour.blue = 0;
    return true;
}

bool ColourSlots::takeRow(const std::uint8_t* row, std::size_t width, int channels,
                          std::uint8_t* out) {
    const auto step = static_cast<std::size_t>(channels);
    // Neighbouring pixels are mostly of one colour: the last one's slot stays at hand.
    std::uint64_t lastKey = noKey;
    std::uint8_t lastSlot = 0;
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint64_t key = keyOf(row + x * step, channels);
        if (key != lastKey) {
            if (!slotFor(key, lastSlot)) return false;
            lastKey = key;
        }
        out[x] = lastSlot;
    }
    return true;
}

IndexSlots::IndexSlots(const PicturePalette& palette, PictureColours& colours) : colours_(colours) {
    colours_.read = true;
    colours_.indexed = true;
    int firstFrameEntry = -1;
    for (std::size_t index = 0; index < 256; ++index) {
        const PaletteEntry& entry = palette[index];
        colourOf_[index] = entry.present ? Rgb{entry} : Rgb{};
        colours_.indexOf[index] = static_cast<std::uint8_t>(index);
        const bool frame = entry.present && isFrameColour(entry.red, entry.green, entry.blue);
        if (frame && firstFrameEntry < 0) firstFrameEntry = static_cast<int>(index);
        slotOf_[index] = frame ? frameSlot : static_cast<std::uint8_t>(index);
        colours_.slots[index] = {colourOf_[index], SlotColour::Alpha::opaque};
    }
    const PaletteEntry& last = palette[frameSlot];
    if (last.present && isFrameColour(last.red, last.green, last.blue)) return;  // a frame entry
    // Entry 255 is of another colour: it moves to a slot no pixel takes otherwise, else to one
    // of its own colour, else (no frame on the sheet, nothing held) through slot 254.
    colours_.slots[frameSlot] = {frameColourRgb, SlotColour::Alpha::opaque};
    if (firstFrameEntry >= 0) {
        slotOf_[frameSlot] = static_cast<std::uint8_t>(firstFrameEntry);
        colours_.slots[slotOf_[frameSlot]] = {colourOf_[frameSlot], SlotColour::Alpha::opaque};
        colours_.indexOf[slotOf_[frameSlot]] = frameSlot;
        return;
    }
    for (std::size_t index = 0; index < frameSlot; ++index) {
        if (colourOf_[index] == colourOf_[frameSlot]) {
            slotOf_[frameSlot] = static_cast<std::uint8_t>(index);
            return;
        }
    }
    slotOf_[frameSlot] = frameSlot - 1;
    spareShared_ = true;
}

void IndexSlots::remap(std::uint8_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t index = pixels[i];
        used_[index] = true;
        pixels[i] = slotOf_[index];
    }
}

void IndexSlots::finish() {
    if (spareShared_ && used_[frameSlot] && !used_[frameSlot - 1]) {
        colours_.slots[frameSlot - 1] = {colourOf_[frameSlot], SlotColour::Alpha::opaque};
    }
}

}  // namespace mevrolxx
