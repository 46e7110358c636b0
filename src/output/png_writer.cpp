// Writes 8-bit indexed PNG files with zlib, in pieces of rows made on several threads.
#include "output/png_writer.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "output/piece_runner.h"
#include "platform/platform.h"

#include "picture/zlib_memory.h"

namespace mevrolxx {

namespace {

// The image data one IDAT chunk takes.
constexpr std::size_t chunkData = 256 * 1024;

// Appends to `bytes`, as a PngSink.
void putIntoBytes(void* context, const std::uint8_t* bytes, std::size_t count) {
    auto& target = *static_cast<std::vector<std::uint8_t>*>(context);
    target.insert(target.end(), bytes, bytes + count);
}

// One chunk: its length, type, data and CRC.
void writeChunk(PngSink sink, const char* type, const std::uint8_t* data, std::size_t count) {
    std::uint8_t head[8];
    putBigEndian(head, static_cast<std::uint32_t>(count));
    std::memcpy(head + 4, type, 4);
    sink.put(sink.context, head, sizeof head);
    if (count > 0) sink.put(sink.context, data, count);
    std::uint8_t crc[4];
    putBigEndian(crc, pngCrc(pngCrc(0, head + 4, 4), data, count));
    sink.put(sink.context, crc, sizeof crc);
}

// The filtered bytes of one piece of image data: whole rows, at least one. Pieces of W1's
// preview (31 rows each) keep four threads busy to the end.
// W1p preview +1.2 % bytes against one stream, `bench/pairs.sh A B W1p 30` (its sizes line).
#ifndef MEVROLXX_FUZZ_BUILD
constexpr std::size_t pieceBytes = 256 * 1024;
#else
// The fuzzer's previews are small: with pieces of 4 KiB most of them have several, so that it
// reaches the joining of pieces too.
constexpr std::size_t pieceBytes = 4 * 1024;
#endif
// The most the threads' buffers may take together, beyond one thread's.
constexpr std::size_t threadsMemory = 8 * 1024 * 1024;
// zlib's memory level for the pieces: 5 gives a hash table of 4096 entries instead of the
// default 8's 32768, which zlib has to slide with the window every 32 KiB; the same bytes.
// W1p -5.6 % on four cores, `taskset -c 0-3 bench/pairs.sh A B W1p 30`.
constexpr int zlibMemoryLevel = 5;
// What zlib holds for one such stream: the window and its chains, the hash table and the
// pending bits.
constexpr std::size_t zlibMemory = 160 * 1024;

// The rows of a piece: as many as make pieceBytes, at least one, at most the picture's.
std::uint32_t rowsPerPiece(std::uint32_t width, std::uint32_t height) {
    const std::uint64_t rows = std::max<std::uint64_t>(1, pieceBytes / (std::uint64_t{width} + 1));
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(rows, height));
}

// The room a piece's deflate stream may need: zlib's bound for streams with other than its
// default memory level (an eighth more and a little: deflateBound), and the empty stored block
// that ends a piece on a byte boundary.
std::uint64_t pieceRoom(std::uint32_t width, std::uint32_t height) {
    const std::uint64_t bytes =
        std::uint64_t{rowsPerPiece(width, height)} * (std::uint64_t{width} + 1);
    return bytes + (bytes + 7) / 8 + (bytes + 63) / 64 + 5 + 16;
}

// One thread's buffers for making pieces: the row being painted, the row before and the
// filtered row, and a raw deflate stream.
struct PieceMaker {
    z_stream z{};
    bool started = false;
    std::unique_ptr<std::uint8_t[]> row;
    std::unique_ptr<std::uint8_t[]> prior;
    std::unique_ptr<std::uint8_t[]> filtered;
    std::int64_t priorRow = -1;  // the row `prior` holds, -1 for none

    PieceMaker() = default;
    PieceMaker(const PieceMaker&) = delete;
    PieceMaker& operator=(const PieceMaker&) = delete;
    ~PieceMaker() {
        if (started) deflateEnd(&z);
    }
};

// A made piece, waiting in its slot to be written.
struct Piece {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t used = 0;
    std::uint32_t adler = 0;  // of the filtered bytes
    std::size_t length = 0;   // filtered bytes
    bool failed = false;
};

// Painting, filtering and deflating the rows of one piece into its slot, on one thread's
// buffers (a PieceMaker).
class PieceMaking {
public:
    PieceMaking(std::uint32_t width, std::uint32_t height, const PngRows& rows)
        : width_(width), height_(height), rows_(rows), pieceRows_(rowsPerPiece(width, height)) {}

    std::uint32_t pieceRows() const { return pieceRows_; }

    // A thread's row buffers and raw deflate stream, allocated through the counted allocator;
    // false when one cannot be had.
    bool startMaker(PieceMaker& maker) const {
        const std::size_t width = width_;
        maker.row.reset(new (std::nothrow) std::uint8_t[width]);
        maker.prior.reset(new (std::nothrow) std::uint8_t[width]);
        maker.filtered.reset(new (std::nothrow) std::uint8_t[width + 1]);
        if (!maker.row || !maker.prior || !maker.filtered) return false;
        // A raw stream: the zlib header and the Adler-32 of the whole are written by IdatStream.
        // Its memory is the run's, counted and failed like the rest of it.
        useOperatorNew(maker.z);
        maker.started = deflateInit2(&maker.z, pngLevel, Z_DEFLATED, -15, zlibMemoryLevel,
                                     Z_DEFAULT_STRATEGY) == Z_OK;
        return maker.started;
    }

    // A row like the one above is filter byte 2 and zeros, the same bytes every time: its
    // Adler-32 is worked out once (in `scratch`, width + 1 bytes) and combined into a piece's,
    // instead of summing its bytes (most preview rows are such rows).
    // W1p on one core -10.8 %, `taskset -c 0 bench/pairs.sh A B W1p 30`.
    void noteRepeatedRow(std::uint8_t* scratch) {
        scratch[0] = 2;
        std::memset(scratch + 1, 0, width_);
        repeatedRowAdler_ = static_cast<std::uint32_t>(
            adler32(adler32(0, nullptr, 0), scratch, static_cast<uInt>(width_ + 1)));
    }

    // Rows [first, end) of the piece, each painted, filtered and deflated into its slot.
    void make(PieceMaker& maker, void* painter, std::size_t piece, Piece& slot) const {
        const std::size_t width = width_;
        const std::uint64_t first = std::uint64_t{piece} * pieceRows_;
        const std::uint64_t end = std::min<std::uint64_t>(first + pieceRows_, height_);
        const bool last = end == height_;
        slot.used = 0;
        slot.adler = static_cast<std::uint32_t>(adler32(0, nullptr, 0));
        slot.length = static_cast<std::size_t>((end - first) * (width + 1));
        slot.failed = deflateReset(&maker.z) != Z_OK;
        if (slot.failed) return;
        maker.z.next_out = slot.bytes.get();
        maker.z.avail_out = static_cast<uInt>(pieceRoom(width_, height_));
        if (first > 0 && maker.priorRow != static_cast<std::int64_t>(first) - 1) {
            rows_.paint(painter, static_cast<std::uint32_t>(first - 1), maker.prior.get());
        }
        for (std::uint64_t y = first; y < end; ++y) {
            rows_.paint(painter, static_cast<std::uint32_t>(y), maker.row.get());
            const bool repeated = filterRow(maker, y > 0);
            maker.priorRow = static_cast<std::int64_t>(y);
            slot.adler = repeated
                             ? static_cast<std::uint32_t>(adler32_combine(
                                   slot.adler, repeatedRowAdler_, static_cast<z_off_t>(width + 1)))
                             : static_cast<std::uint32_t>(adler32(slot.adler, maker.filtered.get(),
                                                                  static_cast<uInt>(width + 1)));
            maker.z.next_in = maker.filtered.get();
            maker.z.avail_in = static_cast<uInt>(width + 1);
            if (deflate(&maker.z, Z_NO_FLUSH) != Z_OK || maker.z.avail_in != 0) {
                slot.failed = true;
                return;
            }
        }
        // Not the last piece: the stream stops on a byte boundary without a final block, so that
        // the next piece's blocks carry on from there.
        const int status = deflate(&maker.z, last ? Z_FINISH : Z_SYNC_FLUSH);
        slot.failed = last ? status != Z_STREAM_END : status != Z_OK || maker.z.avail_out == 0;
        slot.used = static_cast<std::size_t>(maker.z.next_out - slot.bytes.get());
    }

private:
    // A row like the one above goes as Up, all zeros; any other as None, the colour indices as
    // they are: indices are names, not levels, so differences of neighbours seldom shrink them,
    // and None is what the PNG standard recommends for indexed pictures; it costs a memory
    // compare per row. True for a row like the one above.
    // W1p 20 % faster, file 17 % smaller than paint programs', `bench/pairs.sh A B W1p 30`.
    bool filterRow(PieceMaker& maker, bool belowAnother) const {
        const std::size_t width = width_;
        if (belowAnother && std::memcmp(maker.row.get(), maker.prior.get(), width) == 0) {
            maker.filtered[0] = 2;
            std::memset(maker.filtered.get() + 1, 0, width);
            return true;
        }
        maker.filtered[0] = 0;
        std::memcpy(maker.filtered.get() + 1, maker.row.get(), width);
        std::swap(maker.row, maker.prior);
        return false;
    }

    std::uint32_t width_;
    std::uint32_t height_;
    const PngRows& rows_;
    std::uint32_t pieceRows_;
    std::uint32_t repeatedRowAdler_ = 1;  // of a row like the one above: filter 2 and zeros
};

// The zlib stream out of the made pieces, in order: the zlib header first, each piece's deflate
// stream, the Adler-32 of all the image data after the last, in IDAT chunks to the sink.
class IdatStream {
public:
    IdatStream(PngSink sink, std::uint64_t pieces) : sink_(sink), pieces_(pieces) {}

    // The chunk buffer, for a stream of at most `bytes`: a small picture's whole stream is less
    // than a chunk's worth, and so is its buffer. False when it cannot be had.
    bool start(std::uint64_t bytes) {
        chunkRoom_ = static_cast<std::size_t>(std::min<std::uint64_t>(chunkData, bytes));
        chunk_.reset(new (std::nothrow) std::uint8_t[chunkRoom_]);
        return chunk_ != nullptr;
    }

    bool failed() const { return failed_; }

    // The piece's stream after the ones before it; `opening` (the signature and the chunks
    // before IDAT) goes to the sink with the first piece. Nothing once a piece failed.
    void take(std::size_t piece, const Piece& slot, const std::vector<std::uint8_t>& opening) {
        failed_ = failed_ || slot.failed;
        if (failed_) return;
        if (piece == 0) {
            sink_.put(sink_.context, opening.data(), opening.size());
            const std::uint8_t header[2] = {0x78, zlibFlags()};
            put(header, sizeof header);
        }
        put(slot.bytes.get(), slot.used);
        adler_ = piece == 0 ? slot.adler
                            : static_cast<std::uint32_t>(adler32_combine(
                                  adler_, slot.adler, static_cast<z_off_t>(slot.length)));
        if (piece + 1 == pieces_) {
            std::uint8_t check[4];
            putBigEndian(check, adler_);
            put(check, sizeof check);
            flushChunk();
        }
    }

private:
    // The zlib header's second byte for pngLevel and a 32 KiB window: zlib's level class in the
    // top two bits, and the check bits that make the header a multiple of 31.
    static std::uint8_t zlibFlags() {
        const unsigned levelClass = pngLevel < 2 ? 0 : pngLevel < 6 ? 1 : pngLevel == 6 ? 2 : 3;
        const unsigned header = 0x78u << 8 | levelClass << 6;
        return static_cast<std::uint8_t>((header + 31 - header % 31) & 0xFF);
    }

    void put(const std::uint8_t* bytes, std::size_t count) {
        while (count > 0) {
            const std::size_t piece = std::min(count, chunkRoom_ - chunkUsed_);
            std::memcpy(chunk_.get() + chunkUsed_, bytes, piece);
            chunkUsed_ += piece;
            bytes += piece;
            count -= piece;
            if (chunkUsed_ == chunkRoom_) flushChunk();
        }
    }

    void flushChunk() {
        if (chunkUsed_ == 0) return;
        writeChunk(sink_, "IDAT", chunk_.get(), chunkUsed_);
        chunkUsed_ = 0;
    }

    PngSink sink_;
    std::uint64_t pieces_;
    std::unique_ptr<std::uint8_t[]> chunk_;  // image data waiting for its IDAT chunk
    std::size_t chunkRoom_ = chunkData;
    std::size_t chunkUsed_ = 0;
    std::uint32_t adler_ = 1;
    bool failed_ = false;
};

// The image data's way from the painters to the sink: pieces made on the threads (PieceMaking)
// and taken in order into the stream (IdatStream).
class ImageData {
public:
    ImageData(PngSink sink, std::uint32_t width, std::uint32_t height, const PngRows& rows)
        : width_(width),
          height_(height),
          rows_(rows),
          making_(width, height, rows),
          pieces_((std::uint64_t{height} + making_.pieceRows() - 1) / making_.pieceRows()),
          stream_(sink, pieces_),
          workers_(
              static_cast<std::size_t>(std::min<std::uint64_t>(rows.painters.size(), pieces_))),
          makers_(workers_),
          slots_(2 * workers_) {}

    // Every buffer and stream; false when one cannot be had.
    bool start() {
        if (!stream_.start(6 + pieces_ * pieceRoom(width_, height_))) return false;
        for (PieceMaker& maker : makers_) {
            if (!making_.startMaker(maker)) return false;
        }
        making_.noteRepeatedRow(makers_.front().filtered.get());
        for (Piece& slot : slots_) {
            slot.bytes.reset(new (
                std::nothrow) std::uint8_t[static_cast<std::size_t>(pieceRoom(width_, height_))]);
            if (!slot.bytes) return false;
        }
        return true;
    }

    // Makes every piece and writes the zlib stream out in IDAT chunks after `opening` (the
    // signature and the chunks before IDAT), which goes to the sink with the first piece: every
    // allocation, the piece runner's too, comes before the first byte, so that a run out of
    // memory leaves the file empty. False when a piece failed.
    bool write(const std::vector<std::uint8_t>& opening) {
        opening_ = &opening;
        const PieceWork work = {makePiece, takePiece, this};
        runPieces(work, static_cast<std::size_t>(pieces_), workers_, slots_.size());
        return !stream_.failed();
    }

private:
    // A painter that runs out of memory fails its piece, and so the PNG, as write's result tells;
    // caught here, the other pieces are still made and taken.
    static void makePiece(void* context, std::size_t worker, std::size_t piece) {
        auto& data = *static_cast<ImageData*>(context);
        Piece& slot = data.slots_[piece % data.slots_.size()];
        try {
            data.making_.make(data.makers_[worker], data.rows_.painters[worker], piece, slot);
        } catch (const std::bad_alloc&) {
            slot.failed = true;
        }
    }

    static void takePiece(void* context, std::size_t piece) {
        auto& data = *static_cast<ImageData*>(context);
        data.stream_.take(piece, data.slots_[piece % data.slots_.size()], *data.opening_);
    }

    std::uint32_t width_;
    std::uint32_t height_;
    const PngRows& rows_;
    PieceMaking making_;
    std::uint64_t pieces_;
    IdatStream stream_;
    std::size_t workers_;
    std::vector<PieceMaker> makers_;
    std::vector<Piece> slots_;
    const std::vector<std::uint8_t>* opening_ = nullptr;
};

}  // namespace

std::size_t pngThreads(std::uint32_t width, std::uint32_t height) {
    const std::uint64_t perThread =
        3 * (std::uint64_t{width} + 1) + 2 * pieceRoom(width, height) + zlibMemory;
    const std::uint64_t affordable = std::max<std::uint64_t>(1, 1 + threadsMemory / perThread);
    const std::uint32_t pieceRows = std::max<std::uint32_t>(rowsPerPiece(width, height), 1);
    const std::uint64_t pieces = (std::uint64_t{height} + pieceRows - 1) / pieceRows;
    return static_cast<std::size_t>(std::max<std::uint64_t>(
        1, std::min<std::uint64_t>({platform::usableCores(), affordable, pieces})));
}

bool writePng(PngSink sink, std::uint32_t width, std::uint32_t height, const Rgb* palette,
              std::size_t entries, const PngRows& rows) {
    if (width == 0 || height == 0 || rows.painters.empty() || rows.paint == nullptr) return false;
    ImageData data(sink, width, height, rows);
    if (!data.start()) return false;
    std::vector<std::uint8_t> opening(std::begin(pngFileSignature), std::end(pngFileSignature));
    const PngSink collect = {putIntoBytes, &opening};
    // Width, height, bit depth 8, colour type 3, compression, filter and interlace method 0.
    std::uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, 3, 0, 0, 0};
    putBigEndian(header, width);
    putBigEndian(header + 4, height);
    writeChunk(collect, "IHDR", header, sizeof header);
    std::uint8_t colours[3 * pngPaletteEntries];
    entries = std::min(entries, pngPaletteEntries);
    for (std::size_t k = 0; k < entries; ++k) {
        colours[3 * k] = palette[k].red;
        colours[3 * k + 1] = palette[k].green;
        colours[3 * k + 2] = palette[k].blue;
    }
    writeChunk(collect, "PLTE", colours, 3 * entries);
    if (!data.write(opening)) return false;
    writeChunk(sink, "IEND", nullptr, 0);
    return true;
}

}  // namespace mevrolxx
