// The fuzzer's seed corpus: small valid and damaged sprite sheets drawn by the project's own
// picture builder, each with the option bytes in front (see fuzz_case.h).
#include "seeds.h"

#include <algorithm>
#include <limits>

#include "aseprite_builder.h"
#include "bmp_builder.h"
#include "c64/palette_table.h"
#include "sprites/palette_choice.h"
#include "fuzz_case.h"
#include "png_builder.h"

namespace mevrolxx::fuzzing {

namespace {

using sheets::BmpOptions;
using sheets::encodePng;
using sheets::Picture;
using sheets::PngOptions;

// A sprite of all four legal colours: multicolour, with hires rows on top.
std::vector<std::string> spriteArt(bool multicolour) {
    std::vector<std::string> art;
    for (int r = 0; r < 21; ++r) {
        std::string row;
        for (int c = 0; c < 24; ++c) {
            const int colour = (r * 3 + c) % (multicolour && r > 10 ? 4 : 2);
            row += static_cast<char>('0' + colour);
        }
        art.push_back(row);
    }
    return art;
}

// A sheet in C64 colours (index n is C64 colour n, Pepto's; the frames #FF00FF): a hires sprite
// in light green on blue, a multicolour one in light blue, white and red, pixels in pairs.
Picture colourSheet() {
    Picture picture = sheets::blankPicture(56, 25, 6);
    const std::uint32_t pepto[16] = {0x000000, 0xFFFFFF, 0x68372B, 0x70A4B2, 0x6F3D86, 0x588D43,
                                     0x352879, 0xB8C76F, 0x6F4F25, 0x433900, 0x9A6759, 0x444444,
                                     0x6C6C6C, 0x9AD284, 0x6C5EB5, 0x959595};
    for (std::size_t i = 0; i < 256; ++i) picture.palette.push_back(sheets::paletteColour({}, i));
    for (std::size_t i = 0; i < 16; ++i) {
        picture.palette[i] = {static_cast<std::uint8_t>(pepto[i] >> 16),
                              static_cast<std::uint8_t>(pepto[i] >> 8 & 0xFF),
                              static_cast<std::uint8_t>(pepto[i] & 0xFF)};
    }
    picture.palette[255] = {0xFF, 0x00, 0xFF};
    std::vector<std::string> hires(21, std::string(24, '6'));
    std::vector<std::string> multicolour(21, std::string(24, '6'));
    for (int r = 2; r < 19; ++r) {
        for (int c = 3; c < 21; ++c) {
            hires[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                (r + c) % 3 ? 'D' : '6';
            multicolour[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                "E12"[(r + c / 2) % 3];
        }
    }
    sheets::drawFramedSprite(picture, 0, 1, hires);
    sheets::drawFramedSprite(picture, 25, 1, multicolour);
    // Pairs: the odd column takes the even one's colour.
    for (std::size_t k = 0; k < picture.pixels.size(); k += 2) {
        const std::int32_t x = static_cast<std::int32_t>(k % 56);
        if (x >= 26 && x < 50) picture.pixels[k + 1] = picture.pixels[k];
    }
    return picture;
}

// One hires frame whose bottom-right corner is the picture's last pixel.
Picture oneSprite() {
    Picture picture = sheets::blankPicture(28, 24);
    sheets::drawFramedSprite(picture, 2, 1, spriteArt(false));
    return picture;
}

// Three frames sharing their borders: hires, multicolour, then one packed as multicolour.
Picture threeSprites() {
    Picture picture = sheets::blankPicture(80, 24, 7);
    sheets::drawFramedSprite(picture, 0, 0, spriteArt(false));
    sheets::drawFramedSprite(picture, 25, 0, spriteArt(true));
    sheets::drawFramedSprite(picture, 50, 0, spriteArt(false));
    return picture;
}

Picture gridOfFour() {
    Picture picture = sheets::blankPicture(52, 46);
    for (const int column : {0, 25}) {
        for (const int row : {0, 22}) sheets::drawFrame(picture, column, row);
    }
    return picture;
}

// `count` frames sharing their borders, 16 to a row: hires sprites, then from the 200th on
// multicolour ones.
Picture manySprites(int count) {
    Picture picture = sheets::blankPicture(16 * 25 + 1, (count + 15) / 16 * 22 + 1, 7);
    for (int n = 0; n < count; ++n) {
        sheets::drawFramedSprite(picture, 25 * (n % 16), 22 * (n / 16), spriteArt(n >= 200));
    }
    return picture;
}

// Object frames beside ordinary frames, all sharing their borders: a frame, a 2 × 1 and a 1 × 2
// object in the top row, a 2 × 2 object below the 2 × 1 one. The file's last byte, the top
// row's last pixel, is 0: the label name "s".
Picture objectsBesideFrames() {
    Picture picture = sheets::blankPicture(104, 66);
    sheets::drawFramedSprite(picture, 0, 0, spriteArt(false));
    sheets::drawObjectFrame(picture, 25, 0, 2, 1);
    sheets::drawArt(picture, 50, 1, spriteArt(true));
    sheets::drawObjectFrame(picture, 74, 0, 1, 2);
    sheets::drawObjectFrame(picture, 25, 22, 2, 2);
    sheets::drawArt(picture, 26, 44, spriteArt(false));
    return picture;
}

// A solid block of the frame colour: every pixel whose window fits is a corner.
Picture solidBlock() {
    Picture picture = sheets::blankPicture(32, 26);
    for (int row = 1; row < 25; ++row) {
        for (int column = 1; column < 29; ++column) sheets::setPixel(picture, column, row, 255);
    }
    return picture;
}

// Pixel rows right after the 54 header bytes keep the interesting files small.
// Sprites in cells without frames, 25 pixels apart (a gap of 1): three in the first row, the second
// row empty, and a partial cell column at the right whose top-right pixel, 8, picks gap code 1
// (see gridGapOf) and is never read.
Picture gridSheet() {
    Picture picture = sheets::blankPicture(76, 43);
    for (int k = 0; k < 3; ++k) sheets::drawArt(picture, 25 * k, 0, spriteArt(k == 1));
    sheets::setPixel(picture, 75, 0, 8);
    return picture;
}

// The picture drawn `scale` times larger.
Picture enlarged(const Picture& picture, int scale) {
    Picture large = sheets::blankPicture(picture.width * scale, picture.height * scale);
    large.palette = picture.palette;
    for (std::int32_t y = 0; y < large.height; ++y) {
        for (std::int32_t x = 0; x < large.width; ++x) {
            sheets::setPixel(
                large, x, y,
                picture.pixels[static_cast<std::size_t>(y / scale * picture.width + x / scale)]);
        }
    }
    return large;
}

BmpOptions compact() {
    return {.paletteEntries = 0};
}

// Aseprite documents: pixels of Pepto's colours by hex digit, '.' transparent, 'm' the frame
// colour.
sheets::Rgba asepritePixel(char c) {
    const std::uint32_t pepto[16] = {0x000000, 0xFFFFFF, 0x68372B, 0x70A4B2, 0x6F3D86, 0x588D43,
                                     0x352879, 0xB8C76F, 0x6F4F25, 0x433900, 0x9A6759, 0x444444,
                                     0x6C6C6C, 0x9AD284, 0x6C5EB5, 0x959595};
    if (c == '.') return {0, 0, 0, 0};
    if (c == 'm') return {255, 0, 255, 255};
    const std::uint32_t rgb = pepto[c <= '9' ? c - '0' : c - 'A' + 10];
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8 & 0xFF),
            static_cast<std::uint8_t>(rgb & 0xFF), 255};
}

// A cel of `width` x `height` on `layer` at (x, y): `fill`, every third row with pairs of `mark`.
sheets::AseCel asepriteCel(std::uint16_t layer, std::int16_t x, std::int16_t y, std::uint16_t width,
                           std::uint16_t height, char fill, char mark, bool indexed = false) {
    sheets::AseCel cel;
    cel.layer = layer;
    cel.x = x;
    cel.y = y;
    cel.width = width;
    cel.height = height;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const char pixel = r % 3 == 0 && c % 4 < 2 ? mark : fill;
            if (indexed) {
                cel.pixels.push_back(pixel == '.' ? 0 : static_cast<std::uint8_t>(pixel - '0' + 1));
                continue;
            }
            const sheets::Rgba rgba = asepritePixel(pixel);
            cel.pixels.insert(cel.pixels.end(), rgba.begin(), rgba.end());
        }
    }
    return cel;
}

// A 24 x 21 canvas of three frames, tagged forward and ping-pong.
sheets::AseDocument taggedAseprite() {
    sheets::AseDocument d;
    d.layers = {{"art"}, {"shade"}};
    d.layers[1].blendMode = 2;
    d.frames = {{{asepriteCel(0, 0, 0, 24, 21, '.', '1'), asepriteCel(1, 4, 4, 4, 4, '7', '7')}},
                {{asepriteCel(0, 2, 2, 20, 16, '5', '1')}},
                {{asepriteCel(0, -4, 10, 20, 16, '.', 'E')}}};
    d.tags = {{"walk right", 0, 1, 0}, {"2 hop", 1, 2, 2}};
    return d;
}

// A larger canvas whose two frames hold framed sprites.
sheets::AseDocument framedAseprite() {
    sheets::AseDocument d;
    d.width = 40;
    d.height = 30;
    d.layers = {{"frames"}, {"art"}};
    d.frames = {
        {{asepriteCel(0, 2, 3, 26, 23, 'm', 'm'), asepriteCel(1, 3, 4, 24, 21, '6', '1')}},
        {{asepriteCel(0, 10, 0, 26, 23, 'm', 'm'), asepriteCel(1, 11, 1, 24, 21, '6', '2')}}};
    d.tags = {{"both", 0, 1, 1}};
    return d;
}

}  // namespace

std::vector<Seed> seedInputs() {
    constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t minInt = std::numeric_limits<std::int32_t>::min();
    const Picture one = oneSprite();
    const Picture three = threeSprites();
    Picture illegal = threeSprites();
    sheets::setPixel(illegal, 30, 8, 4);
    Picture coloured = threeSprites();
    coloured.palette = {
        {0x35, 0x28, 0x79}, {0xFF, 0xFF, 0xFF}, {0x68, 0x37, 0x2B}, {0xB8, 0xC7, 0x6F}};
    std::string headerClaimingTooMuch =
        sheets::bmpHeaderBytes(19778, 54, 2147483644, maxInt, 8, 0, maxInt);
    headerClaimingTooMuch.append(46, static_cast<char>(255));

    const std::string png = encodePng(one, {.filters = {4, 1}});
    const std::vector<Seed> pngSeeds = {
        {"png-one-sprite", inputOf(pngNameBit | spritePadBit, png)},
        // Every CRC 0: the harness sets them right (bit 5), and so it does after each mutation.
        {"png-crcs-set-by-the-harness", inputOf(pngNameBit | unknownSizeBit | rawBit,
                                                [&] {
                                                    std::vector<sheets::PngChunk> chunks =
                                                        sheets::pngChunks(three, {.filters = {}});
                                                    for (sheets::PngChunk& chunk : chunks)
                                                        chunk.crc = 0;
                                                    return sheets::pngFile(chunks);
                                                }())},
        {"png-three-sprites-five-filters",
         inputOf(pngNameBit | rawBit | verboseBit, encodePng(three, {.filters = {0, 1, 2, 3, 4}}))},
        // Stored blocks: the mutations reach the rows without going through deflate.
        {"png-stored-small-idat-pieces",
         inputOf(pngNameBit | rawBit,
                 encodePng(three, {.filters = {2, 3}, .level = 0, .idatPiece = 300}))},
        {"png-no-palette-text-chunk",
         inputOf(pngNameBit | unknownSizeBit,
                 encodePng(one, {.paletteEntries = 0,
                                 .afterPalette = {{"tEXt", std::string("a\0b", 3)}}}))},
        {"png-short-palette-illegal-colour",
         inputOf(pngNameBit | verboseBit | acmeBit, encodePng(illegal, {.paletteEntries = 4}))},
        {"png-grid-of-four",
         inputOf(pngNameBit | hexBit, encodePng(gridOfFour(), {.filters = {3}}))},
        {"png-solid-block", inputOf(pngNameBit, encodePng(solidBlock(), {.filters = {1}}))},
        {"png-width-27", inputOf(pngNameBit, encodePng(sheets::blankPicture(27, 30, 255)))},
        {"png-interlaced", inputOf(pngNameBit, encodePng(one, {.interlaceMethod = 1}))},
        {"png-truecolour", inputOf(pngNameBit, encodePng(one, {.colourType = 2}))},
        {"png-header-claims-too-much",
         inputOf(pngNameBit,
                 encodePng(sheets::blankPicture(1, 40, 255),
                           {.width = 1, .height = static_cast<std::uint32_t>(maxInt)}))},
        {"png-cut-inside-image-data", inputOf(pngNameBit, png.substr(0, png.size() - 30))},
        {"png-signature-only", inputOf(pngNameBit, png.substr(0, 8))},
        // Too short for a frame: read to the end of its stream, no row kept; the harness sets the
        // CRCs, so that changed chunk types and lengths meet the chunk rules.
        {"png-frameless-crcs-set-by-the-harness",
         inputOf(pngNameBit | unknownSizeBit,
                 encodePng(sheets::blankPicture(60, 10, 255), {.filters = {4, 0}, .level = 0}))},
        // One frame more than an SPD file holds.
        {"png-257-sprites-spd2", inputOf(pngNameBit | rawBit | spritePadBit | spritePad2Bit,
                                         encodePng(manySprites(257), {.level = 9}))},
    };

    // A top-down sheet of 340 columns whose file holds only the rows of its one frame.
    const auto tallSheet = [](std::int32_t rows) {
        Picture picture = sheets::blankPicture(340, 24);
        sheets::drawFrame(picture, 1, 0);
        return sheets::encodeBmp(picture,
                                 {.topDown = true, .paletteEntries = 0, .biHeight = -rows});
    };
    const Picture colours = colourSheet();
    std::vector<std::uint8_t> alpha(256, 255);
    alpha[6] = 0;
    // Four bits hold indices 0 to 15: the frames take brown's entry (9), which no sprite uses.
    Picture packed = colours;
    std::replace(packed.pixels.begin(), packed.pixels.end(), std::uint8_t{255}, std::uint8_t{9});
    packed.palette[9] = {0xFF, 0x00, 0xFF};
    Picture unpaired = colours;
    unpaired.pixels[3 * 56 + 31] = 1;
    // A single pixel of yellow in the multicolour sprite: a colour too many, an overlay pair.
    Picture pair = colours;
    pair.pixels[5 * 56 + 33] = 7;
    // The same sheet in Colodore's colours, for "-palette colodore".
    Picture colodore = colours;
    for (std::size_t i = 0; i < 16; ++i) {
        const Rgb c = findPublishedPalette("colodore")->palette.colours[i];
        colodore.palette[i] = {c.red, c.green, c.blue};
    }
    const std::vector<Seed> colourSeeds = {
        {"colours-rgb",
         inputOf(pngNameBit | rawBit | spritePadBit | verboseBit,
                 sheets::encodePngRows(colours, sheets::rgbRows(colours),
                                       {.filters = {}, .paletteEntries = 0, .colourType = 2}))},
        {"colours-rgba-on-transparency",
         inputOf(pngNameBit | colourNumbersBit | spritePadBit | spritePad2Bit,
                 sheets::encodePngRows(colours, sheets::rgbRows(colours, alpha),
                                       {.filters = {1, 4}, .paletteEntries = 0, .colourType = 6}))},
        {"colours-indexed-bmp",
         inputOf(coloursBit | spritePadBit | previewBit | rawBit, sheets::encodeBmp(colours))},
        {"colours-indexed-png",
         inputOf(coloursBit | pngNameBit | previewBit, encodePng(colours, {.filters = {}}))},
        {"colours-unpaired",
         inputOf(pngNameBit | coloursBit,
                 sheets::encodePngRows(unpaired, sheets::rgbRows(unpaired),
                                       {.paletteEntries = 0, .colourType = 2}))},
        {"colours-overlay-pair",
         inputOf(pngNameBit | coloursBit | overlaysBit | spritePadBit | cBit | rawBit,
                 sheets::encodePngRows(pair, sheets::rgbRows(pair),
                                       {.paletteEntries = 0, .colourType = 2}))},
        {"colours-overlay-pair-spd2-preview",
         inputOf(coloursBit | overlaysBit | spritePadBit | spritePad2Bit | previewBit | verboseBit,
                 sheets::encodeBmp(pair))},
        {"colours-unpaired-preview",
         inputOf(pngNameBit | previewBit,
                 sheets::encodePngRows(unpaired, sheets::rgbRows(unpaired),
                                       {.paletteEntries = 0, .colourType = 2}))},
        {"colours-palette-named",
         inputOf(paletteBit | spritePadBit | previewBit, sheets::encodeBmp(colodore))},
        {"colours-bad-number",
         inputOf(coloursBit | badColourNumberBit, sheets::encodeBmp(colours))},
        {"png-4-bit",
         inputOf(pngNameBit | coloursBit,
                 sheets::encodePngRows(packed, sheets::packedRows(packed, 4),
                                       {.filters = {2}, .paletteEntries = 16, .bitDepth = 4}))},
        {"png-1-bit",
         inputOf(pngNameBit, sheets::encodePngRows(one, sheets::packedRows(one, 1),
                                                   {.paletteEntries = 2, .bitDepth = 1}))},
    };
    const std::vector<Seed> previewSeeds = {
        {"preview-three-sprites", inputOf(previewBit | spritePadBit, sheets::encodeBmp(coloured))},
        {"preview-illegal-colour",
         inputOf(previewBit | rawBit | verboseBit, sheets::encodeBmp(illegal, compact()))},
        {"preview-png-grid-of-four",
         inputOf(previewBit | pngNameBit, encodePng(gridOfFour(), {.filters = {}}))},
        {"preview-solid-block", inputOf(previewBit, sheets::encodeBmp(solidBlock(), compact()))},
        {"preview-cut-inside-rows",
         inputOf(previewBit | unknownSizeBit,
                 sheets::encodeBmp(three, {.paletteEntries = 0, .truncateAt = 54 + 80 * 12}))},
        // 2^29 pixels and more: the preview is refused before any output.
        {"preview-sheet-too-large", inputOf(previewBit | rawBit, tallSheet(1600000))},
        // Between 2^13 and 2^29 pixels the harness leaves "-preview" out.
        {"preview-left-out-for-a-large-sheet", inputOf(previewBit, tallSheet(10000))},
        // The C file, the PRG file and the BASIC listing: complete at $C000, cut by the room
        // below $10000 from $FFC0 and from 65408, and an illegal colour in the second sprite.
        {"c-prg-basic-three-sprites",
         inputOf(cBit | prgBit | basicBit | rawBit | 3u << addressShift,
                 sheets::encodeBmp(coloured))},
        {"prg-basic-room-for-one",
         inputOf(prgBit | basicBit | 1u << addressShift, sheets::encodeBmp(three, compact()))},
        {"c-hex-room-for-two", inputOf(cBit | prgBit | hexBit | rawBit | 2u << addressShift,
                                       sheets::encodeBmp(three, compact()))},
        {"c-basic-illegal-colour",
         inputOf(cBit | basicBit | rawBit | verboseBit, sheets::encodeBmp(illegal, compact()))},
    };

    Picture mixedBlock = enlarged(three, 2);
    sheets::setPixel(mixedBlock, 61, 41, 3);
    const std::vector<Seed> layoutSeeds = {
        {"grid-gap-1", inputOf(gridBit | rawBit | verboseBit, sheets::encodeBmp(gridSheet()))},
        {"grid-gap-1-png-scale-2", inputOf(gridBit | pngNameBit | previewBit | 1u << scaleShift,
                                           encodePng(enlarged(gridSheet(), 2), {.filters = {}}))},
        {"scale-2", inputOf(rawBit | previewBit | 1u << scaleShift,
                            sheets::encodeBmp(enlarged(three, 2), compact()))},
        {"scale-3-png", inputOf(pngNameBit | spritePadBit | 2u << scaleShift,
                                encodePng(enlarged(three, 3), {.filters = {}}))},
        {"scale-2-mixed-block",
         inputOf(rawBit | 1u << scaleShift, sheets::encodeBmp(mixedBlock, compact()))},
        {"scale-refused", inputOf(3u << scaleShift, sheets::encodeBmp(three, compact()))},
    };
    std::vector<Seed> seeds = {
        {"empty", ""},
        {"magic-only", inputOf(0, "BM")},
        {"one-sprite", inputOf(0, sheets::encodeBmp(one, compact()))},
        {"one-sprite-full-palette", inputOf(rawBit, sheets::encodeBmp(one))},
        {"one-sprite-verbose-hex",
         inputOf(verboseBit | hexBit | rawBit, sheets::encodeBmp(one, compact()))},
        {"one-sprite-top-down",
         inputOf(acmeBit, sheets::encodeBmp(one, {.topDown = true, .paletteEntries = 0}))},
        {"one-sprite-unknown-size",
         inputOf(unknownSizeBit | rawBit, sheets::encodeBmp(one, compact()))},
        {"one-sprite-124-byte-header",
         inputOf(rawBit, sheets::encodeBmp(one, {.paletteEntries = 16, .infoHeaderSize = 124}))},
        {"three-sprites", inputOf(rawBit | verboseBit, sheets::encodeBmp(three, compact()))},
        {"spritepad-palette-of-three",
         inputOf(spritePadBit, sheets::encodeBmp(coloured, {.paletteEntries = 3}))},
        {"three-sprites-spritepad",
         inputOf(rawBit | spritePadBit, sheets::encodeBmp(three, compact()))},
        {"three-sprites-outputs-refused",
         inputOf(rawBit | sourceUncreatableBit | pauseBit, sheets::encodeBmp(three, compact()))},
        {"illegal-colour", inputOf(rawBit | verboseBit | acmeBit | spritePadBit,
                                   sheets::encodeBmp(illegal, compact()))},
        {"grid-of-four", inputOf(rawBit, sheets::encodeBmp(gridOfFour(), compact()))},
        // dasm (code 3 in byte 1's bits 3 to 5) with labels; the last pixel, 0, picks the name.
        {"three-sprites-dasm-labels",
         inputOf(rawBit | spritePadBit | hexBit | labelBit | 3u << dialectShift,
                 sheets::encodeBmp(coloured, compact()))},
        {"illegal-colour-xa-labels", inputOf(spritePadBit | labelBit | 4u << dialectShift,
                                             sheets::encodeBmp(illegal, compact()))},
        {"solid-block", inputOf(0, sheets::encodeBmp(solidBlock(), compact()))},
        {"objects-beside-frames", inputOf(labelBit | cBit | spritePadBit | rawBit | verboseBit,
                                          sheets::encodeBmp(objectsBesideFrames(), compact()))},
        {"objects-preview", inputOf(previewBit | labelBit | hexBit,
                                    sheets::encodeBmp(objectsBesideFrames(), compact()))},
        {"cut-inside-rows",
         inputOf(rawBit,
                 sheets::encodeBmp(three, {.paletteEntries = 0, .truncateAt = 54 + 80 * 12}))},
        {"cut-inside-header", inputOf(0, sheets::encodeBmp(one, {.truncateAt = 30}))},
        {"rle", inputOf(0, sheets::encodeBmp(one, {.paletteEntries = 0, .biCompression = 1}))},
        {"24-bit", inputOf(0, sheets::encodeBmp(one, {.paletteEntries = 0, .biBitCount = 24}))},
        {"width-30", inputOf(0, sheets::encodeBmp(sheets::blankPicture(30, 2), compact()))},
        {"size-image-zero",
         inputOf(0, sheets::encodeBmp(one, {.paletteEntries = 0, .biSizeImage = 0}))},
        {"offset-inside-header", inputOf(0, sheets::encodeBmp(one, {.bfOffBits = 20}))},
        {"header-claims-too-much", inputOf(rawBit, headerClaimingTooMuch)},
        {"header-most-negative",
         inputOf(0, sheets::bmpHeaderBytes(19778, minInt, minInt, minInt, 8, 0, minInt))},
    };
    seeds.insert(seeds.end(), pngSeeds.begin(), pngSeeds.end());
    seeds.insert(seeds.end(), previewSeeds.begin(), previewSeeds.end());
    seeds.insert(seeds.end(), colourSeeds.begin(), colourSeeds.end());
    seeds.insert(seeds.end(), layoutSeeds.begin(), layoutSeeds.end());

    sheets::AseDocument indexed;
    indexed.width = 12;
    indexed.indexed = true;
    indexed.pixelWidth = 2;
    indexed.palette = {{0, 0, 0, 0}};
    for (char c : std::string("0123456789")) indexed.palette.push_back(asepritePixel(c));
    indexed.layers = {{"art"}};
    indexed.frames = {{{asepriteCel(0, 0, 0, 12, 21, '.', '2', true)}}, {}};
    sheets::AseDocument object;
    object.width = 48;
    object.height = 42;
    object.layers = {{"boss"}};
    object.frames = {{{asepriteCel(0, 0, 0, 48, 42, '.', '1')}}};
    // A 50 x 44 canvas of two frames read with "-grid 1": two cells drawn in the first, the
    // second cell alone in the second; the rest empty.
    sheets::AseDocument grid;
    grid.width = 50;
    grid.height = 44;
    grid.layers = {{"left"}, {"right"}};
    grid.frames = {
        {{asepriteCel(0, 0, 0, 24, 21, '.', '1'), asepriteCel(1, 25, 0, 24, 21, '.', '5')}},
        {{asepriteCel(1, 25, 0, 24, 21, '.', '7')}}};
    sheets::AseDocument grayscale = taggedAseprite();
    grayscale.colourDepth = 16;
    // A byte after the last frame, which the reader does not look at, picks the label name "s".
    auto labelled = [](const sheets::AseDocument& d) { return sheets::encodeAseprite(d) + '\0'; };
    const std::vector<Seed> asepriteSeeds = {
        {"aseprite-tagged",
         inputOf(labelBit | spritePadBit | spritePad2Bit | cBit, labelled(taggedAseprite()))},
        {"aseprite-framed", inputOf(labelBit | previewBit, labelled(framedAseprite()))},
        {"aseprite-indexed-wide", inputOf(spritePadBit, sheets::encodeAseprite(indexed))},
        {"aseprite-object", inputOf(labelBit, labelled(object))},
        {"aseprite-grayscale", inputOf(0, sheets::encodeAseprite(grayscale))},
        // The byte after the last frame gives the gap 1 and the label name "s".
        {"aseprite-grid", inputOf(gridBit, sheets::encodeAseprite(grid) + '\x08')},
    };
    seeds.insert(seeds.end(), asepriteSeeds.begin(), asepriteSeeds.end());
    return seeds;
}

}  // namespace mevrolxx::fuzzing
