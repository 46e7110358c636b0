// Sheets read as colours: each pixel held as its slot, the slots' colours, the set of every
// colour on the sheet, indexed PNGs of 1, 2 and 4 bits, RGB and RGBA rows under every filter,
// and the limit of 255 colours near the frames.
#include "picture/picture_colours.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "picture/bmp_reader.h"
#include "picture/png_reader.h"
#include "support/colour_sheets.h"
#include "support/pictures.h"

namespace mevrolxx::testing {
namespace {

// What the tool's reader makes of `file`, as `name`.
struct Read {
    ReadFailure result = ReadFailure::none;
    Picture picture;
};

Read readAs(const std::string& name, const std::string& file) {
    Read read;
    read.result = readColourSheet(name, file, read.picture);
    return read;
}

// Every pixel the reader holds is the slot of the colour the picture has there: `expected`
// gives that colour for each of the picture's indices.
void expectSlots(const Read& read, const sheets::Picture& picture,
                 const std::function<SlotColour(std::uint8_t)>& expected) {
    ASSERT_EQ(read.result, ReadFailure::none);
    ASSERT_TRUE(read.picture.colours.read);
    const PixelBuffer& pixels = read.picture.pixels;
    std::int64_t held = 0;
    for (std::int64_t p = 0; p < std::int64_t{picture.width} * picture.height; ++p) {
        if (!isHeld(pixels, p)) continue;
        ++held;
        const std::uint8_t index = picture.pixels[static_cast<std::size_t>(p)];
        const SlotColour want = expected(index);
        const std::uint8_t slot = pixelAt(pixels, p);
        const SlotColour got = read.picture.colours.slots[slot];
        ASSERT_EQ(slot == frameSlot, index == frameIndex) << "position " << p;
        if (slot == frameSlot) continue;
        ASSERT_EQ(got.alpha, want.alpha) << "position " << p;
        if (want.alpha == SlotColour::Alpha::transparent) continue;
        ASSERT_EQ((std::array{got.red, got.green, got.blue}),
                  (std::array{want.red, want.green, want.blue}))
            << "position " << p;
    }
    EXPECT_EQ(held, std::int64_t{picture.width} * picture.height);
}

SlotColour opaque(const sheets::Picture& picture, std::uint8_t index) {
    const sheets::Colour c = sheets::paletteColour(picture, index);
    return {{c[0], c[1], c[2]}, SlotColour::Alpha::opaque};
}

// A 29 × 25 sheet (an odd width, so that packed rows end inside a byte; a BMP needs 32) with one
// frame and an inside of every colour below `colours`, in a pattern that each filter changes.
sheets::Picture patternSheet(int colours, std::int32_t width = 29) {
    sheets::Picture picture = c64Picture(width, 25, 0);
    for (std::int32_t y = 0; y < 25; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            sheets::setPixel(picture, x, y,
                             static_cast<std::uint8_t>((x * 7 + y * 3 + x * y) % colours));
        }
    }
    sheets::drawFrame(picture, 1, 0);
    return picture;
}

TEST(PictureColours, RgbAndRgbaUnderEveryFilter) {
    sheets::Picture picture = patternSheet(16);
    sheets::setPixel(picture, 5, 5, transparentIndex);
    sheets::setPixel(picture, 6, 5, halfIndex);
    sheets::setPixel(picture, 7, 5, foreignIndex);
    for (std::uint8_t filter = 0; filter <= 4; ++filter) {
        SCOPED_TRACE("filter " + std::to_string(filter));
        expectSlots(readAs("sheet.png", rgbPng(picture, {filter})), picture,
                    [&](std::uint8_t index) { return opaque(picture, index); });
        expectSlots(readAs("sheet.png", rgbaPng(picture, {filter})), picture,
                    [&](std::uint8_t index) {
                        SlotColour colour = opaque(picture, index);
                        if (index == transparentIndex)
                            colour.alpha = SlotColour::Alpha::transparent;
                        if (index == halfIndex) colour.alpha = SlotColour::Alpha::partial;
                        return colour;
                    });
    }
}

// Indexed PNGs of 1, 2 and 4 bits are read like 8 bits: each index its entry's colour, the
// entry of #FF00FF the frame (here the last one the depth has).
TEST(PictureColours, PackedIndices) {
    for (const std::uint8_t depth :
         {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{4}, std::uint8_t{8}}) {
        const int colours = 1 << depth;
        sheets::Picture picture = patternSheet(colours - 1);
        std::replace(picture.pixels.begin(), picture.pixels.end(), frameIndex,
                     static_cast<std::uint8_t>(colours - 1));
        picture.palette.resize(static_cast<std::size_t>(colours));
        picture.palette.back() = {0xFF, 0x00, 0xFF};
        for (std::uint8_t filter = 0; filter <= 4; ++filter) {
            SCOPED_TRACE("depth " + std::to_string(depth) + ", filter " + std::to_string(filter));
            const std::string file = sheets::encodePngRows(
                picture, sheets::packedRows(picture, depth),
                {.filters = {filter}, .paletteEntries = colours, .bitDepth = depth});
            const Read read = readAs("sheet.png", file);
            sheets::Picture expected = picture;
            std::replace(expected.pixels.begin(), expected.pixels.end(),
                         static_cast<std::uint8_t>(colours - 1), frameIndex);
            expectSlots(read, expected, [&](std::uint8_t index) { return opaque(picture, index); });
            // As pens the same file holds no frame, but every row is read.
            memory::World world;
            world.files["sheet.png"] = file;
            PngImage image;
            PixelBuffer pixels;
            PicturePalette palette;
            EXPECT_EQ(memory::readInWorld(
                          world, "sheet.png",
                          [&](platform::FileId id) { return loadPng(id, image, pixels, palette); }),
                      ReadFailure::none);
            EXPECT_EQ(image.rowsDecoded, 25u);
        }
    }
}

// In a BMP (and any indexed sheet) the frames are the entries of #FF00FF, whatever their index;
// entry 255 of another colour takes the first such entry's slot; an index the palette lacks is
// black.
TEST(PictureColours, IndexedFramesByColour) {
    sheets::Picture picture = patternSheet(16, 32);
    std::replace(picture.pixels.begin(), picture.pixels.end(), frameIndex, std::uint8_t{7});
    picture.palette[7] = {0xFF, 0x00, 0xFF};
    picture.palette[9] = {0xFF, 0x00, 0xFF};
    picture.palette[frameIndex] = {1, 2, 3};
    sheets::setPixel(picture, 4, 4, 9);
    sheets::setPixel(picture, 5, 4, frameIndex);
    sheets::Picture expected = picture;
    std::replace(expected.pixels.begin(), expected.pixels.end(), std::uint8_t{7}, frameIndex);
    std::replace(expected.pixels.begin(), expected.pixels.end(), std::uint8_t{9}, frameIndex);
    sheets::setPixel(expected, 5, 4, 200);
    expected.palette[200] = {1, 2, 3};
    const Read read = readAs("sheet.bmp", sheets::encodeBmp(picture, {.paletteEntries = 256}));
    expectSlots(read, expected, [&](std::uint8_t index) { return opaque(expected, index); });
    EXPECT_EQ(pixelAt(read.picture.pixels, 4 * 32 + 5), 7);

    sheets::Picture shortPalette = patternSheet(16);
    sheets::setPixel(shortPalette, 4, 4, 100);
    const Read missing =
        readAs("sheet.png", sheets::encodePng(shortPalette, {.paletteEntries = 16}));
    ASSERT_EQ(missing.result, ReadFailure::none);
    // Without entry 255 no pixel is a frame; the index beyond the palette is black.
    EXPECT_TRUE(originsOf(missing.picture.pixels).empty());
    EXPECT_EQ(missing.picture.colours.slots[100].red, 0);
    EXPECT_EQ(missing.picture.colours.slots[100].blue, 0);
}

// A palette without #FF00FF: the sheet has no frame. Index 255 takes a slot of its own colour
// where there is one, and slot 254 stays index 254's colour unless only index 255 occurs.
TEST(PictureColours, IndexedWithoutAFrameEntry) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> used;  // the indices painted, besides 0
        std::size_t entry255Like;        // entry 255 copies this entry's colour; 255 for its own
        std::uint8_t slot254Index;       // whose colour slot 254 is
    };
    const Row rows[] = {
        {"254 and 255, all 256 colours apart", {254, 255}, 255, 254},
        {"255 alone, all 256 colours apart", {255}, 255, 255},
        {"254 alone, all 256 colours apart", {254}, 255, 254},
        {"254 and 255, entry 255 the colour of entry 3", {254, 255}, 3, 254},
    };
    for (const Row& row : rows) {
        // The grey ramp: no #FF00FF. Rows enough for a frame, so that the reader keeps them.
        sheets::Picture picture = sheets::blankPicture(32, 23);
        for (std::size_t i = 0; i < 256; ++i)
            picture.palette.push_back(sheets::paletteColour({}, i));
        picture.palette[255] = picture.palette[row.entry255Like];
        for (std::size_t k = 0; k < row.used.size(); ++k) {
            sheets::setPixel(picture, static_cast<std::int32_t>(k + 3), 1, row.used[k]);
        }
        const auto rgbOf = [&](std::size_t index) {
            const sheets::Colour c = picture.palette[index];
            return packedRgb({c[0], c[1], c[2]});
        };
        const std::pair<const char*, std::string> files[] = {
            {"sheet.bmp", sheets::encodeBmp(picture)},
            {"sheet.png", sheets::encodePng(picture)},
        };
        for (const auto& [name, file] : files) {
            SCOPED_TRACE(std::string(row.name) + ", " + name);
            const Read read = readAs(name, file);
            ASSERT_EQ(read.result, ReadFailure::none);
            EXPECT_TRUE(originsOf(read.picture.pixels).empty());
            const PictureColours& colours = read.picture.colours;
            EXPECT_EQ(packedRgb(colours.slots[254]), rgbOf(row.slot254Index));
        }
    }
}

// Only held rows count for the 255 slots: colours far from the frames need none.
TEST(PictureColours, OnlyHeldRowsTakeSlots) {
    sheets::Picture picture = c64Picture(300, 120, 6);
    sheets::drawFramedSprite(picture, 0, 0, std::vector<std::string>(21, std::string(24, 'D')));
    sheets::PngRows rows = sheets::rgbRows(picture);
    // Row 100 lies beyond the frame's reach: 296 colours there need no slot.
    for (std::size_t x = 0; x < 296; ++x) {
        char* pixel = rows.bytes.data() + rows.rowBytes * 100 + 3 * x;
        pixel[0] = static_cast<char>(x % 256);
        pixel[1] = static_cast<char>(x / 256);
        pixel[2] = 77;
    }
    Read read = readAs(
        "sheet.png", sheets::encodePngRows(picture, rows, {.paletteEntries = 0, .colourType = 2}));
    ASSERT_EQ(read.result, ReadFailure::none);
    EXPECT_FALSE(isHeld(read.picture.pixels, 100 * 300));
    // The same colours on row 10, within the frame's reach: 255 slots are not enough.
    std::copy_n(rows.bytes.begin() + 100 * static_cast<std::ptrdiff_t>(rows.rowBytes),
                rows.rowBytes,
                rows.bytes.begin() + 10 * static_cast<std::ptrdiff_t>(rows.rowBytes));
    read = readAs("sheet.png",
                  sheets::encodePngRows(picture, rows, {.paletteEntries = 0, .colourType = 2}));
    EXPECT_EQ(read.result, ReadFailure::tooManyColours);
}

}  // namespace
}  // namespace mevrolxx::testing
