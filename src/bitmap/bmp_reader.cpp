// Reads the source BMP: its headers, then every pixel row into the PixelBuffer, then the checks.
#include "bitmap/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "app/run_state.h"

namespace mevrolxx {

namespace {

constexpr std::int64_t headerBytes = 54;       // file header and 40-byte info header
constexpr std::int64_t classicPixelStart = 1078;  // 54 + a full palette of 256 × 4 bytes
constexpr std::size_t readBlock = 256 * 1024;

std::uint8_t* allocateBytes(std::uint64_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / 2) return nullptr;
    return new (std::nothrow) std::uint8_t[static_cast<std::size_t>(count)];
}

// Buffered front-to-back reading of the source file, or of bytes already in memory.
class ByteReader {
public:
    explicit ByteReader(platform::FileId file)
        : file_(file), buffer_(new (std::nothrow) std::uint8_t[readBlock]),
          capacity_(buffer_ ? readBlock : 0) {}

    // Takes over `count` bytes already read; there is nothing to read after them.
    ByteReader(std::unique_ptr<std::uint8_t[]> bytes, std::size_t count)
        : file_(platform::noFile), buffer_(std::move(bytes)), capacity_(count), end_(count) {}

    std::int64_t consumed() const { return consumed_; }

    // Copies up to `count` bytes into `target`; fewer only at the end of the input.
    std::size_t read(std::uint8_t* target, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            if (position_ == end_) {
                // Large requests skip the buffer and land in place.
                if (count - done >= capacity_ && file_ != platform::noFile) {
                    const std::size_t got = platform::readBytes(file_, target + done, count - done);
                    if (got == 0) break;
                    done += got;
                    consumed_ += static_cast<std::int64_t>(got);
                    continue;
                }
                if (!refill()) break;
            }
            const std::size_t take = std::min(count - done, end_ - position_);
            std::memcpy(target + done, buffer_.get() + position_, take);
            position_ += take;
            done += take;
            consumed_ += static_cast<std::int64_t>(take);
        }
        return done;
    }

    void skip(std::uint64_t count) {
        while (count > 0) {
            if (position_ == end_ && !refill()) return;
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(count, end_ - position_));
            position_ += take;
            count -= take;
            consumed_ += static_cast<std::int64_t>(take);
        }
    }

    std::uint16_t readU16() {
        std::uint8_t bytes[2] = {0, 0};
        read(bytes, 2);
        return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    }

    std::uint32_t readU32() {
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        read(bytes, 4);
        return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
               static_cast<std::uint32_t>(bytes[2]) << 16 |
               static_cast<std::uint32_t>(bytes[3]) << 24;
    }

private:
    bool refill() {
        if (file_ == platform::noFile || capacity_ == 0) return false;
        position_ = 0;
        end_ = platform::readBytes(file_, buffer_.get(), capacity_);
        return end_ > 0;
    }

    platform::FileId file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    std::int64_t consumed_ = 0;
};

std::int16_t readS16(ByteReader& reader) { return static_cast<std::int16_t>(reader.readU16()); }
std::int32_t readS32(ByteReader& reader) { return static_cast<std::int32_t>(reader.readU32()); }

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

// Rows in the picture: a negative height marks a top-down file; the most negative value has no
// positive counterpart and counts as no rows.
std::int32_t rowCount(std::int32_t biHeight) {
    if (biHeight == std::numeric_limits<std::int32_t>::min()) return 0;
    return biHeight < 0 ? -biHeight : biHeight;
}

bool addRun(PixelBuffer& pixels, std::int64_t start, std::uint64_t length) {
    if (length == 0) return true;
    PixelRun run;
    run.start = start;
    run.length = static_cast<std::size_t>(length);
    run.bytes.reset(allocateBytes(length));
    if (!run.bytes) return false;
    pixels.runs.push_back(std::move(run));
    return true;
}

// Reads into `target`; whatever the input no longer holds stays 0.
void readOrZero(ByteReader& reader, std::uint8_t* target, std::size_t count) {
    const std::size_t got = reader.read(target, count);
    if (got < count) std::memset(target + got, 0, count - got);
}

// Places the first `supplied` pixel bytes of the rows. A bottom-up file holds the bottom rows,
// so its full rows form one run at the end of the picture and the row it ends inside, if any,
// a shorter run of that row's first pixels.
bool placeRows(ByteReader& reader, bool topDown, std::uint64_t supplied, PixelBuffer& pixels) {
    const auto width = static_cast<std::uint64_t>(pixels.width);
    const auto rows = static_cast<std::uint64_t>(pixels.height);
    if (topDown) {
        if (!addRun(pixels, 0, supplied)) return false;
        if (supplied > 0) readOrZero(reader, pixels.runs[0].bytes.get(), pixels.runs[0].length);
        return true;
    }
    const std::uint64_t fullRows = supplied / width;
    const std::uint64_t partial = supplied % width;
    if (!addRun(pixels, static_cast<std::int64_t>((rows - fullRows - (partial > 0)) * width),
                partial) ||
        !addRun(pixels, static_cast<std::int64_t>((rows - fullRows) * width), fullRows * width)) {
        return false;
    }
    if (fullRows > 0) {
        std::uint8_t* block = pixels.runs.back().bytes.get();
        for (std::uint64_t i = 0; i < fullRows; ++i) {
            readOrZero(reader, block + (fullRows - 1 - i) * width, static_cast<std::size_t>(width));
        }
    }
    if (partial > 0) readOrZero(reader, pixels.runs.front().bytes.get(), pixels.runs[0].length);
    return true;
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

BitmapLoad loadBitmap(platform::FileId file, BmpHeader& header, PixelBuffer& pixels) {
    ByteReader reader(file);
    header.bfType = readS16(reader);
    if (header.bfType != bmpMagic) return BitmapLoad::badMagic;
    readHeaderFields(reader, header);

    // Pixel rows start where the file header says; a damaged offset inside the headers falls
    // back to the classic layout with a full palette.
    const std::int64_t pixelStart =
        header.bfOffBits >= headerBytes ? header.bfOffBits : classicPixelStart;
    reader.skip(static_cast<std::uint64_t>(pixelStart - headerBytes));

    pixels.width = header.biWidth;
    pixels.height = rowCount(header.biHeight);
    if (pixels.width <= 0 || pixels.height <= 0) return BitmapLoad::loaded;

    // Memory follows what the file holds, never what the header claims.
    const std::uint64_t total =
        static_cast<std::uint64_t>(pixels.width) * static_cast<std::uint64_t>(pixels.height);
    const bool topDown = header.biHeight < 0;
    const std::int64_t size = platform::fileSize(file);
    if (size >= 0) {
        const std::int64_t left = std::max<std::int64_t>(0, size - reader.consumed());
        const std::uint64_t supplied = std::min(total, static_cast<std::uint64_t>(left));
        return placeRows(reader, topDown, supplied, pixels) ? BitmapLoad::loaded
                                                            : BitmapLoad::outOfMemory;
    }
    std::size_t count = 0;
    bool fits = true;
    std::unique_ptr<std::uint8_t[]> bytes = readUpTo(reader, total, count, fits);
    if (!fits) return BitmapLoad::outOfMemory;
    ByteReader inMemory(std::move(bytes), count);
    return placeRows(inMemory, topDown, count, pixels) ? BitmapLoad::loaded
                                                       : BitmapLoad::outOfMemory;
}

const char* bitmapFormatError(const BmpHeader& header) {
    if (header.biCompression != 0) {
        return "Error: Wromg bitmap format. Use only UNCOMPRESSED 256color files.";
    }
    if (header.biWidth % 4 != 0) {
        return "Error: Wromg bitmap format. Bitmap width must be a multiple of 4.";
    }
    if (header.biBitCount != 8) return "Error: Wromg bitmap format. Use only 256color files.";
    return nullptr;
}

void readBitmap(RunState& run) {
    run.sourcePicture = platform::openForReading(run.settings.sourceFileName);
    if (run.sourcePicture == platform::noFile) failRun(run, "Error: Source file not found.");
    const BitmapLoad load = loadBitmap(run.sourcePicture, run.header, run.pixels);
    if (load == BitmapLoad::badMagic) failRun(run, "Error: BITMAPHEADER check failed.");
    platform::closeFile(run.sourcePicture);
    run.sourcePicture = platform::noFile;
    if (load == BitmapLoad::outOfMemory) failRun(run, "Error: Source file too large.");
    if (const char* error = bitmapFormatError(run.header)) failRun(run, error);
}

}  // namespace mevrolxx
