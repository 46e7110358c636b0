// A sheet read as colours: the slots its pixels are held as, and the set of every colour on it.
#include "picture/picture_colours.h"

#include <algorithm>
#include <cstring>

namespace mevrolxx {

namespace {

constexpr std::uint32_t noKey = 0xFFFFFFFF;
// A pixel's key: its RGB value and, above it, how transparent it is. Every transparent pixel
// has the same key, whatever RGB value it carries.
constexpr std::uint32_t transparentKey = std::uint32_t{1} << 24;
constexpr std::uint32_t partialBit = std::uint32_t{2} << 24;

std::uint32_t keyOf(const std::uint8_t* pixel, int channels) {
    const std::uint32_t rgb =
        std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
    if (channels == 3 || pixel[3] == 255) return rgb;
    return pixel[3] == 0 ? transparentKey : (partialBit | rgb);
}

std::uint32_t hashOf(std::uint32_t key) {
    return (key * 0x9E3779B1u) >> 22;  // the top 10 bits: an index into the 1024 entries
}

}  // namespace

ColourSlots::ColourSlots(PictureColours& colours) : colours_(colours) {
    colours_.read = true;
    colours_.seen.clear();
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

bool ColourSlots::slotFor(std::uint32_t key, std::uint8_t& slot) {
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
    if (key == transparentKey) colour.red = colour.green = colour.blue = 0;
    if (colour.alpha == SlotColour::Alpha::opaque) colours_.seen.insert(key);
    return true;
}

bool ColourSlots::takeRow(const std::uint8_t* row, std::size_t width, int channels,
                          std::uint8_t* out) {
    const auto step = static_cast<std::size_t>(channels);
    // Neighbouring pixels are mostly of one colour: the last one's slot stays at hand.
    std::uint32_t lastKey = noKey;
    std::uint8_t lastSlot = 0;
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t key = keyOf(row + x * step, channels);
        if (key != lastKey) {
            if (!slotFor(key, lastSlot)) return false;
            lastKey = key;
        }
        out[x] = lastSlot;
    }
    return true;
}

void ColourSlots::seeRow(const std::uint8_t* row, std::size_t width, int channels) {
    const auto step = static_cast<std::size_t>(channels);
    std::uint32_t lastKey = noKey;
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t key = keyOf(row + x * step, channels);
        if (key == lastKey) continue;
        lastKey = key;
        if (key < transparentKey && key != frameRgb) colours_.seen.insert(key);
    }
}

IndexSlots::IndexSlots(const PicturePalette& palette, PictureColours& colours) : colours_(colours) {
    colours_.read = true;
    colours_.seen.clear();
    int firstFrameEntry = -1;
    for (std::size_t index = 0; index < 256; ++index) {
        const PaletteEntry& entry = palette[index];
        colourOf_[index] = entry.present ? Rgb{entry} : Rgb{};
        const bool frame = entry.present && packedRgb(entry) == frameRgb;
        if (frame && firstFrameEntry < 0) firstFrameEntry = static_cast<int>(index);
        slotOf_[index] = frame ? frameSlot : static_cast<std::uint8_t>(index);
        colours_.slots[index] = {colourOf_[index], SlotColour::Alpha::opaque};
    }
    if (colourOf_[frameSlot] == frameColourRgb) return;  // entry 255 is a frame entry
    // Entry 255 is of another colour: it moves to a slot no pixel takes otherwise, else to one
    // of its own colour, else (no frame on the sheet, nothing held) through slot 254.
    colours_.slots[frameSlot] = {frameColourRgb, SlotColour::Alpha::opaque};
    if (firstFrameEntry >= 0) {
        slotOf_[frameSlot] = static_cast<std::uint8_t>(firstFrameEntry);
        colours_.slots[slotOf_[frameSlot]] = {colourOf_[frameSlot], SlotColour::Alpha::opaque};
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
    for (std::size_t index = 0; index < 256; ++index) {
        if (used_[index] && slotOf_[index] != frameSlot) {
            colours_.seen.insert(packedRgb(colourOf_[index]));
        }
    }
}

void RgbSet::clear() {
    pageOf_.clear();
    made_.clear();
    words_.clear();
}

void RgbSet::insert(std::uint32_t rgb) {
    if (pageOf_.empty()) pageOf_.assign(pageCount, 0);
    std::uint16_t& place = pageOf_[rgb >> pageBits];
    if (place == 0) {
        if (words_.capacity() == 0) {
            made_.reserve(firstPages);
            words_.reserve(firstPages * pageWords);
        }
        words_.resize(words_.size() + pageWords);
        made_.push_back(static_cast<std::uint16_t>(rgb >> pageBits));
        place = static_cast<std::uint16_t>(made_.size());
    }
    words_[wordOf(place, rgb)] |= bitOf(rgb);
}

bool RgbSet::contains(std::uint32_t rgb) const {
    const std::uint16_t place = pageOf_.empty() ? 0 : pageOf_[rgb >> pageBits];
    return place != 0 && (words_[wordOf(place, rgb)] & bitOf(rgb)) != 0;
}

}  // namespace mevrolxx
