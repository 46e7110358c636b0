// Reads the source BMP: its headers, then every pixel row into the PixelBuffer, then the checks.
#include "picture/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "picture/byte_reader.h"
#include "picture/frame_colour_notes.h"
#include "picture/held_rows.h"

namespace mevrolxx {

namespace {

constexpr std::int64_t headerBytes = 54;          // file header and 40-byte info header
constexpr std::int64_t classicPixelStart = 1078;  // 54 + a full palette of 256 × 4 bytes

// Memory for `count` bytes; nullptr for a count beyond what the reader takes, a judgement of the
// size alone. Throws std::bad_alloc when the memory cannot be had.
std::uint8_t* allocateBytes(std::uint64_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / 2) return nullptr;
    return new std::uint8_t[static_cast<std::size_t>(count)];
}

std::int16_t readS16(ByteReader& reader) {
    return static_cast<std::int16_t>(reader.readU16());
}
std::int32_t readS32(ByteReader& reader) {
    return static_cast<std::int32_t>(reader.readU32());
}

void readHeaderFields(ByteReader& reader, BmpHeader& header) {
    header.bfSize = readS32(reader);
    header.bfReserved = readS32(reader);
    header.bfOffBits = readS32(reader);
    header.biSize = readS32(reader);
    header.biWidth = readS32(reader);
    header.biHeight = readS32(reader);
    header.biPlanes = readS16(reader);
    header.biBitCount = readS16(reader);
    header.biCompression = readS32(reader);
    header.biSizeImage = readS32(reader);
    header.biXPelsPerMeter = readS32(reader);
    header.biYPelsPerMeter = readS32(reader);
    header.biClrUsed = readS32(reader);
    header.biClrImportant = readS32(reader);
}

// Takes in the palette entries as the reader passes over them, never reading past the first pixel
// row. The palette follows the info header when its size is one BMP knows, else the 40-byte one;
// only the entries biClrUsed admits count, and only those whose four bytes the file holds. Leaves
// the reader at most at `pixelStart`.
void readPaletteStart(ByteReader& reader, const BmpHeader& header, std::int64_t pixelStart,
                      PicturePalette& palette) {
    const std::int64_t paletteStart = header.biSize >= 40 && header.biSize <= 124
                                          ? 14 + std::int64_t{header.biSize}
                                          : headerBytes;
    const std::int64_t entriesUsed =
        header.biClrUsed >= 1 && header.biClrUsed <= 256 ? header.biClrUsed : 256;
    const std::int64_t wanted = 4 * std::min<std::int64_t>(entriesUsed, std::ssize(palette));
    const std::int64_t available = std::min(wanted, pixelStart - paletteStart);
    if (available <= 0) return;
    reader.skip(static_cast<std::uint64_t>(paletteStart - headerBytes));
    std::uint8_t bytes[4 * std::tuple_size_v<PicturePalette>] = {};
    const std::size_t got = reader.read(bytes, static_cast<std::size_t>(available));
    for (std::size_t i = 0; 4 * i + 4 <= got; ++i) {
        // Stored as blue, green, red and a reserved byte.
        palette[i] = {{bytes[4 * i + 2], bytes[4 * i + 1], bytes[4 * i]}, true};
    }
}

// Rows in the picture: a negative height marks a top-down file; the most negative value has no
// positive counterpart and counts as no rows.
std::int32_t rowCount(std::int32_t biHeight) {
    if (biHeight == std::numeric_limits<std::int32_t>::min()) return 0;
    return biHeight < 0 ? -biHeight : biHeight;
}

// Storage for many rows: untouched until rows are copied in, so rows never held cost nothing.
// Empty for a count beyond what the reader takes; throws std::bad_alloc when the memory cannot be
// had.
PixelBlock allocateRowStorage(std::uint64_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / 2) return PixelBlock();
    const auto size = static_cast<std::size_t>(count);
    std::uint8_t* bytes = platform::allocateBlock(size);
    if (bytes == nullptr) throw std::bad_alloc();
    return PixelBlock(bytes, size);
}

// Reads into `target`; whatever the input no longer holds stays 0. With `slots` the indices
// become slots at once, so that the frames are found among them.
void readOrZero(ByteReader& reader, std::uint8_t* target, std::size_t count, IndexSlots* slots) {
    const std::size_t got = reader.read(target, count);
    if (got < count) std::memset(target + got, 0, count - got);
    if (slots != nullptr) slots->remap(target, count);
}

// A top-down file: its rows are the picture's rows in order. A row is held when a row at most
// `reach` rows above it holds the frame colour, and that is known by the time it is read; with
// `holdEveryRow`, every row.
bool placeTopDown(ByteReader& reader, std::uint64_t supplied, PixelBuffer& pixels,
                  IndexSlots* slots, bool holdEveryRow) {
    const auto width = static_cast<std::uint64_t>(pixels.width);
    const std::int64_t reach = frameReachRows(pixels.width);
    PixelBlock block = allocateRowStorage(supplied);
    std::unique_ptr<std::uint8_t[]> scratch(allocateBytes(std::min(width, supplied)));
    if (!block || !scratch) return false;
    std::uint8_t* storage = block.get();
    pixels.rowStorage = std::move(block);
    HeldRows held;
    FrameColourNotes notes;
    const auto rows = static_cast<std::int64_t>((supplied + width - 1) / width);
    if (holdEveryRow) held.hold(0, rows - 1);
    for (std::int64_t i = 0; i < rows; ++i) {
        const std::uint64_t offset = static_cast<std::uint64_t>(i) * width;
        const auto count = static_cast<std::size_t>(std::min(width, supplied - offset));
        std::uint8_t* place = storage + offset;
        const bool needed = held.held(i);
        std::uint8_t* target = needed ? place : scratch.get();
        readOrZero(reader, target, count, slots);
        if (notes.note(i, target, count)) {
            if (!needed) std::memcpy(place, target, count);
            held.hold(i, i + reach);
        }
    }
    for (const auto& [first, last] : held.ranges()) {
        const std::uint64_t begin = static_cast<std::uint64_t>(first) * width;
        const std::uint64_t end = std::min(supplied, static_cast<std::uint64_t>(last + 1) * width);
        pixels.runs.push_back({static_cast<std::int64_t>(begin),
                               static_cast<std::size_t>(end - begin), storage + begin});
    }
    notes.finish(false, pixels);
    return true;
}

// The rows of a bottom-up file as they come: the last ones read wait in a ring, which holds a
// block of rows and the `reach` rows before them, until the rows above them say whether they are
// held; held rows are copied into the row storage, whose other pages are never touched. File row
// i is picture row pictureRows - 1 - i, at storage offset (fullRows - 1 - i) × width.
class BottomUpRows {
public:
    BottomUpRows(std::uint64_t width, std::uint64_t fullRows, std::uint64_t ringRows,
                 std::int64_t reach, std::uint8_t* storage, std::uint8_t* ring, bool holdEveryRow)
        : holdEveryRow_(holdEveryRow),
          width_(width),
          fullRows_(fullRows),
          ringRows_(ringRows),
          reach_(reach),
          storage_(storage),
          ring_(ring) {}

    // Reads the full rows a block of `blockRows` at a time straight into the ring; a frame colour
    // in the block holds some of the rows before it.
    void readFullRows(ByteReader& reader, std::uint64_t blockRows, IndexSlots* slots) {
        for (std::uint64_t first = 0; first < fullRows_;) {
            // As many rows as fit before the ring wraps, at most one block.
            const std::uint64_t count =
                std::min({blockRows, fullRows_ - first, ringRows_ - first % ringRows_});
            const auto i = static_cast<std::int64_t>(first);
            readOrZero(reader, ringRow(i), static_cast<std::size_t>(count * width_), slots);
            for (std::int64_t k = i; k < i + static_cast<std::int64_t>(count); ++k) {
                const bool frame = notes_.note(k, ringRow(k), static_cast<std::size_t>(width_));
                if (frame || holdEveryRow_) holdBelow(k, k);
            }
            first += count;
        }
    }

    // Reads the `partial` pixels of the top row, which the file ends inside, into `row`.
    void readPartialRow(ByteReader& reader, std::uint8_t* row, std::uint64_t partial,
                        IndexSlots* slots) {
        readOrZero(reader, row, static_cast<std::size_t>(partial), slots);
        const auto i = static_cast<std::int64_t>(fullRows_);
        if (notes_.note(i, row, static_cast<std::size_t>(partial))) holdBelow(i, i - 1);
    }

    // The held rows as runs of `pixels`, top to bottom, and the frame colour's notes.
    void handOver(PixelBuffer& pixels, std::uint64_t pictureRows) {
        const auto& ranges = held_.ranges();
        for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
            const std::uint64_t topRow =
                pictureRows - 1 - static_cast<std::uint64_t>(range->second);
            const auto rows = static_cast<std::uint64_t>(range->second - range->first + 1);
            pixels.runs.push_back({static_cast<std::int64_t>(topRow * width_),
                                   static_cast<std::size_t>(rows * width_),
                                   storageRow(range->second)});
        }
        notes_.finish(true, pixels);
    }

private:
    std::uint8_t* storageRow(std::int64_t i) const {
        return storage_ + (fullRows_ - 1 - static_cast<std::uint64_t>(i)) * width_;
    }
    std::uint8_t* ringRow(std::int64_t i) const {
        return ring_ + static_cast<std::uint64_t>(i) % ringRows_ * width_;
    }

    // A row with the frame colour holds itself and the `reach` rows read before it, as far as
    // they are still in the ring (up to `lastInRing`).
    void holdBelow(std::int64_t i, std::int64_t lastInRing) {
        const std::int64_t first = std::max<std::int64_t>(0, i - reach_);
        const std::int64_t last = std::min(i, lastInRing);
        if (last < first) return;
        for (std::int64_t k = held_.hold(first, last); k <= last; ++k) {
            std::memcpy(storageRow(k), ringRow(k), static_cast<std::size_t>(width_));
        }
    }

    bool holdEveryRow_;
    std::uint64_t width_;
    std::uint64_t fullRows_;
    std::uint64_t ringRows_;
    std::int64_t reach_;
    std::uint8_t* storage_;
    std::uint8_t* ring_;
    HeldRows held_;
    FrameColourNotes notes_;
};

// A bottom-up file: its first row is the picture's bottom row; whether a row is held depends on
// the rows above it, which come later (BottomUpRows).
bool placeBottomUp(ByteReader& reader, std::uint64_t supplied, PixelBuffer& pixels,
                   IndexSlots* slots, bool holdEveryRow) {
    const auto width = static_cast<std::uint64_t>(pixels.width);
    const std::int64_t reach = frameReachRows(pixels.width);
    const std::uint64_t fullRows = supplied / width;
    const std::uint64_t partial = supplied % width;
    // Enough rows per read that the reader hands the request straight to the file.
    const std::uint64_t blockRows = std::max<std::uint64_t>(1, (readBlock + width - 1) / width);
    const std::uint64_t ringRows =
        std::min(static_cast<std::uint64_t>(reach) + blockRows, fullRows);
    PixelBlock block = allocateRowStorage(fullRows * width);
    std::unique_ptr<std::uint8_t[]> ring(allocateBytes(ringRows * width));
    std::unique_ptr<std::uint8_t[]> partialRow(allocateBytes(partial));
    if (!block || !ring || !partialRow) return false;
    BottomUpRows rows(width, fullRows, ringRows, reach, block.get(), ring.get(), holdEveryRow);
    pixels.rowStorage = std::move(block);
    rows.readFullRows(reader, blockRows, slots);
    if (partial > 0) {
        rows.readPartialRow(reader, partialRow.get(), partial, slots);
        const std::uint64_t row = static_cast<std::uint64_t>(pixels.height) - fullRows - 1;
        pixels.runs.push_back({static_cast<std::int64_t>(row * width),
                               static_cast<std::size_t>(partial), partialRow.get()});
        pixels.partialRow = std::move(partialRow);
    }
    rows.handOver(pixels, static_cast<std::uint64_t>(pixels.height));
    return true;
}

// Places the first `supplied` pixel bytes of the rows.
bool placeRows(ByteReader& reader, bool topDown, std::uint64_t supplied, PixelBuffer& pixels,
               IndexSlots* slots, bool holdEveryRow) {
    if (supplied == 0) return true;
    return topDown ? placeTopDown(reader, supplied, pixels, slots, holdEveryRow)
                   : placeBottomUp(reader, supplied, pixels, slots, holdEveryRow);
}

// For an input of unknown size: everything up to `limit` bytes, in memory.
std::unique_ptr<std::uint8_t[]> readUpTo(ByteReader& reader, std::uint64_t limit,
                                         std::size_t& count, bool& fits) {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
    count = 0;
    fits = true;
    for (;;) {
        if (count == capacity) {
            if (count >= limit) break;
            const std::uint64_t grown =
                std::min<std::uint64_t>(limit, std::max<std::uint64_t>(readBlock, capacity * 2u));
            std::unique_ptr<std::uint8_t[]> larger(allocateBytes(grown));
            if (!larger) {
                fits = false;
                return nullptr;
            }
            if (count > 0) std::memcpy(larger.get(), bytes.get(), count);
            bytes = std::move(larger);
            capacity = static_cast<std::size_t>(grown);
        }
        const std::size_t got = reader.read(bytes.get() + count, capacity - count);
        if (got == 0) break;
        count += got;
    }
    return bytes;
}

}  // namespace

ReadFailure loadBitmap(platform::FileId file, BmpHeader& header, PixelBuffer& pixels,
                       PicturePalette& palette, PictureColours* colours,
                       const ReadRequest& request) {
    ByteReader reader(file);
    header.bfType = readS16(reader);
    if (header.bfType != bmpMagic) return ReadFailure::bmpHeader;
    readHeaderFields(reader, header);

    // Pixel rows start where the file header says; a damaged offset inside the headers falls
    // back to the classic layout with a full palette.
    const std::int64_t pixelStart =
        header.bfOffBits >= headerBytes ? header.bfOffBits : classicPixelStart;
    readPaletteStart(reader, header, pixelStart, palette);
    reader.skip(static_cast<std::uint64_t>(pixelStart - reader.consumed()));

    std::optional<IndexSlots> slots;
    if (colours != nullptr) slots.emplace(palette, *colours);
    IndexSlots* remap = slots ? &*slots : nullptr;
    pixels.width = header.biWidth;
    pixels.height = rowCount(header.biHeight);
    if (pixels.width <= 0 || pixels.height <= 0) return ReadFailure::none;
    // A file that fails the format checks ends with their message, as the rows decide nothing.
    if (bmpFormatError(header) == ReadFailure::none &&
        !sizeAccepted(request.sizeChecks, pixels.width, pixels.height)) {
        return ReadFailure::sizeRefused;
    }

    // Memory follows what the file holds, never what the header claims.
    const std::uint64_t total =
        static_cast<std::uint64_t>(pixels.width) * static_cast<std::uint64_t>(pixels.height);
    const bool topDown = header.biHeight < 0;
    const bool keepsRows = request.keepsRows(pixels.width, pixels.height);
    const bool holdEveryRow = request.holdEveryRow;
    const std::int64_t size = platform::fileSize(file);
    if (size >= 0) {
        const std::int64_t left = std::max<std::int64_t>(0, size - reader.consumed());
        const std::uint64_t supplied = std::min(total, static_cast<std::uint64_t>(left));
        pixels.missing = total - supplied;
        if (keepsRows && !placeRows(reader, topDown, supplied, pixels, remap, holdEveryRow)) {
            return ReadFailure::tooLarge;
        }
        if (remap != nullptr) remap->finish();
        return ReadFailure::none;
    }
    if (!keepsRows) {
        // How many of the pixels' bytes an input of unknown size holds, its rows not kept.
        const std::int64_t before = reader.consumed();
        reader.skip(total);
        pixels.missing = total - static_cast<std::uint64_t>(reader.consumed() - before);
        if (remap != nullptr) remap->finish();
        return ReadFailure::none;
    }
    std::size_t count = 0;
    bool fits = true;
    std::unique_ptr<std::uint8_t[]> bytes = readUpTo(reader, total, count, fits);
    if (!fits) return ReadFailure::tooLarge;
    pixels.missing = total - count;
    ByteReader inMemory(std::move(bytes), count);
    if (!placeRows(inMemory, topDown, count, pixels, remap, holdEveryRow))
        return ReadFailure::tooLarge;
    if (remap != nullptr) remap->finish();
    return ReadFailure::none;
}

ReadFailure bmpFormatError(const BmpHeader& header) {
    if (header.biCompression != 0) return ReadFailure::bmpCompressed;
    if (header.biWidth % 4 != 0) return ReadFailure::bmpWidth;
    if (header.biBitCount != 8) return ReadFailure::bmpBitCount;
    return ReadFailure::none;
}

ReadFailure readBmp(platform::FileId file, PixelMeaning meaning, Picture& picture,
                    const ReadRequest& request) {
    BmpHeader header;
    PictureColours* colours = meaning == PixelMeaning::colours ? &picture.colours : nullptr;
    // The picture stage keeps no row of a picture that cannot hold a frame.
    ReadRequest asked = request;
    asked.frameless = FramelessRows::dropped;
    const ReadFailure load =
        loadBitmap(file, header, picture.pixels, picture.palette, colours, asked);
    return load != ReadFailure::none ? load : bmpFormatError(header);
}

}  // namespace mevrolxx
