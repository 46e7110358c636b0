// The preview: a picture of what the run found, made and written a row at a time.
#include "output/preview_writer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "c64/c64_palettes.h"
#include "c64/pen_colours.h"
#include "output/output_file.h"
#include "platform/platform.h"

namespace mevrolxx {

namespace {

// The colours the preview draws with besides the sheet's and the sprites'.
namespace previewColours {
inline constexpr Rgb notHeld = {128, 128, 128};
inline constexpr Rgb hiresFrame = {0, 255, 0};
inline constexpr Rgb multicolourFrame = {0, 255, 255};
inline constexpr Rgb failingFrame = {255, 0, 0};
inline constexpr Rgb offendingPixel = {255, 0, 0};
inline constexpr Rgb ring = {255, 255, 255};
inline constexpr Rgb numberBox = {255, 255, 255};
inline constexpr Rgb digit = {0, 0, 0};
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

    std::int64_t width() const { return 2 * pictureWidth_; }
    std::int64_t height() const { return 2 * pictureHeight_; }
    // The PLTE entries; every index a row holds lies below palette().size().
    const std::vector<Rgb>& palette() const { return palette_; }

    // Preview row `row` into `out` (width() bytes). Rows come in increasing order, from any row
    // on, each possibly twice in a row; a copy of the painter starts afresh from where its
    // original stood.
    void paintRow(std::int64_t row, std::uint8_t* out);

private:
    std::uint8_t colourIndex(Rgb colour);
    std::uint8_t newColourIndex(Rgb colour);
    void buildPalette(const PicturePalette& entries, const SpritePadColours& colours,
                      bool inC64Colours);
    void addPreviewColours(const SpritePadColours& colours);
    void addSpriteColours(bool inC64Colours);
    void addPictureColours(const PicturePalette& entries);
    void markUsedEntries(bool onlyHeld, bool (&used)[256]) const;
    void buildByteColours();
    Rgb c64Colour(std::uint8_t number) const;
    void paintPictureRow(std::int64_t y);
    void paintSprite(const KeptSprite& sprite, std::int64_t y);
    void paintOverlyingSprite(const KeptSprite& sprite, std::int64_t y);
    void paintFailingFrame(std::int64_t y);
    void paintNumber(std::size_t n, std::int64_t y, int half, std::uint8_t* out) const;
    void paintRing(std::int64_t row, std::uint8_t* out) const;

    const PixelBuffer& pixels_;
    std::int64_t pictureWidth_;
    std::int64_t pictureHeight_;
    const std::vector<KeptSprite>* sprites_;
    // The kept sprites' numbers by position: the cells of an object's lower rows come after the
    // frames met later in its top row.
    std::vector<std::size_t> order_;
    bool failed_;
    std::int64_t failingBase_ = 0;  // position of the failing sprite's first inside pixel
    std::int64_t offending_ = -1;   // position of the offending pixel, -1 when none
    std::vector<Rgb> palette_;
    std::uint8_t pictureIndex_[256] = {};
    std::uint8_t notHeld_ = 0;
    const C64Palette& c64_;
    std::uint8_t pens_[4] = {};  // background, multicolour 1, (pens) sprite colour, multicolour 2
    std::uint8_t ownPens_[16] = {};  // each sprite's own colour, by its number
    // By the sprite's own colour, its packing (0 hires, 1 multicolour) and a byte value: the
    // colours of the byte's 8 pixels. Copied eight at a time instead of a pen worked out per
    // pixel; the pixel goldens were drawn by the per-pixel rule. Only the kept sprites' own
    // colours and packings are filled in.
    // W1p on one core -12 %, `taskset -c 0 bench/pairs.sh A B W1p 30`.
    std::uint8_t byteColours_[16][2][256][8] = {};
    std::uint8_t hiresFrame_ = 0;
    std::uint8_t multicolourFrame_ = 0;
    std::uint8_t failingFrame_ = 0;
    std::uint8_t offendingPixel_ = 0;
    std::uint8_t ring_ = 0;
    std::uint8_t numberBox_ = 0;
    std::uint8_t digit_ = 0;
    // The sheet row last painted, at sheet resolution, and the kept sprites that reach it.
    std::int64_t pictureRow_ = -1;
    std::vector<std::uint8_t> row_;
    std::size_t first_ = 0;
    std::size_t end_ = 0;
    // The rows below its top 4 that a number box reaches past the right edge: (width + 11) / width.
    std::int64_t numberCarry_;
};

// The digits, 3 × 5 pixels each: row k of a digit is bits 2 (left) to 0 (right) of entry k.
constexpr std::uint8_t digitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Rows and columns of a frame around its inside: one more on every side.
constexpr int firstFrameRow = -1;
constexpr int lastFrameRow = spriteHeight;
constexpr int firstFrameColumn = -1;
constexpr int lastFrameColumn = spriteWidth;

// a / b rounded down, for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return q * b > a ? q - 1 : q;
}

// A sheet pixel's colour: its palette entry; an entry the file lacks as the SpritePad colours
// take it (C64 colour 0 to 3) for entries 0 to 3, black above.
Rgb entryColour(const PicturePalette& palette, std::size_t index) {
    const PaletteEntry& entry = palette[index];
    if (entry.present) return entry;
    return index < 4 ? c64Rgb(static_cast<std::uint8_t>(index)) : Rgb{};
}

// Halfway towards mid grey.
Rgb dimmed(Rgb colour) {
    const auto half = [](std::uint8_t c) { return static_cast<std::uint8_t>((c + 128) / 2); };
    return {half(colour.red), half(colour.green), half(colour.blue)};
}

int decimalDigits(std::size_t n) {
    int digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// Row gy (0 to 4) of the digits of n in a number box: bit bx set where box column bx is in the
// digit colour. Digit k from the left takes columns margin + 4k to margin + 4k + 2; columns from
// numberBoxMostWidth on are cut off.
std::uint32_t numberRow(std::size_t n, int digits, int margin, int gy) {
    if (gy < 0 || gy >= 5) return 0;
    std::uint32_t columns = 0;
    for (int k = digits - 1; k >= 0; --k, n /= 10) {
        const std::uint8_t pattern = digitRows[n % 10][gy];
        for (int b = 0; b < 3; ++b) {
            const int bx = margin + 4 * k + b;
            if ((pattern >> (2 - b) & 1) != 0 && bx < numberBoxMostWidth) columns |= 1u << bx;
        }
    }
    return columns;
}

// The sprite rows r (frame rows included) whose 26 positions from column -1 on meet sheet row
// y, given the sprite's inside starts at `base`: positions base + r × width - 1 to
// base + r × width + 24.
struct RowRange {
    int first;
    int last;
};
RowRange rowsMeeting(std::int64_t base, std::int64_t y, std::int64_t width, int lowest,
                     int highest) {
    const std::int64_t rowStart = y * width;
    const std::int64_t first = -floorDiv(base + lastFrameColumn - rowStart, width);
    const std::int64_t last = floorDiv(rowStart + width - base - firstFrameColumn - 1, width);
    return {static_cast<int>(std::max<std::int64_t>(first, lowest)),
            static_cast<int>(std::min<std::int64_t>(last, highest))};
}

// The first and the last sheet row a sprite's frame reaches.
std::int64_t firstRowOf(std::int64_t base, std::int64_t width) {
    return floorDiv(base - width + firstFrameColumn, width);
}
std::int64_t lastRowOf(std::int64_t base, std::int64_t width) {
    return floorDiv(base + lastFrameRow * width + lastFrameColumn, width);
}

std::int64_t insideBase(SpriteOrigin origin, std::int64_t width) {
    return static_cast<std::int64_t>(origin.y) * width + static_cast<std::int64_t>(origin.x);
}

void putIntoFile(void* context, const std::uint8_t* bytes, std::size_t count) {
    writeBytes(*static_cast<OutputFile*>(context), bytes, count);
}

}  // namespace

bool previewFits(std::int32_t width, std::int32_t height) {
    // 4 × pixels must not exceed 2^31 - 1; the product of two 31-bit numbers fits in 64 bits.
    const std::int64_t pixels = std::int64_t{std::max(width, 0)} * std::max(height, 0);
    return pixels <= std::numeric_limits<std::int32_t>::max() / 4;
}

PreviewPainter::PreviewPainter(const OutputFormat& format, const RunOutcome& outcome)
    : pixels_(outcome.picture->pixels),
      pictureWidth_(std::max(outcome.picture->pixels.width, 0)),
      pictureHeight_(std::max(outcome.picture->pixels.height, 0)),
      sprites_(outcome.kept),
      failed_(outcome.end == RunOutcome::End::illegalColour),
      c64_(*format.palette),
      row_(static_cast<std::size_t>(pictureWidth_)),
      numberCarry_(pictureWidth_ > 0 ? (pictureWidth_ + numberBoxMostWidth / 2 - 1) / pictureWidth_
                                     : 0) {
    buildPalette(format.inColours() ? *format.pictureShownAs : outcome.picture->palette,
                 format.colours, format.inColours());
    order_.resize(sprites_->size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    // By position, then by number (shared borders paint in number order); std::sort, since
    // std::stable_sort takes a buffer of its own and goes on without it when memory is short.
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        const std::int64_t at = insideBase((*sprites_)[a].origin, pictureWidth_);
        const std::int64_t bt = insideBase((*sprites_)[b].origin, pictureWidth_);
        return at != bt ? at < bt : a < b;
    });
    if (failed_ && pictureWidth_ > 0) {
        failingBase_ = insideBase(outcome.failingOrigin, pictureWidth_);
        const std::int64_t start =
            failingBase_ + static_cast<std::int64_t>(outcome.illegalRow) * pictureWidth_;
        for (int c = 0; c < spriteWidth && outcome.illegalRow < spriteHeight; ++c) {
            if (pixelAt(pixels_, start + c) > 3) {
                offending_ = start + c;
                break;
            }
        }
    }
}

Rgb PreviewPainter::c64Colour(std::uint8_t number) const {
    return c64_.colours[number & 0x0F];
}

// The entry of `colour`, added when it is new; once all 256 are taken, the nearest one (the
// lower on a tie).
std::uint8_t PreviewPainter::colourIndex(Rgb colour) {
    const auto found = std::find(palette_.begin(), palette_.end(), colour);
    if (found != palette_.end()) return static_cast<std::uint8_t>(found - palette_.begin());
    return newColourIndex(colour);
}

// The entry of a colour not in the palette yet: added while there is room, else the nearest.
std::uint8_t PreviewPainter::newColourIndex(Rgb colour) {
    if (palette_.size() < pngPaletteEntries) {
        palette_.push_back(colour);
        return static_cast<std::uint8_t>(palette_.size() - 1);
    }
    std::size_t nearest = 0;
    for (std::size_t k = 1; k < palette_.size(); ++k) {
        if (squaredDistance(palette_[k], colour) < squaredDistance(palette_[nearest], colour)) {
            nearest = k;
        }
    }
    return static_cast<std::uint8_t>(nearest);
}

// The preview's own colours first, then the sheet's dimmed ones.
void PreviewPainter::buildPalette(const PicturePalette& entries, const SpritePadColours& colours,
                                  bool inC64Colours) {
    addPreviewColours(colours);
    addSpriteColours(inC64Colours);
    buildByteColours();
    addPictureColours(entries);
}

// The colours of what the preview draws: the parts of the sheet no frame reaches, the pens, the
// frames, rings and number boxes.
void PreviewPainter::addPreviewColours(const SpritePadColours& colours) {
    notHeld_ = colourIndex(previewColours::notHeld);
    pens_[0] = colourIndex(c64Colour(colours.background));
    pens_[1] = colourIndex(c64Colour(colours.multicolour1));
    // The pen convention's own colours keep their places among the first entries.
    pens_[2] = colourIndex(c64Colour(colours.multicolourSprite));
    pens_[3] = colourIndex(c64Colour(colours.multicolour2));
    colourIndex(c64Colour(colours.hiresSprite));
    hiresFrame_ = colourIndex(previewColours::hiresFrame);
    multicolourFrame_ = colourIndex(previewColours::multicolourFrame);
    failingFrame_ = colourIndex(previewColours::failingFrame);
    offendingPixel_ = colourIndex(previewColours::offendingPixel);
    ring_ = colourIndex(previewColours::ring);
    numberBox_ = colourIndex(previewColours::numberBox);
    digit_ = colourIndex(previewColours::digit);
}

// The sprites' own colours: with pens those of entries 1 and 2, which are in already. A sheet in
// colours gets all 16 in order, and its own pixels' 16 dimmed ones and the frame colour's, so
// that the picture's bytes are the same however the file numbered its colours.
void PreviewPainter::addSpriteColours(bool inC64Colours) {
    if (inC64Colours) {
        for (std::uint8_t number = 0; number < 16; ++number) {
            ownPens_[number] = colourIndex(c64Colour(number));
        }
        for (std::uint8_t number = 0; number < 16; ++number) {
            colourIndex(dimmed(c64Colour(number)));
        }
        colourIndex(dimmed({0xFF, 0x00, 0xFF}));
        return;
    }
    bool seen[16] = {};
    for (const KeptSprite& sprite : *sprites_) {
        const std::uint8_t own = sprite.ownColour & 0x0F;
        if (!seen[own]) ownPens_[own] = colourIndex(c64Colour(own));
        seen[own] = true;
    }
}

// The sheet's entries, dimmed, after the preview's own colours. Those are all 256 entries when
// they fit beside the preview's own; else only the entries the held pixels use, so that a sheet
// of 256 different colours still shows each used one exactly unless it uses nearly all of them.
void PreviewPainter::addPictureColours(const PicturePalette& entries) {
    // The sheet's colours are looked up by value, not by a search of the palette for each of
    // the 256, which the fuzzer's small runs feel.
    // Fuzz corpus replay -5 %, `time build/fuzz/fuzz/mevrolxx_fuzz -runs=0 build/fuzz/corpus`.
    std::unordered_map<std::uint32_t, std::uint8_t> entryOf;
    for (std::size_t k = 0; k < palette_.size(); ++k) {
        entryOf.emplace(packedRgb(palette_[k]), static_cast<std::uint8_t>(k));
    }
    Rgb shown[256];
    std::unordered_set<std::uint32_t> fresh;
    for (std::size_t i = 0; i < 256; ++i) {
        shown[i] = dimmed(entryColour(entries, i));
        if (entryOf.count(packedRgb(shown[i])) == 0) fresh.insert(packedRgb(shown[i]));
    }
    bool used[256];
    markUsedEntries(palette_.size() + fresh.size() > pngPaletteEntries, used);
    for (std::size_t i = 0; i < 256; ++i) {
        if (!used[i]) continue;
        const auto found = entryOf.find(packedRgb(shown[i]));
        if (found != entryOf.end()) {
            pictureIndex_[i] = found->second;
            continue;
        }
        pictureIndex_[i] = newColourIndex(shown[i]);
        // A colour added to the palette is found from then on; a nearest one is not its own.
        if (palette_[pictureIndex_[i]] == shown[i]) {
            entryOf.emplace(packedRgb(shown[i]), pictureIndex_[i]);
        }
    }
}

// Which of the 256 entries the preview gives a colour: all of them, or with `onlyHeld` those
// the held pixels use.
void PreviewPainter::markUsedEntries(bool onlyHeld, bool (&used)[256]) const {
    std::fill(std::begin(used), std::end(used), !onlyHeld);
    if (!onlyHeld) return;
    HeldPixels(pixels_).visit(0, pictureWidth_ * pictureHeight_,
                              [&](std::int64_t, const std::uint8_t* bytes, std::size_t count) {
                                  for (std::size_t k = 0; k < count; ++k) used[bytes[k]] = true;
                              });
}

// The eight pixels of each byte value as the C64 shows them, for the own colour and packing of
// each kept sprite (the tables of the others are never read): hires the own colour per set bit,
// the leftmost from bit 7; multicolour a pen per bit pair, each pair two pixels wide, pair 10 the
// own colour.
// Fuzz build: all 32 took 60 % of a small preview's time, `perf record` of a fuzz corpus replay.
void PreviewPainter::buildByteColours() {
    bool built[16][2] = {};
    for (const KeptSprite& sprite : *sprites_) {
        const std::size_t own = sprite.ownColour & 0x0F;
        const std::size_t packing = sprite.multicolour ? 1 : 0;
        if (built[own][packing]) continue;
        built[own][packing] = true;
        const std::uint8_t pens[4] = {pens_[0], pens_[1], ownPens_[own], pens_[3]};
        for (std::size_t v = 0; v < 256; ++v) {
            for (int c = 0; c < 8; ++c) {
                byteColours_[own][packing][v][static_cast<std::size_t>(c)] =
                    packing == 0 ? ((v >> (7 - c) & 1) != 0 ? ownPens_[own] : pens_[0])
                                 : pens[v >> (6 - c / 2 * 2) & 3];
            }
        }
    }
}

void PreviewPainter::paintRow(std::int64_t row, std::uint8_t* out) {
    const std::int64_t y = row / 2;
    if (y != pictureRow_) paintPictureRow(y);
    for (std::int64_t x = 0; x < pictureWidth_; ++x) {
        out[2 * x] = out[2 * x + 1] = row_[static_cast<std::size_t>(x)];
    }
    // Only the sprites whose number box can meet this sheet row: a box lies in the inside's top
    // 4 rows and left 12 columns, from sheet row origin.y on (origin.x is 1 to the width) to at
    // most numberCarry_ rows below row origin.y + 3. Of the sprites that reach a row, most have
    // no box in it. The test is made here rather than into a list per sheet row, so that
    // painting a row, which other threads do, never allocates.
    // W1p -4.9 % on one core, -2.6 % on three, `taskset -c 0 bench/pairs.sh A B W1p 30`.
    const std::vector<KeptSprite>& sprites = *sprites_;
    for (std::size_t k = first_; k < end_; ++k) {
        const std::size_t n = order_[k];
        const std::int64_t top = sprites[n].origin.y;
        if (!sprites[n].overlies && y >= top && y <= top + 3 + numberCarry_) {
            paintNumber(n, y, static_cast<int>(row % 2), out);
        }
    }
    paintRing(row, out);
}

// Sheet row y at sheet resolution: the sheet, the sprites that reach it, the failing frame and
// the offending pixel.
void PreviewPainter::paintPictureRow(std::int64_t y) {
    pictureRow_ = y;
    const std::int64_t rowStart = y * pictureWidth_;
    std::fill(row_.begin(), row_.end(), notHeld_);
    // The row's held pixels, its runs found once for the row rather than for every pixel.
    HeldPixels(pixels_, rowStart)
        .visit(rowStart, rowStart + pictureWidth_,
               [&](std::int64_t p, const std::uint8_t* bytes, std::size_t count) {
                   std::uint8_t* out = row_.data() + (p - rowStart);
                   for (std::size_t k = 0; k < count; ++k) out[k] = pictureIndex_[bytes[k]];
               });
    // The kept sprites are in position order, and so are the first and the last row each reaches.
    const std::vector<KeptSprite>& sprites = *sprites_;
    while (first_ < sprites.size() &&
           lastRowOf(insideBase(sprites[order_[first_]].origin, pictureWidth_), pictureWidth_) <
               y) {
        ++first_;
    }
    end_ = std::max(end_, first_);
    while (end_ < sprites.size() &&
           firstRowOf(insideBase(sprites[order_[end_]].origin, pictureWidth_), pictureWidth_) <=
               y) {
        ++end_;
    }
    for (std::size_t k = first_; k < end_; ++k) paintSprite(sprites[order_[k]], y);
    if (failed_) paintFailingFrame(y);
    if (offending_ >= 0 && offending_ / pictureWidth_ == y) {
        row_[static_cast<std::size_t>(offending_ % pictureWidth_)] = offendingPixel_;
    }
}

// The sprite's inside from its bytes and the sides of its frame it draws, where they meet sheet
// row y.
void PreviewPainter::paintSprite(const KeptSprite& sprite, std::int64_t y) {
    const std::int64_t base = insideBase(sprite.origin, pictureWidth_);
    const std::int64_t rowStart = y * pictureWidth_;
    const std::uint8_t frame = sprite.multicolour ? multicolourFrame_ : hiresFrame_;
    const RowRange rows = rowsMeeting(base, y, pictureWidth_, firstFrameRow, lastFrameRow);
    const int firstColumn = (sprite.frameSides & frameLeft) != 0 ? firstFrameColumn : 0;
    const int lastColumn =
        (sprite.frameSides & frameRight) != 0 ? lastFrameColumn : spriteWidth - 1;
    if (sprite.overlies) {
        paintOverlyingSprite(sprite, y);
        return;
    }
    for (int r = rows.first; r <= rows.last; ++r) {
        if ((r == firstFrameRow && (sprite.frameSides & frameTop) == 0) ||
            (r == lastFrameRow && (sprite.frameSides & frameBottom) == 0)) {
            continue;
        }
        const std::int64_t start = base + static_cast<std::int64_t>(r) * pictureWidth_;
        const std::int64_t from = std::max(start + firstColumn, rowStart);
        const std::int64_t to = std::min(start + lastColumn, rowStart + pictureWidth_ - 1);
        // The row's 26 colours from column -1 on: the frame on both ends, the pens between.
        std::uint8_t colours[frameWidth];
        std::fill(std::begin(colours), std::end(colours), frame);
        if (r != firstFrameRow && r != lastFrameRow) {
            const auto& byteColours =
                byteColours_[sprite.ownColour & 0x0F][sprite.multicolour ? 1 : 0];
            for (int b = 0; b < 3; ++b) {
                const std::uint8_t byte = sprite.bytes[static_cast<std::size_t>(3 * r + b)];
                std::memcpy(colours + 1 + 8 * b, byteColours[byte], 8);
            }
        }
        if (from <= to) {
            std::memcpy(row_.data() + (from - rowStart),
                        colours + (from - start - firstFrameColumn),
                        static_cast<std::size_t>(to - from + 1));
        }
    }
}

// The hires sprite of an overlay pair: only its set pixels, over the multicolour sprite painted
// before it, as the VIC-II shows the pair; the frame and the number box are the pair's first's.
void PreviewPainter::paintOverlyingSprite(const KeptSprite& sprite, std::int64_t y) {
    const std::int64_t base = insideBase(sprite.origin, pictureWidth_);
    const std::int64_t rowStart = y * pictureWidth_;
    const std::uint8_t colour = ownPens_[sprite.ownColour & 0x0F];
    const RowRange rows = rowsMeeting(base, y, pictureWidth_, 0, spriteHeight - 1);
    for (int r = rows.first; r <= rows.last; ++r) {
        const std::int64_t start = base + static_cast<std::int64_t>(r) * pictureWidth_;
        for (int c = 0; c < spriteWidth; ++c) {
            const std::uint8_t byte = sprite.bytes[static_cast<std::size_t>(3 * r + c / 8)];
            const std::int64_t p = start + c;
            if ((byte >> (7 - c % 8) & 1) != 0 && p >= rowStart && p < rowStart + pictureWidth_) {
                row_[static_cast<std::size_t>(p - rowStart)] = colour;
            }
        }
    }
}

void PreviewPainter::paintFailingFrame(std::int64_t y) {
    const std::int64_t rowStart = y * pictureWidth_;
    const RowRange rows = rowsMeeting(failingBase_, y, pictureWidth_, firstFrameRow, lastFrameRow);
    for (int r = rows.first; r <= rows.last; ++r) {
        const std::int64_t start = failingBase_ + static_cast<std::int64_t>(r) * pictureWidth_;
        const bool frameRow = r == firstFrameRow || r == lastFrameRow;
        for (int c = firstFrameColumn; c <= lastFrameColumn; ++c) {
            if (!frameRow && c != firstFrameColumn && c != lastFrameColumn) {
                c = lastFrameColumn - 1;  // on to the right side
                continue;
            }
            const std::int64_t p = start + c;
            if (p >= rowStart && p < rowStart + pictureWidth_) {
                row_[static_cast<std::size_t>(p - rowStart)] = failingFrame_;
            }
        }
    }
}

// Sprite n's number box where it meets preview row 2y + half.
void PreviewPainter::paintNumber(std::size_t n, std::int64_t y, int half, std::uint8_t* out) const {
    const SpriteOrigin origin = (*sprites_)[n].origin;
    const int digits = decimalDigits(n);
    const int margin = 4 * digits + 1 <= numberBoxMostWidth ? 1 : 0;
    const int boxWidth = std::min(numberBoxMostWidth, 2 * margin + 4 * digits - 1);
    const int pictureRows = (numberBoxHeight + 1) / 2;
    const int pictureColumns = (boxWidth + 1) / 2;
    const std::int64_t base = insideBase(origin, pictureWidth_);
    const std::int64_t rowStart = y * pictureWidth_;
    const RowRange rows = rowsMeeting(base, y, pictureWidth_, 0, pictureRows - 1);
    for (int r = rows.first; r <= rows.last; ++r) {
        const int by = 2 * r + half;
        if (by >= numberBoxHeight) continue;
        const std::uint32_t digitColumns = numberRow(n, digits, margin, by - margin);
        const std::int64_t start = base + static_cast<std::int64_t>(r) * pictureWidth_;
        const std::int64_t from = std::max(start, rowStart);
        const std::int64_t to = std::min(start + pictureColumns - 1, rowStart + pictureWidth_ - 1);
        for (std::int64_t p = from; p <= to; ++p) {
            for (int t = 0; t < 2; ++t) {
                const int bx = 2 * static_cast<int>(p - start) + t;
                if (bx >= boxWidth) continue;
                out[2 * (p - rowStart) + t] = (digitColumns >> bx & 1) != 0 ? digit_ : numberBox_;
            }
        }
    }
}

// The white ring around the offending pixel's 2 × 2 square, where it meets preview row `row`.
void PreviewPainter::paintRing(std::int64_t row, std::uint8_t* out) const {
    if (offending_ < 0) return;
    const std::int64_t top = 2 * (offending_ / pictureWidth_) - 1;
    const std::int64_t left = 2 * (offending_ % pictureWidth_) - 1;
    if (row < top || row > top + 3) return;
    const std::int64_t width = 2 * pictureWidth_;
    for (std::int64_t x = left; x <= left + 3; ++x) {
        const bool edge = row == top || row == top + 3 || x == left || x == left + 3;
        if (edge && x >= 0 && x < width) out[x] = ring_;
    }
}

OutputFailure writePreview(OutputFile& file, const OutputFormat& format,
                           const RunOutcome& outcome) {
    if (outcome.picture == nullptr || outcome.kept == nullptr) return writeResult(file);
    const PixelBuffer& pixels = outcome.picture->pixels;
    if (pixels.width <= 0 || pixels.height <= 0 || !previewFits(pixels.width, pixels.height)) {
        return writeResult(file);
    }
    const PreviewPainter painter(format, outcome);
    const auto width = static_cast<std::uint32_t>(painter.width());
    const auto height = static_cast<std::uint32_t>(painter.height());
    // One painter for each thread: each keeps the sheet row it painted last.
    std::vector<PreviewPainter> painters(pngThreads(width, height), painter);
    PngRows rows;
    rows.paint = [](void* one, std::uint32_t y, std::uint8_t* out) {
        static_cast<PreviewPainter*>(one)->paintRow(y, out);
    };
    for (PreviewPainter& one : painters) rows.painters.push_back(&one);
    if (!writePng({putIntoFile, &file}, width, height, painter.palette().data(),
                  painter.palette().size(), rows)) {
        return OutputFailure::compressor;
    }
    return writeResult(file);
}

// Written whole by its finish, from the kept sprites; only for sheets whose preview fits.
const OutputWriter previewWriter = {nullptr, nullptr, writePreview, Kept::sprites, true};

}  // namespace mevrolxx
