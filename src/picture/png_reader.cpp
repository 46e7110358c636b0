// Reads an indexed PNG source picture: signature, chunk walk, IHDR/PLTE/IDAT/IEND and the five
// row filters, into the same PixelBuffer the BMP reader fills.
#include "picture/png_reader.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "picture/byte_reader.h"
#include "picture/frame_colour_notes.h"
#include "picture/held_rows.h"
#include "picture/png_chunks.h"
#include "picture/zlib_memory.h"

namespace mevrolxx {

namespace {

// Inflated image data comes out in blocks of inflateBlock; the first row's buffer starts at it.
constexpr std::uint32_t largestChunk = 0x7FFFFFFF;    // longer chunks do not exist in PNG
constexpr std::uint64_t largestPicture = 0x7FFFFFFF;  // pixels: positions stay signed 32-bit

// A block of `size` bytes, within the largest picture; throws std::bad_alloc when it cannot be had.
PixelBlock takeBlock(std::uint64_t size) {
    const auto bytes = static_cast<std::size_t>(size);
    std::uint8_t* block = platform::allocateBlock(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return PixelBlock(block, bytes);
}

// Fills all `count` bytes of `target`; false when the file ends first.
bool readExact(ByteReader& reader, std::uint8_t* target, std::size_t count) {
    return reader.read(target, count) == count;
}

// Undoes filter 1 to 4 of a row in place; `stride` is the distance in bytes to the byte the
// filters take as the left neighbour (a pixel's bytes, at least 1). `prior` is the row above,
// already unfiltered; the first row has none, and its prior bytes count as 0.
template <std::size_t stride>
void unfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prior,
                 std::size_t width) {
    auto up = [&](std::size_t i) -> int { return prior != nullptr ? prior[i] : 0; };
    auto add = [&](std::size_t i, int value) {
        row[i] = static_cast<std::uint8_t>(row[i] + value);
    };
    const std::size_t first = std::min(stride, width);
    switch (filter) {
        case 1:  // Sub
            for (std::size_t i = stride; i < width; ++i) add(i, row[i - stride]);
            break;
        case 2:  // Up
            if (prior != nullptr) {
                for (std::size_t i = 0; i < width; ++i) add(i, prior[i]);
            }
            break;
        case 3:  // Average
            for (std::size_t i = 0; i < first; ++i) add(i, up(i) / 2);
            for (std::size_t i = stride; i < width; ++i) add(i, (row[i - stride] + up(i)) / 2);
            break;
        case 4:  // Paeth
            for (std::size_t i = 0; i < first; ++i) add(i, up(i));
            for (std::size_t i = stride; i < width; ++i) {
                add(i, pngPaeth(row[i - stride], up(i), up(i - stride)));
            }
            break;
        default:  // None
            break;
    }
}

// What a row's bytes hold, from IHDR: indices of `bitDepth` bits (packed, leftmost pixel in the
// high bits), or `channels` bytes of RGB(A) per pixel.
struct RowLayout {
    std::uint8_t bitDepth = 8;
    int channels = 1;  // 1 indexed, 3 RGB, 4 RGBA
    // The bytes of a row after its filter byte.
    std::uint64_t rowBytes(std::uint32_t width) const {
        return (std::uint64_t{width} * bitDepth * static_cast<unsigned>(channels) + 7) / 8;
    }
    std::size_t stride() const { return channels > 1 ? static_cast<std::size_t>(channels) : 1; }
};

// Row `row` of packed indices of `depth` bits, one byte per pixel into `out`.
void unpackIndices(const std::uint8_t* row, std::uint8_t depth, std::size_t width,
                   std::uint8_t* out) {
    const unsigned perByte = 8u / depth;
    const auto mask = static_cast<unsigned>((1u << depth) - 1);
    for (std::size_t x = 0; x < width; ++x) {
        const unsigned shift = 8u - depth * (1u + static_cast<unsigned>(x % perByte));
        out[x] = static_cast<std::uint8_t>(unsigned{row[x / perByte]} >> shift & mask);
    }
}

// A decoded row as one byte per pixel: an index, or with colours a slot.
class RowPixels {
public:
    // `indexSlots` turns indices into slots (an indexed sheet read as colours), `colourSlots`
    // RGB(A) pixels; both nullptr for pens.
    RowPixels(std::uint32_t width, RowLayout layout, IndexSlots* indexSlots,
              ColourSlots* colourSlots)
        : width_(width), layout_(layout), indexSlots_(indexSlots), colourSlots_(colourSlots) {}

    // Indices become slots from now on (an indexed sheet read as colours, once its palette is in).
    void useIndexSlots(IndexSlots* slots) { indexSlots_ = slots; }

    // The unfiltered `row` as one byte per pixel: the row itself for 8-bit indices read as pens,
    // else made in a row of its own. Also says whether the row is held (`hold`), which a row of
    // RGB(A) pixels must know before its colours become slots. Fails on a 256th colour; a lack
    // of memory throws.
    ReadFailure make(const std::uint8_t* row, bool& hold, const std::uint8_t*& out) {
        if (layout_.channels == 1 && layout_.bitDepth == 8 && indexSlots_ == nullptr) {
            out = row;
            return ReadFailure::none;
        }
        if (!pixelRow_) pixelRow_ = takeBlock(width_);
        std::uint8_t* pixels = pixelRow_.get();
        out = pixels;
        if (colourSlots_ != nullptr) {
            hold = hold || ColourSlots::holdsFramePixel(row, width_, layout_.channels);
            if (!hold) {
                // Nothing of the row is held, and none of it is a frame: its colours count for
                // nothing.
                std::memset(pixels, 0, width_);
                return ReadFailure::none;
            }
            return colourSlots_->takeRow(row, width_, layout_.channels, pixels)
                       ? ReadFailure::none
                       : ReadFailure::tooManyColours;
        }
        if (layout_.bitDepth == 8) {
            std::memcpy(pixels, row, width_);
        } else {
            unpackIndices(row, layout_.bitDepth, width_, pixels);
        }
        if (indexSlots_ != nullptr) indexSlots_->remap(pixels, width_);
        return ReadFailure::none;
    }

private:
    const std::uint32_t width_;
    const RowLayout layout_;
    IndexSlots* indexSlots_;
    ColourSlots* colourSlots_;
    PixelBlock pixelRow_;  // the row as one byte per pixel, unless the row itself is that
};

// The rows a frame can reach, back to back in one block that at most doubles when a held row
// does not fit, and the notes of where the frame colour lies.
class HeldRowStore {
public:
    // With `holdEveryRow` every row is held, whatever its frame colour says.
    HeldRowStore(std::uint32_t width, std::uint32_t height, bool holdEveryRow)
        : width_(width), height_(height), reach_(frameReachRows(static_cast<std::int32_t>(width))) {
        if (holdEveryRow && height > 0) held_.hold(0, std::int64_t{height} - 1);
    }

    // Whether row `i`, the next in order, is held by the rows before it.
    bool held(std::int64_t i) const { return held_.held(i); }

    // Row `i` as one byte per pixel: noted, and stored when `hold` or when its frame colour holds
    // it and the rows a frame reaches below it. A lack of memory throws.
    void offer(std::int64_t i, const std::uint8_t* pixels, bool hold) {
        if (notes_.note(i, pixels, width_)) {
            held_.hold(i, i + reach_);
            hold = true;
        }
        if (hold) store(pixels);
    }

    // Hands the held rows to `pixels`; only once the rows are complete.
    void finish(PixelBuffer& pixels) {
        std::uint64_t offset = 0;
        const std::uint64_t width = width_;
        for (const auto& [first, last] : held_.ranges()) {
            const std::int64_t end = std::min<std::int64_t>(last, std::int64_t{height_} - 1);
            const auto bytes = static_cast<std::uint64_t>(end - first + 1) * width;
            pixels.runs.push_back({first * static_cast<std::int64_t>(width),
                                   static_cast<std::size_t>(bytes), storage_.get() + offset});
            offset += bytes;
        }
        pixels.rowStorage = std::move(storage_);
        notes_.finish(false, pixels);
    }

private:
    void store(const std::uint8_t* row) {
        const std::uint64_t needed = std::uint64_t{stored_} + width_;
        if (needed > storage_.size()) {
            const std::uint64_t grown =
                std::min<std::uint64_t>(std::uint64_t{height_} * width_,
                                        std::max<std::uint64_t>(needed, 2u * storage_.size()));
            PixelBlock larger = takeBlock(grown);
            if (stored_ > 0) std::memcpy(larger.get(), storage_.get(), stored_);
            storage_ = std::move(larger);
        }
        std::memcpy(storage_.get() + stored_, row, width_);
        stored_ = static_cast<std::size_t>(needed);
    }

    const std::uint32_t width_;
    const std::uint32_t height_;
    const std::int64_t reach_;
    HeldRows held_;
    FrameColourNotes notes_;
    PixelBlock storage_;
    std::size_t stored_ = 0;
};

// Turns IDAT data into rows: inflates it, splits it into a filter byte and the row's bytes,
// unfilters each row, makes it one byte per pixel (RowPixels) and holds the rows a frame can
// reach (HeldRowStore). Memory follows the data: the row buffers grow with the first row's bytes.
// Of a picture that cannot hold a frame only the filter bytes are looked at, and no row is kept,
// so that its memory does not grow with its width. After the last row the stream is inflated to
// its end, for the Adler-32 that zlib checks there.
class RowDecoder {
public:
    // `indexSlots` and `colourSlots` as for RowPixels.
    RowDecoder(std::uint32_t width, std::uint32_t height, RowLayout layout, IndexSlots* indexSlots,
               ColourSlots* colourSlots, const ReadRequest& request)
        : height_(height),
          layout_(layout),
          rowBytes_(layout.rowBytes(width)),
          imageBytes_(static_cast<std::uint64_t>(height) * (rowBytes_ + 1)),
          keepsRows_(request.keepsRows(static_cast<std::int32_t>(width),
                                       static_cast<std::int32_t>(height))),
          pixels_(width, layout, indexSlots, colourSlots),
          held_(width, height, request.holdEveryRow) {}
    RowDecoder(const RowDecoder&) = delete;
    RowDecoder& operator=(const RowDecoder&) = delete;
    ~RowDecoder() {
        if (started_) inflateEnd(&stream_);
    }

    // Sets up the zlib stream and the output block; false when zlib refuses for another reason
    // than memory. Throws std::bad_alloc when memory is short.
    bool start() {
        window_.reset(new std::uint8_t[inflateBlock]);
        useOperatorNew(stream_);
        const int status = inflateInit(&stream_);
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        started_ = status == Z_OK;
        return started_;
    }

    bool complete() const { return rowsDone_ == height_; }
    // Whether the zlib stream has ended, its Adler-32 checked.
    bool ended() const { return ended_; }
    std::uint64_t bytesInflated() const { return bytesInflated_; }
    std::uint64_t rowsDecoded() const { return rowsDone_; }

    // Indices become slots from now on (an indexed sheet read as colours, once its palette is in).
    void useIndexSlots(IndexSlots* slots) { pixels_.useIndexSlots(slots); }

    // Inflates the next piece of IDAT data. Bytes after the last row's are inflated into the
    // block and dropped, up to the stream's end; data after that end is not looked at.
    ReadFailure feed(const std::uint8_t* bytes, std::size_t count) {
        stream_.next_in = bytes;
        stream_.avail_in = static_cast<uInt>(count);
        while (stream_.avail_in > 0 && !ended_) {
            const bool rowsDone = complete();
            const auto room = static_cast<uInt>(
                rowsDone ? inflateBlock
                         : std::min<std::uint64_t>(inflateBlock, imageBytes_ - bytesInflated_));
            stream_.next_out = window_.get();
            stream_.avail_out = room;
            const int status = inflate(&stream_, Z_NO_FLUSH);
            if (!rowsDone) {
                const ReadFailure taken = take(window_.get(), room - stream_.avail_out);
                if (taken != ReadFailure::none) return taken;
            }
            if (status == Z_MEM_ERROR) throw std::bad_alloc();
            if (status == Z_STREAM_END) {
                if (!complete()) return ReadFailure::pngDamaged;  // ends before the last row
                ended_ = true;
                break;
            }
            // Z_DATA_ERROR also stands for an Adler-32 that does not match.
            if (status != Z_OK && status != Z_BUF_ERROR) return ReadFailure::pngDamaged;
            if (status == Z_BUF_ERROR) break;  // no progress possible
        }
        return ReadFailure::none;
    }

    // Hands the held rows to `pixels`; only once the rows are complete.
    void finish(PixelBuffer& pixels) { held_.finish(pixels); }

private:
    // Splits inflated bytes into filter bytes and row bytes, ending each row as it completes.
    ReadFailure take(const std::uint8_t* bytes, std::size_t count) {
        bytesInflated_ += count;
        if (!keepsRows_) return passRows(bytes, count);
        while (count > 0) {
            if (!filterRead_) {
                filter_ = *bytes++;
                --count;
                if (filter_ > 4) return ReadFailure::pngDamaged;
                filterRead_ = true;
                continue;
            }
            const auto piece =
                static_cast<std::size_t>(std::min<std::uint64_t>(count, rowBytes_ - filled_));
            if (!makeRoom(filled_ + piece)) return ReadFailure::tooLarge;
            std::memcpy(current_.get() + filled_, bytes, piece);
            filled_ += piece;
            bytes += piece;
            count -= piece;
            if (filled_ == rowBytes_) {
                const ReadFailure ended = endRow();
                if (ended != ReadFailure::none) return ended;
            }
        }
        return ReadFailure::none;
    }

    // Checks the filter bytes among inflated bytes and counts the rows, keeping nothing.
    ReadFailure passRows(const std::uint8_t* bytes, std::size_t count) {
        while (count > 0) {
            if (!filterRead_) {
                if (*bytes > 4) return ReadFailure::pngDamaged;
                ++bytes;
                --count;
                filterRead_ = true;
                continue;
            }
            const std::uint64_t piece = std::min<std::uint64_t>(count, rowBytes_ - passed_);
            passed_ += piece;
            bytes += piece;
            count -= static_cast<std::size_t>(piece);
            if (passed_ == rowBytes_) {
                ++rowsDone_;
                filterRead_ = false;
                passed_ = 0;
            }
        }
        return ReadFailure::none;
    }

    // Room for `count` bytes of the row being filled. The first row's buffer grows with its
    // bytes; later rows follow a whole row already decoded and take a whole row at once.
    // False when the row is more than the reader takes; a lack of memory throws.
    bool makeRoom(std::size_t count) {
        if (count <= current_.size()) return true;
        const std::uint64_t grown =
            rowsDone_ > 0
                ? rowBytes_
                : std::min<std::uint64_t>(
                      rowBytes_,
                      std::max<std::uint64_t>({count, inflateBlock, 2u * current_.size()}));
        if (grown > std::numeric_limits<std::size_t>::max() / 2) return false;
        PixelBlock larger = takeBlock(grown);
        if (filled_ > 0) std::memcpy(larger.get(), current_.get(), filled_);
        current_ = std::move(larger);
        return true;
    }

    void unfilter(std::uint8_t* row) {
        const std::uint8_t* prior = rowsDone_ > 0 ? previous_.get() : nullptr;
        const auto length = static_cast<std::size_t>(rowBytes_);
        switch (layout_.stride()) {
            case 3:
                unfilterRow<3>(filter_, row, prior, length);
                break;
            case 4:
                unfilterRow<4>(filter_, row, prior, length);
                break;
            default:
                unfilterRow<1>(filter_, row, prior, length);
                break;
        }
    }

    // Unfilters the complete row, offers it to the held rows and makes it the prior row of the
    // next one. Fails when memory is short or, read as colours, on a 256th colour.
    ReadFailure endRow() {
        std::uint8_t* row = current_.get();
        unfilter(row);
        const auto i = static_cast<std::int64_t>(rowsDone_);
        bool hold = held_.held(i);
        const std::uint8_t* pixels = nullptr;
        const ReadFailure made = pixels_.make(row, hold, pixels);
        if (made != ReadFailure::none) return made;
        held_.offer(i, pixels, hold);
        ++rowsDone_;
        std::swap(current_, previous_);
        filterRead_ = false;
        filled_ = 0;
        return ReadFailure::none;
    }

    const std::uint32_t height_;
    const RowLayout layout_;
    const std::uint64_t rowBytes_;
    const std::uint64_t imageBytes_;  // the whole inflated image: a filter byte and a row, per row
    const bool keepsRows_;            // false for a picture that cannot hold a frame
    z_stream stream_{};
    bool started_ = false;
    bool ended_ = false;  // the stream's end is inflated, its Adler-32 checked
    std::unique_ptr<std::uint8_t[]> window_;
    std::uint64_t bytesInflated_ = 0;
    std::uint64_t rowsDone_ = 0;
    bool filterRead_ = false;
    std::uint8_t filter_ = 0;
    std::size_t filled_ = 0;    // bytes of the current row inflated so far
    std::uint64_t passed_ = 0;  // the same, for rows not kept
    PixelBlock current_;
    PixelBlock previous_;
    RowPixels pixels_;
    HeldRowStore held_;
};

// Indexed of bit depth 1, 2, 4 or 8, or RGB or RGBA of bit depth 8.
bool isReadKind(const PngHeader& header) {
    if (header.colourType == 3) {
        return header.bitDepth == 1 || header.bitDepth == 2 || header.bitDepth == 4 ||
               header.bitDepth == 8;
    }
    return (header.colourType == 2 || header.colourType == 6) && header.bitDepth == 8;
}

RowLayout layoutOf(const PngHeader& header) {
    const int channels = header.colourType == 2 ? 3 : header.colourType == 6 ? 4 : 1;
    return {header.bitDepth, channels};
}

// The signature and IHDR with its checks, in the order their messages rank.
ReadFailure readHeader(ByteReader& reader, PngHeader& header) {
    std::uint8_t signature[8];
    if (!readExact(reader, signature, 8) || std::memcmp(signature, pngFileSignature, 8) != 0) {
        return ReadFailure::pngSignature;
    }
    // Length, type, 13 data bytes, CRC.
    std::uint8_t chunk[25];
    if (!readExact(reader, chunk, sizeof chunk)) return ReadFailure::pngDamaged;
    if (readBigEndian(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0)
        return ReadFailure::pngDamaged;
    if (pngCrc(0, chunk + 4, 17) != readBigEndian(chunk + 21)) return ReadFailure::pngDamaged;
    header.width = readBigEndian(chunk + 8);
    header.height = readBigEndian(chunk + 12);
    header.bitDepth = chunk[16];
    header.colourType = chunk[17];
    header.compressionMethod = chunk[18];
    header.filterMethod = chunk[19];
    header.interlaceMethod = chunk[20];
    if (header.width == 0 || header.height == 0) return ReadFailure::pngDamaged;
    if (header.compressionMethod != 0 || header.filterMethod != 0) return ReadFailure::pngDamaged;
    if (!isReadKind(header)) return ReadFailure::pngNotIndexed;
    if (header.interlaceMethod != 0) return ReadFailure::pngInterlaced;
    if (std::uint64_t{header.width} * header.height > largestPicture) return ReadFailure::tooLarge;
    return ReadFailure::none;
}

struct ChunkHead {
    std::uint32_t length = 0;
    std::uint8_t type[4] = {0, 0, 0, 0};
};

bool isType(const ChunkHead& head, const char* name) {
    return std::memcmp(head.type, name, 4) == 0;
}

// Critical chunks have an upper-case first letter; only their CRCs are checked.
bool isCritical(const ChunkHead& head) {
    return (head.type[0] & 0x20) == 0;
}

// A chunk type is four ASCII letters.
bool isLetters(const ChunkHead& head) {
    return std::all_of(std::begin(head.type), std::end(head.type), [](std::uint8_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// The chunks after IHDR that the reader knows; every other critical chunk is damage, as the
// picture cannot be read right without knowing what it means.
bool isKnownCritical(const ChunkHead& head) {
    return isType(head, "PLTE") || isType(head, "IDAT") || isType(head, "IEND");
}

// The chunk rules checked before a chunk's data: a type of four letters, no unknown critical
// chunk nor a second IHDR, PLTE before the image data and of 1 to 256 whole entries, IEND
// without data. True when `head` breaks none of them.
bool isWellPlaced(const ChunkHead& head, bool imageStarted) {
    if (!isLetters(head)) return false;
    if (isCritical(head) && !isKnownCritical(head)) return false;
    if (isType(head, "PLTE")) {
        return !imageStarted && head.length > 0 && head.length % 3 == 0 &&
               head.length <= 3 * std::tuple_size_v<PicturePalette>;
    }
    return !isType(head, "IEND") || head.length == 0;
}

// Passes the chunk's data, a block at a time, to `use`, then reads the CRC and, when `checked`,
// compares it. Damaged when the file ends first or the CRC is wrong; else what `use` returned.
template <class Use>
ReadFailure passChunk(ByteReader& reader, const ChunkHead& head, bool checked, Use&& use) {
    std::uint32_t crc = pngCrc(0, head.type, 4);
    for (std::uint32_t left = head.length; left > 0;) {
        const std::uint8_t* bytes = nullptr;
        const std::size_t got = reader.next(left, bytes);
        if (got == 0) return ReadFailure::pngDamaged;
        if (checked) crc = pngCrc(crc, bytes, got);
        const ReadFailure used = use(bytes, got);
        if (used != ReadFailure::none) return used;
        left -= static_cast<std::uint32_t>(got);
    }
    std::uint8_t stored[4];
    if (!readExact(reader, stored, 4)) return ReadFailure::pngDamaged;
    if (checked && readBigEndian(stored) != crc) return ReadFailure::pngDamaged;
    return ReadFailure::none;
}

// PLTE: its first 256 entries as far as the chunk holds them.
ReadFailure readPalette(ByteReader& reader, const ChunkHead& head, PicturePalette& palette) {
    std::uint8_t first[3 * std::tuple_size_v<PicturePalette>] = {};
    std::size_t collected = 0;
    const ReadFailure result =
        passChunk(reader, head, true, [&](const std::uint8_t* bytes, std::size_t count) {
            const std::size_t take = std::min(count, sizeof first - collected);
            std::memcpy(first + collected, bytes, take);
            collected += take;
            return ReadFailure::none;
        });
    if (result != ReadFailure::none) return result;
    const std::uint32_t entries = head.length / 3;
    for (std::size_t k = 0; k < palette.size(); ++k) {
        palette[k] = k < entries
                         ? PaletteEntry{{first[3 * k], first[3 * k + 1], first[3 * k + 2]}, true}
                         : PaletteEntry{};
    }
    return ReadFailure::none;
}

// The chunks after IHDR, front to back up to IEND; what follows IEND is never read. `beforeImage`
// runs once, at the first IDAT chunk, when the palette has been read.
template <class BeforeImage>
ReadFailure readChunks(ByteReader& reader, RowDecoder& rows, PicturePalette& palette,
                       BeforeImage&& beforeImage) {
    bool paletteRead = false;
    bool imageStarted = false;
    auto ignore = [](const std::uint8_t*, std::size_t) { return ReadFailure::none; };
    for (;;) {
        std::uint8_t bytes[8];
        if (!readExact(reader, bytes, 8)) return ReadFailure::pngDamaged;  // no IEND
        ChunkHead head;
        head.length = readBigEndian(bytes);
        std::memcpy(head.type, bytes + 4, 4);
        if (head.length > largestChunk) return ReadFailure::pngDamaged;
        if (!isWellPlaced(head, imageStarted)) return ReadFailure::pngDamaged;
        ReadFailure result = ReadFailure::none;
        if (isType(head, "IDAT")) {
            if (!imageStarted) beforeImage();
            imageStarted = true;
            result =
                passChunk(reader, head, true, [&](const std::uint8_t* data, std::size_t count) {
                    return rows.feed(data, count);
                });
        } else if (isType(head, "PLTE") && !paletteRead) {
            result = readPalette(reader, head, palette);
            paletteRead = true;
        } else {
            result = passChunk(reader, head, isCritical(head), ignore);
        }
        if (result != ReadFailure::none) return result;
        if (isType(head, "IEND")) {
            return rows.complete() && rows.ended() ? ReadFailure::none : ReadFailure::pngDamaged;
        }
    }
}

}  // namespace

struct RgbaRows::State {
    State(std::uint32_t w, std::uint32_t h, PictureColours& colours, const ReadRequest& request)
        : width(w),
          height(h),
          keepsRows(request.keepsRows(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h))),
          slots(colours),
          pixels(w, RowLayout{8, 4}, nullptr, &slots),
          held(w, h, request.holdEveryRow) {}
    std::uint32_t width;
    std::uint32_t height;
    bool keepsRows;  // false for a picture that cannot hold a frame: its rows are only counted
    ColourSlots slots;
    RowPixels pixels;
    HeldRowStore held;
    std::int64_t rows = 0;
};

RgbaRows::RgbaRows(std::uint32_t width, std::uint32_t height, PictureColours& colours,
                   const ReadRequest& request)
    : state_(std::make_unique<State>(width, height, colours, request)) {}

RgbaRows::~RgbaRows() = default;

ReadFailure RgbaRows::add(const std::uint8_t* row) {
    State& s = *state_;
    if (!s.keepsRows) {
        ++s.rows;
        return ReadFailure::none;
    }
    bool hold = s.held.held(s.rows);
    const std::uint8_t* pixels = nullptr;
    const ReadFailure made = s.pixels.make(row, hold, pixels);
    if (made != ReadFailure::none) return made;
    s.held.offer(s.rows, pixels, hold);
    ++s.rows;
    return ReadFailure::none;
}

void RgbaRows::finish(PixelBuffer& pixels) {
    pixels.width = static_cast<std::int32_t>(state_->width);
    pixels.height = static_cast<std::int32_t>(state_->height);
    state_->held.finish(pixels);
}

ReadFailure loadPng(platform::FileId file, PngImage& image, PixelBuffer& pixels,
                    PicturePalette& palette, PixelMeaning meaning, PictureColours* colours,
                    const ReadRequest& request) {
    ByteReader reader(file);
    const ReadFailure header = readHeader(reader, image.header);
    if (header != ReadFailure::none) return header;
    pixels.width = static_cast<std::int32_t>(image.header.width);
    pixels.height = static_cast<std::int32_t>(image.header.height);
    if (!sizeAccepted(request.sizeChecks, pixels.width, pixels.height))
        return ReadFailure::sizeRefused;
    const RowLayout layout = layoutOf(image.header);
    // RGB(A) pixels are colours whatever was asked; without a place for them they go nowhere.
    PictureColours unasked;
    std::optional<ColourSlots> colourSlots;
    if (layout.channels > 1) colourSlots.emplace(colours != nullptr ? *colours : unasked);
    std::optional<IndexSlots> indexSlots;
    RowDecoder rows(image.header.width, image.header.height, layout, nullptr,
                    colourSlots ? &*colourSlots : nullptr, request);
    if (!rows.start()) return ReadFailure::tooLarge;
    const ReadFailure result = readChunks(reader, rows, palette, [&] {
        if (layout.channels == 1 && meaning == PixelMeaning::colours && colours != nullptr) {
            indexSlots.emplace(palette, *colours);
            rows.useIndexSlots(&*indexSlots);
        }
    });
    image.bytesInflated = rows.bytesInflated();
    image.rowsDecoded = rows.rowsDecoded();
    if (result != ReadFailure::none) return result;
    if (indexSlots) indexSlots->finish();
    rows.finish(pixels);
    return ReadFailure::none;
}

ReadFailure readPng(platform::FileId file, PixelMeaning meaning, Picture& picture,
                    const ReadRequest& request) {
    PngImage image;
    // The picture stage keeps no row of a picture that cannot hold a frame.
    ReadRequest asked = request;
    asked.frameless = FramelessRows::dropped;
    return loadPng(file, image, picture.pixels, picture.palette, meaning, &picture.colours, asked);
}

}  // namespace mevrolxx
