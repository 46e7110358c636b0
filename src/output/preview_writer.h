// The preview ("-preview"): a picture of what the run found, at twice the sheet's size, as an
// 8-bit indexed PNG.
//
// What it shows, each sheet pixel as 2 × 2 preview pixels:
//   - every pixel the run holds in its palette colour dimmed halfway towards mid grey, every
//     position it does not hold in mid grey (an entry the palette lacks is, like the SpritePad
//     file's colours, C64 colour 0 to 3 for entries 0 to 3, and black above); a sheet read as
//     colours in its C64 colours instead, dimmed the same way;
//   - each sprite handed to the outputs over its 24 × 21 inside as the C64 shows its 63 bytes in
//     the SpritePad file's colours (its own colour, the shared ones, and for a sheet in colours
//     the palette it is drawn in), its frame redrawn in bright green (hires) or bright cyan
//     (multicolour), and its number, black on a white box, in the top-left corner of the inside;
//   - after an illegal colour: the failing sprite's frame in red and its offending pixel, the
//     first above 3 in the reported row, as a red 2 × 2 square with a white ring around it.
// Frames and areas lie at the sheet's linear positions, as the locator and the encoder take
// them: a frame that runs past the right edge carries on in the next row.
//
// Design: the painter makes one preview row at a time from the sheet and the kept sprites'
// records, and the PNG writer deflates it at once; no whole picture is ever held. The rows are
// made in pieces on several threads, each with a copy of the painter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/outputs.h"
#include "output/png_writer.h"

namespace mevrolxx {

// Whether the preview of a `width` × `height` sheet, twice as wide and twice as high, stays
// within 2^31 − 1 pixels.
bool previewFits(std::int32_t width, std::int32_t height);

// The colours the preview draws with besides the sheet's and the sprites'.
namespace previewColours {
inline constexpr PngColour notHeld = {128, 128, 128};
inline constexpr PngColour hiresFrame = {0, 255, 0};
inline constexpr PngColour multicolourFrame = {0, 255, 255};
inline constexpr PngColour failingFrame = {255, 0, 0};
inline constexpr PngColour offendingPixel = {255, 0, 0};
inline constexpr PngColour ring = {255, 255, 255};
inline constexpr PngColour numberBox = {255, 255, 255};
inline constexpr PngColour digit = {0, 0, 0};
}  // namespace previewColours

// The number box: 3 × 5 preview pixels a digit, a pixel apart, with a margin of one pixel; at
// most 8 preview rows and 24 preview columns (the top 4 rows and the left 12 columns of the
// inside in sheet pixels).
constexpr int numberBoxHeight = 7;
constexpr int numberBoxMostWidth = 24;

// Makes the preview's rows, top to bottom, for a run that ended in any way after the outputs were
// created.
class PreviewPainter {
public:
    PreviewPainter(const OutputFormat& format, const RunOutcome& outcome);

    std::int64_t width() const { return 2 * sheetWidth_; }
    std::int64_t height() const { return 2 * sheetHeight_; }
    // The PLTE entries; every index a row holds lies below palette().size().
    const std::vector<PngColour>& palette() const { return palette_; }

    // Preview row `row` into `out` (width() bytes). Rows come in increasing order, from any row
    // on, each possibly twice in a row; a copy of the painter starts afresh from where its
    // original stood.
    void paintRow(std::int64_t row, std::uint8_t* out);

private:
    std::uint8_t colourIndex(PngColour colour);
    std::uint8_t newColourIndex(PngColour colour);
    void buildPalette(const SheetPalette& sheet, const SpritePadColours& colours, bool c64Sheet);
    void buildByteColours();
    PngColour c64Colour(std::uint8_t number) const;
    void paintSheetRow(std::int64_t y);
    void paintSprite(const KeptSprite& sprite, std::int64_t y);
    void paintFailingFrame(std::int64_t y);
    void paintNumber(std::size_t n, std::int64_t y, int half, std::uint8_t* out) const;
    void paintRing(std::int64_t row, std::uint8_t* out) const;

    const PixelBuffer& pixels_;
    std::int64_t sheetWidth_;
    std::int64_t sheetHeight_;
    const std::vector<KeptSprite>* sprites_;
    bool failed_;
    std::int64_t failingBase_ = 0;  // position of the failing sprite's first inside pixel
    std::int64_t offending_ = -1;   // position of the offending pixel, -1 when none
    std::vector<PngColour> palette_;
    std::uint8_t sheetIndex_[256] = {};
    std::uint8_t notHeld_ = 0;
    const C64Palette& c64_;
    std::uint8_t pens_[4] = {};  // background, multicolour 1, (pens) sprite colour, multicolour 2
    std::uint8_t ownPens_[16] = {};  // each sprite's own colour, by its number
    // By the sprite's own colour, its packing (0 hires, 1 multicolour) and a byte value: the
    // colours of the byte's 8 pixels. Copied eight at a time instead of a pen worked out per
    // pixel (W1p 30 pairs on one core: -12 %); the pixel goldens were drawn by the per-pixel rule.
    std::uint8_t byteColours_[16][2][256][8] = {};
    std::uint8_t hiresFrame_ = 0;
    std::uint8_t multicolourFrame_ = 0;
    std::uint8_t failingFrame_ = 0;
    std::uint8_t offendingPixel_ = 0;
    std::uint8_t ring_ = 0;
    std::uint8_t numberBox_ = 0;
    std::uint8_t digit_ = 0;
    // The sheet row last painted, at sheet resolution, and the kept sprites that reach it.
    std::int64_t sheetRow_ = -1;
    std::vector<std::uint8_t> row_;
    std::size_t first_ = 0;
    std::size_t end_ = 0;
    // The rows below its top 4 that a number box reaches past the right edge: (width + 11) / width.
    std::int64_t numberCarry_;
};

// The preview writer's finish: the whole PNG, on every end, of the sprites handed to the outputs
// (and the failing one after an illegal colour), painted and compressed on as many threads as the
// PNG writer takes. Fails when the PNG could not be made (memory, the compressor) or bytes are
// lost; the file then holds no whole PNG.
OutputFailure writePreview(OutputFile& file, const OutputFormat& format, const RunOutcome& outcome);

}  // namespace mevrolxx
