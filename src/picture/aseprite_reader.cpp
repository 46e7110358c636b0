// Reads an Aseprite file (header, frames, chunks) and flattens each frame to RGBA pixels as
// Aseprite's own PNG export draws it.
//
// The parts, in the order a file meets them: the header; the walk over frames and chunks, each
// read through a Region that never reads past what holds it; the layer tree (which layers draw);
// the palettes; the cels, decoded to their pixels on the canvas (image, linked, tilemap); the
// compositing of one frame, in z order, once all its chunks are read.
#include "picture/aseprite_reader.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <new>

#include "picture/byte_reader.h"
#include "picture/zlib_memory.h"

namespace mevrolxx {

namespace {

constexpr std::uint16_t headerMagic = 0xA5E0;
constexpr std::uint16_t frameMagic = 0xF1FA;
constexpr std::uint64_t headerBytes = 128;
constexpr std::uint64_t frameHeaderBytes = 16;
constexpr std::uint64_t chunkHeaderBytes = 6;
constexpr std::uint64_t largestFlattened = 0x7FFFFFFF;  // pixels of all frames together
// The flattened frames take 4 bytes a pixel whatever the file holds, and a frame of no cels is
// 16 bytes: without a bound a file of a few bytes claims gigabytes. The frames together may hold
// this many pixels, or this many for each byte read of the file up to the frame (zlib packs at
// most about 1032 bytes into one, a quarter of them pixels; the header's file size is only a
// claim), whichever is more; a larger claim is too large.
constexpr std::uint64_t flattenedFloor = std::uint64_t{4} << 20;
constexpr std::uint64_t flattenedPerFileByte = 1024;

// Chunk types read; every other one is skipped.
enum ChunkType : std::uint16_t {
    oldPalette8 = 0x0004,   // values 0 to 255
    oldPalette6 = 0x000B,   // values 0 to 63; files carry it under this number
    oldPalette6b = 0x0011,  // and the format description lists it under this one
    layerChunk = 0x2004,
    celChunk = 0x2005,
    tagsChunk = 0x2018,
    paletteChunk = 0x2019,
    tilesetChunk = 0x2023,
};

constexpr std::string_view blendModeNames[] = {
    "Normal",     "Multiply",   "Screen",     "Overlay",    "Darken",    "Lighten", "Color Dodge",
    "Color Burn", "Hard Light", "Soft Light", "Difference", "Exclusion", "Hue",     "Saturation",
    "Color",      "Luminosity", "Addition",   "Subtract",   "Divide",
};

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba unsetEntry = {0, 0, 0, 255};  // a palette entry no chunk gave: black

// a * b / 255 rounded, as Aseprite computes it (its MUL_UN8).
int mulUn8(int a, int b) {
    const int t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
}

// a * b, false when it does not fit in 64 bits.
bool multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& product) {
    if (a != 0 && b > UINT64_MAX / a) return false;
    product = a * b;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Regions: a frame or a chunk, read field by field, never past its own end nor the file's.

// A run of bytes of the file that some size field gives. Every read past its end or the file's
// marks it broken; a broken region reads zeros from then on, so that a parser reads all its
// fields and checks once.
class Region {
public:
    Region(ByteReader& reader, std::uint64_t size, bool broken = false)
        : reader_(reader), left_(size), broken_(broken) {}

    std::uint64_t left() const { return left_; }
    bool broken() const { return broken_; }

    bool take(std::uint8_t* out, std::size_t count) {
        if (broken_ || count > left_ || reader_.read(out, count) != count) {
            broken_ = true;
            std::fill(out, out + count, std::uint8_t{0});
            return false;
        }
        left_ -= count;
        return true;
    }

    std::uint8_t u8() {
        std::uint8_t byte = 0;
        take(&byte, 1);
        return byte;
    }
    std::uint16_t u16() {
        std::uint8_t bytes[2];
        take(bytes, 2);
        return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    }
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() {
        std::uint8_t bytes[4];
        take(bytes, 4);
        return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
               static_cast<std::uint32_t>(bytes[2]) << 16 |
               static_cast<std::uint32_t>(bytes[3]) << 24;
    }

    // A STRING field: a 16-bit length, then that many bytes.
    std::string text() {
        const std::uint16_t length = u16();
        if (broken_ || length > left_) {
            broken_ = true;
            return {};
        }
        std::string out(length, '\0');
        take(reinterpret_cast<std::uint8_t*>(out.data()), length);
        return out;
    }

    void skip(std::uint64_t count) {
        if (broken_ || count > left_) {
            broken_ = true;
            return;
        }
        const std::int64_t before = reader_.consumed();
        reader_.skip(count);
        left_ -= count;
        if (static_cast<std::uint64_t>(reader_.consumed() - before) != count) broken_ = true;
    }
    void skipRest() { skip(left_); }

    // The next `size` bytes as a region of their own, taken from this one at once; broken when
    // this one holds fewer.
    Region part(std::uint64_t size) {
        if (broken_ || size > left_) {
            broken_ = true;
            return Region(reader_, 0, true);
        }
        left_ -= size;
        return Region(reader_, size);
    }

    // Points `bytes` at the region's next bytes, a block at most, and returns how many; 0 at
    // its end or the file's.
    std::size_t next(const std::uint8_t*& bytes) {
        if (broken_ || left_ == 0) return 0;
        const std::size_t got = reader_.next(
            static_cast<std::size_t>(std::min<std::uint64_t>(left_, readBlock)), bytes);
        if (got == 0) broken_ = true;
        left_ -= got;
        return got;
    }

private:
    ByteReader& reader_;
    std::uint64_t left_;
    bool broken_ = false;
};

// ---------------------------------------------------------------------------------------------
// Pixels cut out of a cel's rows: only what lies on the canvas is kept.

// The columns [first, end) of a line of `size` pixels starting at `at` that lie within
// [0, canvas); empty (first == end) when none does.
struct Span {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    bool empty() const { return first >= end; }
};

Span onCanvas(std::int64_t at, std::uint64_t size, std::uint32_t canvas) {
    const std::int64_t first = std::max<std::int64_t>(0, -at);
    const std::int64_t end =
        std::min<std::int64_t>(static_cast<std::int64_t>(size), std::int64_t{canvas} - at);
    if (end <= first) return {};
    return {static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(end)};
}

// The cells [first, end) of `cell` pixels each that the pixels `pixels` touch.
Span cellsOf(Span pixels, std::uint64_t cell) {
    if (pixels.empty()) return {};
    return {pixels.first / cell, (pixels.end + cell - 1) / cell};
}

// Takes a stream of rows of `rowBytes` bytes and keeps bytes [columns.first, columns.end) of
// rows [rows.first, rows.end), back to back; done once the last of those rows is in.
class RowCutter {
public:
    RowCutter(std::uint64_t rowBytes, Span rows, Span columns, std::vector<std::uint8_t>& out)
        : rowBytes_(rowBytes), rows_(rows), columns_(columns), out_(out) {
        if (!rows.empty() && !columns.empty()) need_ = rows.end * rowBytes;
    }

    bool done() const { return at_ >= need_; }
    // More bytes came to be kept than the build can address (only a 32-bit build can tell).
    bool full() const { return full_; }

    void take(const std::uint8_t* bytes, std::size_t count) {
        while (count > 0 && !done()) {
            const std::uint64_t row = at_ / rowBytes_;
            const std::uint64_t column = at_ % rowBytes_;
            const std::uint64_t span =
                std::min<std::uint64_t>({count, rowBytes_ - column, need_ - at_});
            const std::uint64_t from = std::max(column, columns_.first);
            const std::uint64_t to = std::min(column + span, columns_.end);
            if (row >= rows_.first && from < to) {
                if (to - from > maxKept - out_.size()) {
                    full_ = true;
                    return;
                }
                out_.insert(out_.end(), bytes + (from - column), bytes + (to - column));
            }
            bytes += span;
            count -= static_cast<std::size_t>(span);
            at_ += span;
        }
    }

private:
    const std::uint64_t rowBytes_;
    const Span rows_;
    const Span columns_;
    std::vector<std::uint8_t>& out_;
    std::uint64_t need_ = 0;
    std::uint64_t at_ = 0;
    bool full_ = false;
    static constexpr std::size_t maxKept = SIZE_MAX / 2;
};

// Inflates the zlib stream that fills the rest of `chunk` into `cutter`, only as far as it
// needs: what the stream holds after that is not looked at. Damaged when the stream breaks or
// ends, or the chunk or the file ends, first; too large when the bytes to keep are more than the
// build can address. Throws std::bad_alloc when zlib or the kept bytes lack memory.
AsepriteFailure inflateInto(Region& chunk, RowCutter& cutter, std::vector<std::uint8_t>& window) {
    if (cutter.done()) return AsepriteFailure::none;
    z_stream stream{};
    useOperatorNew(stream);
    const int started = inflateInit(&stream);
    if (started == Z_MEM_ERROR) throw std::bad_alloc();
    if (started != Z_OK) return AsepriteFailure::damaged;
    struct Ender {
        z_stream& stream;
        ~Ender() { inflateEnd(&stream); }
    } ender{stream};
    window.resize(inflateBlock);
    while (!cutter.done()) {
        const std::uint8_t* bytes = nullptr;
        const std::size_t got = chunk.next(bytes);
        if (got == 0) return AsepriteFailure::damaged;
        stream.next_in = bytes;
        stream.avail_in = static_cast<uInt>(got);
        while (stream.avail_in > 0 && !cutter.done()) {
            stream.next_out = window.data();
            stream.avail_out = static_cast<uInt>(window.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
            cutter.take(window.data(), window.size() - stream.avail_out);
            if (cutter.full()) return AsepriteFailure::tooLarge;
            if (cutter.done()) break;
            if (status == Z_MEM_ERROR) throw std::bad_alloc();
            if (status != Z_OK && status != Z_BUF_ERROR) return AsepriteFailure::damaged;
            if (status == Z_BUF_ERROR) break;
        }
    }
    return AsepriteFailure::none;
}

// ---------------------------------------------------------------------------------------------
// The header.

struct Header {
    std::uint32_t fileSize = 0;
    std::uint16_t frames = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t depth = 0;  // bits per pixel: 32 RGBA, 16 grayscale, 8 indexed
    std::uint32_t flags = 0;
    std::uint8_t transparentIndex = 0;
    std::uint8_t pixelWidth = 0;
    std::uint8_t pixelHeight = 0;

    bool layerOpacityValid() const { return (flags & 1) != 0; }
    std::uint64_t pixelBytes() const { return depth == 32 ? 4 : 1; }
};

AsepriteFailure readHeader(ByteReader& reader, Header& header) {
    Region region(reader, headerBytes);
    header.fileSize = region.u32();
    const std::uint16_t magic = region.u16();
    header.frames = region.u16();
    header.width = region.u16();
    header.height = region.u16();
    header.depth = region.u16();
    header.flags = region.u32();
    region.skip(2 + 4 + 4);  // speed, two reserved words
    header.transparentIndex = region.u8();
    region.skip(3 + 2);  // reserved, number of colours
    header.pixelWidth = region.u8();
    header.pixelHeight = region.u8();
    region.skipRest();  // the grid and reserved bytes
    if (region.broken() || magic != headerMagic) return AsepriteFailure::damaged;
    if (header.fileSize < headerBytes || header.frames == 0) return AsepriteFailure::damaged;
    if (header.width == 0 || header.height == 0) return AsepriteFailure::damaged;
    if (header.depth == 16) return AsepriteFailure::wrongFormat;
    if (header.depth != 32 && header.depth != 8) return AsepriteFailure::damaged;
    return AsepriteFailure::none;
}

// ---------------------------------------------------------------------------------------------
// What the file has told so far: layers, tilesets, palette, the cels of each layer.

struct Layer {
    std::string name;
    bool drawn = false;  // an image or tilemap layer, visible with every group above it, no
                         // reference layer
    bool background = false;
    bool group = false;
    std::uint32_t tileset = 0;  // tilemap layers only
    bool tilemap = false;
    std::uint16_t blendMode = 0;
    std::uint8_t opacity = 255;
    bool noted = false;  // its blend mode reported
};

struct Tileset {
    std::uint32_t id = 0;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileHeight = 0;
    std::uint64_t count = 0;   // tiles in `pixels`, one under the other
    bool zeroIsEmpty = false;  // tile 0 draws nothing
    std::vector<std::uint8_t> pixels;
};

// A cel's pixels on the canvas: the part of its image from column `column`, row `row` on,
// `width` x `height` pixels.
struct CelImage {
    std::uint64_t column = 0;
    std::uint64_t row = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::vector<std::uint8_t> pixels;
};

struct Cel {
    std::size_t layer = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint8_t opacity = 255;
    std::int16_t zIndex = 0;
    std::shared_ptr<const CelImage> image;
};

struct Reading {
    explicit Reading(ByteReader& r) : reader(r) {}
    ByteReader& reader;
    Header header;
    std::vector<Layer> layers;
    std::vector<std::uint8_t> shownAtLevel;  // per child level: the last layer there is shown
    std::vector<Tileset> tilesets;
    std::array<Rgba, 256> palette{};
    bool newPaletteSeen = false;  // old palette chunks count only before the first new one
    std::vector<std::map<std::uint16_t, Cel>> celsOf;  // per layer, by frame
    std::map<std::size_t, Cel> frameCels;              // the current frame's, by layer
    std::uint16_t frame = 0;
    std::vector<std::uint8_t> window;    // inflated bytes come out here
    std::vector<std::uint16_t> indices;  // an indexed frame before its palette applies
    AsepriteSheet* sheet = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The layer tree.

AsepriteFailure readLayer(Region& chunk, Reading& reading) {
    Layer layer;
    const std::uint16_t flags = chunk.u16();
    const std::uint16_t type = chunk.u16();  // 0 image, 1 group, 2 tilemap
    const std::uint16_t level = chunk.u16();
    chunk.skip(4);  // default width and height, unused
    layer.blendMode = chunk.u16();
    layer.opacity = chunk.u8();
    chunk.skip(3);
    layer.name = chunk.text();
    if (type == 2) {
        layer.tileset = chunk.u32();
        layer.tilemap = true;
    }
    if (chunk.broken()) return AsepriteFailure::damaged;
    if (!reading.header.layerOpacityValid()) layer.opacity = 255;
    // A layer is shown when it and every group above it are: the group above is the last layer
    // met one child level up.
    const bool above =
        level == 0 ||
        (level - 1u < reading.shownAtLevel.size() ? reading.shownAtLevel[level - 1u] != 0 : true);
    const bool shown = above && (flags & 1) != 0;
    // Deeper levels keep their last layer: a level that jumps finds the nearest one there.
    if (reading.shownAtLevel.size() <= level) reading.shownAtLevel.resize(std::size_t{level} + 1);
    reading.shownAtLevel[level] = shown ? 1 : 0;
    layer.group = type == 1;
    layer.background = (flags & 8) != 0;
    layer.drawn = shown && !layer.group && (flags & 64) == 0 && type <= 2;
    reading.layers.push_back(std::move(layer));
    reading.celsOf.emplace_back();
    return AsepriteFailure::none;
}

// ---------------------------------------------------------------------------------------------
// Palettes and tags.

// Palette entries `size` and beyond are gone: they read as black.
void resizePalette(Reading& reading, std::uint32_t size) {
    for (std::size_t i = size; i < reading.palette.size(); ++i) reading.palette[i] = unsetEntry;
}

AsepriteFailure readNewPalette(Region& chunk, Reading& reading) {
    const std::uint32_t size = chunk.u32();
    const std::uint32_t first = chunk.u32();
    const std::uint32_t last = chunk.u32();
    chunk.skip(8);
    if (size > 0) resizePalette(reading, size);
    for (std::uint64_t i = first; i <= last && !chunk.broken(); ++i) {
        const std::uint16_t flags = chunk.u16();
        Rgba entry;
        chunk.take(entry.data(), 4);
        if ((flags & 1) != 0) chunk.text();  // the entry's name
        if (i < reading.palette.size() && (size == 0 || i < size)) {
            reading.palette[static_cast<std::size_t>(i)] = entry;
        }
    }
    if (chunk.broken()) return AsepriteFailure::damaged;
    reading.newPaletteSeen = true;
    return AsepriteFailure::none;
}

// The old chunks: packets of entries, each after a number of entries it leaves as they are.
AsepriteFailure readOldPalette(Region& chunk, Reading& reading, bool sixBits) {
    const std::uint16_t packets = chunk.u16();
    std::uint64_t index = 0;
    std::array<Rgba, 256> palette = reading.palette;
    for (std::uint32_t p = 0; p < packets && !chunk.broken(); ++p) {
        index += chunk.u8();
        const unsigned count = chunk.u8();
        for (unsigned k = 0; k < (count == 0 ? 256u : count) && !chunk.broken(); ++k, ++index) {
            Rgba entry = {0, 0, 0, 255};
            chunk.take(entry.data(), 3);
            if (sixBits) {
                for (std::size_t c = 0; c < 3; ++c) {
                    const unsigned value = entry[c] & 63u;
                    entry[c] = static_cast<std::uint8_t>(value << 2 | value >> 4);
                }
            }
            if (index < palette.size()) palette[static_cast<std::size_t>(index)] = entry;
        }
    }
    if (chunk.broken()) return AsepriteFailure::damaged;
    if (!reading.newPaletteSeen) reading.palette = palette;
    return AsepriteFailure::none;
}

AsepriteFailure readTags(Region& chunk, Reading& reading) {
    const std::uint16_t count = chunk.u16();
    chunk.skip(8);
    const std::uint16_t lastFrame = static_cast<std::uint16_t>(reading.header.frames - 1);
    for (std::uint32_t k = 0; k < count && !chunk.broken(); ++k) {
        AsepriteTag tag;
        const std::uint16_t from = chunk.u16();
        const std::uint16_t to = chunk.u16();
        const std::uint8_t direction = chunk.u8();
        chunk.skip(2 + 6 + 3 + 1);  // repeat count, reserved, colour, extra byte
        tag.name = chunk.text();
        tag.firstFrame = std::min(from, lastFrame);
        tag.lastFrame = std::min(std::max(to, tag.firstFrame), lastFrame);
        tag.direction = direction <= 3 ? direction : 0;  // an unknown direction plays forward
        reading.sheet->tags.push_back(std::move(tag));
    }
    return chunk.broken() ? AsepriteFailure::damaged : AsepriteFailure::none;
}

// ---------------------------------------------------------------------------------------------
// Tilesets and cels.

AsepriteFailure readTileset(Region& chunk, Reading& reading) {
    Tileset tileset;
    tileset.id = chunk.u32();
    const std::uint32_t flags = chunk.u32();
    tileset.count = chunk.u32();
    tileset.tileWidth = chunk.u16();
    tileset.tileHeight = chunk.u16();
    chunk.skip(2 + 14);                   // base index, reserved
    chunk.text();                         // name
    if ((flags & 1) != 0) chunk.skip(8);  // an external file's tileset
    tileset.zeroIsEmpty = (flags & 4) != 0;
    if ((flags & 2) != 0) {
        const std::uint32_t length = chunk.u32();
        if (chunk.broken() || length > chunk.left()) return AsepriteFailure::damaged;
        const std::uint64_t rowBytes =
            std::uint64_t{tileset.tileWidth} * reading.header.pixelBytes();
        std::uint64_t rows = 0;
        // No chunk inflates beyond 2^42 bytes, so a size beyond 64 bits cannot be there.
        std::uint64_t total = 0;
        if (!multiply(tileset.tileHeight, tileset.count, rows) ||
            !multiply(rows, rowBytes, total)) {
            return AsepriteFailure::damaged;
        }
        RowCutter cutter(rowBytes, {0, rows}, {0, rowBytes}, tileset.pixels);
        const AsepriteFailure inflated = inflateInto(chunk, cutter, reading.window);
        if (inflated != AsepriteFailure::none) return inflated;
    } else {
        tileset.count = 0;
    }
    if (chunk.broken()) return AsepriteFailure::damaged;
    if (tileset.tileWidth == 0 || tileset.tileHeight == 0) tileset.count = 0;
    reading.tilesets.push_back(std::move(tileset));
    return AsepriteFailure::none;
}

// An image cel's pixels (raw or zlib), `width` x `height`, at (x, y): only those on the canvas.
AsepriteFailure readImage(Region& chunk, Reading& reading, bool compressed, Cel& cel) {
    const std::uint16_t width = chunk.u16();
    const std::uint16_t height = chunk.u16();
    if (chunk.broken()) return AsepriteFailure::damaged;
    const std::uint64_t bytes = reading.header.pixelBytes();
    const std::uint64_t rowBytes = width * bytes;
    if (!compressed && rowBytes * height > chunk.left()) return AsepriteFailure::damaged;
    const Span columns = onCanvas(cel.x, width, reading.header.width);
    const Span rows = onCanvas(cel.y, height, reading.header.height);
    auto image = std::make_shared<CelImage>();
    if (!columns.empty() && !rows.empty()) {
        *image = {columns.first, rows.first, columns.end - columns.first, rows.end - rows.first};
    }
    RowCutter cutter(rowBytes, rows, {columns.first * bytes, columns.end * bytes}, image->pixels);
    if (compressed) {
        const AsepriteFailure inflated = inflateInto(chunk, cutter, reading.window);
        if (inflated != AsepriteFailure::none) return inflated;
    } else {
        const std::uint8_t* data = nullptr;
        while (!cutter.done()) {
            const std::size_t got = chunk.next(data);
            if (got == 0) return AsepriteFailure::damaged;
            cutter.take(data, got);
            if (cutter.full()) return AsepriteFailure::tooLarge;
        }
    }
    cel.image = std::move(image);
    return AsepriteFailure::none;
}

// The tilemap's words, `bytes` each, into ids and flips, then its tiles drawn into pixels.
struct TileWords {
    std::uint64_t bytes = 4;
    std::uint32_t idMask = 0;
    std::uint32_t xFlip = 0;
    std::uint32_t yFlip = 0;
    std::uint32_t diagonalFlip = 0;
};

// The pixel of a tilemap at (column, row) of the kept part; transparent where no tile draws.
// Flips as Aseprite applies them to a tile: the diagonal (square tiles only) first, then x, then y.
void tilePixel(const Tileset& tileset, std::uint32_t word, const TileWords& words, std::uint64_t u,
               std::uint64_t v, std::uint64_t bytes, std::uint8_t transparent, std::uint8_t* out) {
    const std::uint64_t id = word & words.idMask;
    if (id >= tileset.count || (id == 0 && tileset.zeroIsEmpty)) {
        std::fill(out, out + bytes, std::uint8_t{0});
        if (bytes == 1) *out = transparent;
        return;
    }
    if ((word & words.xFlip) != 0) u = tileset.tileWidth - 1 - u;
    if ((word & words.yFlip) != 0) v = tileset.tileHeight - 1 - v;
    if ((word & words.diagonalFlip) != 0 && tileset.tileWidth == tileset.tileHeight)
        std::swap(u, v);
    const std::uint64_t at = ((id * tileset.tileHeight + v) * tileset.tileWidth + u) * bytes;
    std::copy(tileset.pixels.begin() + static_cast<std::ptrdiff_t>(at),
              tileset.pixels.begin() + static_cast<std::ptrdiff_t>(at + bytes), out);
}

const Tileset* tilesetOf(const Reading& reading, const Layer& layer) {
    for (const Tileset& tileset : reading.tilesets) {
        if (tileset.id == layer.tileset) return &tileset;
    }
    return nullptr;
}

// Draws the kept tile words (`tiles` cells from tile column tileColumns.first, row tileRows.first)
// into the cel image's pixels on the canvas.
void drawTiles(const Tileset& tileset, const TileWords& words,
               const std::vector<std::uint8_t>& tiles, Span tileColumns, Span tileRows,
               std::uint64_t bytes, std::uint8_t transparent, CelImage& image) {
    const std::uint64_t across = tileColumns.end - tileColumns.first;
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height * bytes));
    for (std::uint64_t r = 0; r < image.height; ++r) {
        const std::uint64_t y = image.row + r;
        for (std::uint64_t c = 0; c < image.width; ++c) {
            const std::uint64_t x = image.column + c;
            const std::uint64_t cell = (y / tileset.tileHeight - tileRows.first) * across +
                                       x / tileset.tileWidth - tileColumns.first;
            std::uint32_t word = 0;
            for (std::uint64_t b = 0; b < words.bytes; ++b) {
                word |= std::uint32_t{tiles[static_cast<std::size_t>(cell * words.bytes + b)]}
                        << (8 * b);
            }
            tilePixel(tileset, word, words, x % tileset.tileWidth, y % tileset.tileHeight, bytes,
                      transparent, image.pixels.data() + (r * image.width + c) * bytes);
        }
    }
}

AsepriteFailure readTilemap(Region& chunk, Reading& reading, Cel& cel) {
    const std::uint16_t across = chunk.u16();
    const std::uint16_t down = chunk.u16();
    const std::uint16_t bits = chunk.u16();
    TileWords words;
    words.idMask = chunk.u32();
    words.xFlip = chunk.u32();
    words.yFlip = chunk.u32();
    words.diagonalFlip = chunk.u32();
    chunk.skip(10);
    if (chunk.broken()) return AsepriteFailure::damaged;
    const Tileset* tileset = tilesetOf(reading, reading.layers[cel.layer]);
    if (tileset == nullptr || tileset->count == 0 || (bits != 8 && bits != 16 && bits != 32)) {
        return AsepriteFailure::none;  // nothing to draw it with
    }
    words.bytes = bits / 8u;
    const Span columns =
        onCanvas(cel.x, std::uint64_t{across} * tileset->tileWidth, reading.header.width);
    const Span rows =
        onCanvas(cel.y, std::uint64_t{down} * tileset->tileHeight, reading.header.height);
    const Span tileColumns = cellsOf(columns, tileset->tileWidth);
    const Span tileRows = cellsOf(rows, tileset->tileHeight);
    std::vector<std::uint8_t> tiles;
    RowCutter cutter(across * words.bytes, tileRows,
                     {tileColumns.first * words.bytes, tileColumns.end * words.bytes}, tiles);
    const AsepriteFailure inflated = inflateInto(chunk, cutter, reading.window);
    if (inflated != AsepriteFailure::none) return inflated;
    auto image = std::make_shared<CelImage>();
    if (!columns.empty() && !rows.empty()) {
        *image = {columns.first, rows.first, columns.end - columns.first, rows.end - rows.first};
        drawTiles(*tileset, words, tiles, tileColumns, tileRows, reading.header.pixelBytes(),
                  reading.header.transparentIndex, *image);
    }
    cel.image = std::move(image);
    return AsepriteFailure::none;
}

// A linked cel draws the image of its layer's cel in an earlier frame (the only ones read so
// far), at its own place and opacity. A link to no such cel draws nothing, as Aseprite drops it.
void linkCel(Region& chunk, Reading& reading, Cel& cel) {
    const auto& earlier = reading.celsOf[cel.layer];
    const auto found = earlier.find(chunk.u16());
    if (found != earlier.end()) cel.image = found->second.image;
}

AsepriteFailure readCel(Region& chunk, Reading& reading) {
    Cel cel;
    cel.layer = chunk.u16();
    cel.x = chunk.s16();
    cel.y = chunk.s16();
    cel.opacity = chunk.u8();
    const std::uint16_t type = chunk.u16();
    cel.zIndex = chunk.s16();
    chunk.skip(5);
    if (chunk.broken()) return AsepriteFailure::damaged;
    // A cel of no layer, or of a group, is dropped.
    if (cel.layer >= reading.layers.size() || reading.layers[cel.layer].group) {
        return AsepriteFailure::none;
    }
    AsepriteFailure result = AsepriteFailure::none;
    if (type == 0 || type == 2) {
        result = readImage(chunk, reading, type == 2, cel);
    } else if (type == 1) {
        linkCel(chunk, reading, cel);
    } else if (type == 3 && reading.layers[cel.layer].tilemap) {
        result = readTilemap(chunk, reading, cel);
    }
    if (result != AsepriteFailure::none) return result;
    if (chunk.broken()) return AsepriteFailure::damaged;
    if (cel.image) {
        reading.frameCels[cel.layer] = cel;
        reading.celsOf[cel.layer][reading.frame] = std::move(cel);
    }
    return AsepriteFailure::none;
}

// ---------------------------------------------------------------------------------------------
// Compositing one frame.

// Draws `src` over `dst` with `opacity`, as Aseprite's normal blend of RGBA pixels does
// (rgba_blender_normal): the colour channels are divided by the result's alpha and cut toward 0.
void blendNormal(std::uint8_t* dst, const std::uint8_t* src, int opacity) {
    if (dst[3] == 0) {
        std::copy(src, src + 3, dst);
        dst[3] = static_cast<std::uint8_t>(mulUn8(src[3], opacity));
        return;
    }
    if (src[3] == 0) return;
    const int sa = mulUn8(src[3], opacity);
    const int ba = dst[3];
    const int ra = sa + ba - mulUn8(ba, sa);
    for (int c = 0; c < 3; ++c) {
        dst[c] = static_cast<std::uint8_t>(dst[c] + (src[c] - dst[c]) * sa / ra);
    }
    dst[3] = static_cast<std::uint8_t>(ra);
}

// Every pixel of `cel` at its place on the canvas, with `draw(canvas offset, source pixel)`.
template <class Draw>
void forEachPixel(const Cel& cel, const Header& header, Draw&& draw) {
    const CelImage& image = *cel.image;
    const std::uint64_t bytes = header.pixelBytes();
    for (std::uint64_t r = 0; r < image.height; ++r) {
        const std::int64_t y = cel.y + static_cast<std::int64_t>(image.row + r);
        if (y < 0 || y >= header.height) continue;
        for (std::uint64_t c = 0; c < image.width; ++c) {
            const std::int64_t x = cel.x + static_cast<std::int64_t>(image.column + c);
            if (x < 0 || x >= header.width) continue;
            draw(static_cast<std::size_t>(y * header.width + x),
                 image.pixels.data() + (r * image.width + c) * bytes);
        }
    }
}

void drawRgba(const Cel& cel, const Layer& layer, const Header& header, std::uint8_t* canvas) {
    if (layer.background) {
        // The Background layer is opaque: its pixels are drawn whole, whatever their alpha and
        // the cel's opacity.
        forEachPixel(cel, header, [&](std::size_t at, const std::uint8_t* src) {
            const std::uint8_t opaque[4] = {src[0], src[1], src[2], 255};
            blendNormal(canvas + at * 4, opaque, 255);
        });
        return;
    }
    const int opacity = mulUn8(cel.opacity, layer.opacity);
    forEachPixel(cel, header, [&](std::size_t at, const std::uint8_t* src) {
        blendNormal(canvas + at * 4, src, opacity);
    });
}

// Indexed: the top index that is not the transparent one wins; the Background layer's every one.
void drawIndexed(const Cel& cel, const Layer& layer, const Header& header,
                 std::vector<std::uint16_t>& canvas) {
    forEachPixel(cel, header, [&](std::size_t at, const std::uint8_t* src) {
        if (layer.background || *src != header.transparentIndex) canvas[at] = *src;
    });
}

// The frame's cels in the order Aseprite draws them: by layer number plus z-index, and of two
// at the same place the one of lower z-index first.
std::vector<const Cel*> drawOrder(const Reading& reading) {
    std::vector<const Cel*> order;
    for (const auto& [layer, cel] : reading.frameCels) {
        if (reading.layers[layer].drawn) order.push_back(&cel);
    }
    auto place = [](const Cel* cel) { return static_cast<std::int64_t>(cel->layer) + cel->zIndex; };
    std::stable_sort(order.begin(), order.end(), [&](const Cel* a, const Cel* b) {
        return place(a) != place(b) ? place(a) < place(b) : a->zIndex < b->zIndex;
    });
    return order;
}

void noteBlendMode(Reading& reading, Layer& layer, const Cel& cel) {
    if (layer.noted || layer.blendMode == 0 || cel.image->pixels.empty()) return;
    layer.noted = true;
    reading.sheet->blendNotes.push_back(
        {layer.name, layer.blendMode, asepriteBlendModeName(layer.blendMode)});
}

void flattenFrame(Reading& reading, std::vector<std::uint8_t>& frame) {
    const Header& header = reading.header;
    const std::vector<const Cel*> order = drawOrder(reading);
    if (header.depth == 32) {
        for (const Cel* cel : order) {
            Layer& layer = reading.layers[cel->layer];
            noteBlendMode(reading, layer, *cel);
            drawRgba(*cel, layer, header, frame.data());
        }
        return;
    }
    constexpr std::uint16_t none = 0xFFFF;  // no cel drew here
    reading.indices.assign(frame.size() / 4, none);
    for (const Cel* cel : order)
        drawIndexed(*cel, reading.layers[cel->layer], header, reading.indices);
    for (std::size_t at = 0; at < reading.indices.size(); ++at) {
        if (reading.indices[at] != none) {
            const Rgba& entry = reading.palette[reading.indices[at]];
            std::copy(entry.begin(), entry.end(),
                      frame.begin() + static_cast<std::ptrdiff_t>(at * 4));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The walk over frames and chunks.

AsepriteFailure readChunk(Region& chunk, std::uint16_t type, Reading& reading) {
    switch (type) {
        case layerChunk:
            return readLayer(chunk, reading);
        case celChunk:
            return readCel(chunk, reading);
        case tagsChunk:
            return readTags(chunk, reading);
        case paletteChunk:
            return readNewPalette(chunk, reading);
        case oldPalette8:
            return readOldPalette(chunk, reading, false);
        case oldPalette6:
        case oldPalette6b:
            return readOldPalette(chunk, reading, true);
        case tilesetChunk:
            return readTileset(chunk, reading);
        default:
            return AsepriteFailure::none;  // skipped whole
    }
}

// The frame's chunks, each within the frame, then what the frame holds after them.
AsepriteFailure readChunks(Region& frame, std::uint32_t count, Reading& reading) {
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t size = frame.u32();
        const std::uint16_t type = frame.u16();
        if (frame.broken() || size < chunkHeaderBytes || size - chunkHeaderBytes > frame.left()) {
            // A chunk longer than the frame that holds it, or shorter than its own header.
            return AsepriteFailure::damaged;
        }
        Region chunk = frame.part(size - chunkHeaderBytes);
        const AsepriteFailure result = readChunk(chunk, type, reading);
        if (result != AsepriteFailure::none) return result;
        chunk.skipRest();
        if (chunk.broken()) return AsepriteFailure::damaged;
    }
    frame.skipRest();
    return frame.broken() ? AsepriteFailure::damaged : AsepriteFailure::none;
}

AsepriteFailure readFrame(Reading& reading, std::uint64_t& fileLeft) {
    Region head(reading.reader, frameHeaderBytes);
    const std::uint32_t size = head.u32();
    const std::uint16_t magic = head.u16();
    const std::uint16_t oldCount = head.u16();
    head.skip(2 + 2);  // duration, reserved
    const std::uint32_t newCount = head.u32();
    if (head.broken() || magic != frameMagic) return AsepriteFailure::damaged;
    if (size < frameHeaderBytes || size > fileLeft) return AsepriteFailure::damaged;
    fileLeft -= size;
    const Header& header = reading.header;
    const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
    const std::uint64_t flattened = pixels * (reading.sheet->frames.size() + 1);
    if (flattened > largestFlattened || pixels * 4 > SIZE_MAX) return AsepriteFailure::tooLarge;
    Region frame(reading.reader, size - frameHeaderBytes);
    reading.frameCels.clear();
    const AsepriteFailure result = readChunks(frame, newCount != 0 ? newCount : oldCount, reading);
    if (result != AsepriteFailure::none) return result;
    // The frame's own cels count among the bytes read.
    const std::uint64_t allowed =
        std::max(flattenedFloor,
                 static_cast<std::uint64_t>(reading.reader.consumed()) * flattenedPerFileByte);
    if (flattened > allowed) return AsepriteFailure::tooLarge;
    std::vector<std::uint8_t>& flat =
        reading.sheet->frames.emplace_back(static_cast<std::size_t>(pixels * 4), 0);
    flattenFrame(reading, flat);
    return AsepriteFailure::none;
}

AsepriteFailure readFile(ByteReader& reader, AsepriteSheet& sheet) {
    sheet = AsepriteSheet{};
    Reading reading(reader);
    reading.sheet = &sheet;
    reading.palette.fill(unsetEntry);
    const AsepriteFailure header = readHeader(reader, reading.header);
    if (header != AsepriteFailure::none) return header;
    const Header& h = reading.header;
    sheet.width = h.width;
    sheet.height = h.height;
    sheet.mode = h.depth == 32 ? AsepriteColourMode::rgba : AsepriteColourMode::indexed;
    if (h.pixelWidth != 0 && h.pixelHeight != 0) {
        sheet.pixelWidth = h.pixelWidth;
        sheet.pixelHeight = h.pixelHeight;
    }
    std::uint64_t fileLeft = h.fileSize - headerBytes;
    for (reading.frame = 0; reading.frame < h.frames; ++reading.frame) {
        const AsepriteFailure frame = readFrame(reading, fileLeft);
        if (frame != AsepriteFailure::none) return frame;
    }
    // The file must hold what its header says; bytes after that are not read.
    Region rest(reader, fileLeft);
    rest.skipRest();
    return rest.broken() ? AsepriteFailure::damaged : AsepriteFailure::none;
}

}  // namespace

std::string_view asepriteBlendModeName(std::uint16_t mode) {
    return mode < std::size(blendModeNames) ? blendModeNames[mode] : "unknown";
}

AsepriteFailure readAseprite(platform::FileId file, AsepriteSheet& sheet) {
    ByteReader reader(file);
    return readFile(reader, sheet);
}

AsepriteFailure readAsepriteBytes(const std::uint8_t* bytes, std::size_t count,
                                  AsepriteSheet& sheet) {
    auto copy = std::make_unique<std::uint8_t[]>(count);
    std::copy(bytes, bytes + count, copy.get());
    ByteReader reader(std::move(copy), count);
    return readFile(reader, sheet);
}

}  // namespace mevrolxx
