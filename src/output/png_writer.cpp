// Writes 8-bit indexed PNG files with zlib, in pieces of rows made on several threads; and the
// row filters and the stream the test and benchmark sheets are made with.
#include "output/png_writer.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "output/piece_runner.h"
#include "platform/platform.h"

#include "picture/zlib_memory.h"

namespace mevrolxx {

namespace {

// zlib's output block, and the image data one IDAT chunk takes.
constexpr std::size_t streamBlock = 64 * 1024;
constexpr std::size_t chunkData = 256 * 1024;
// zlib counts its input in uInt: larger pieces go in several steps.
constexpr std::size_t largestInput = 1u << 30;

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

// A filtered byte's part of the row's sum: its value read as signed, in size.
unsigned magnitude(int filtered) {
    const auto byte = static_cast<std::uint8_t>(filtered);
    return byte < 128 ? byte : 256u - byte;
}

}  // namespace

void filterPngRow(std::uint8_t filter, const std::uint8_t* row, const std::uint8_t* prior,
                  std::size_t width, std::uint8_t* out) {
    if (width == 0) return;
    // The first byte has no left neighbour; with no row above, Up and Paeth predict like None and
    // Sub, and Average from the left neighbour alone.
    auto put = [&](std::size_t i, int predicted) {
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    };
    const int firstUp = prior != nullptr ? prior[0] : 0;
    switch (filter) {
        case 1:
            put(0, 0);
            for (std::size_t i = 1; i < width; ++i) put(i, row[i - 1]);
            break;
        case 2:
            for (std::size_t i = 0; i < width; ++i) put(i, prior != nullptr ? prior[i] : 0);
            break;
        case 3:
            put(0, firstUp / 2);
            for (std::size_t i = 1; i < width; ++i) {
                put(i, (row[i - 1] + (prior != nullptr ? prior[i] : 0)) / 2);
            }
            break;
        case 4:
            put(0, firstUp);
            for (std::size_t i = 1; i < width; ++i) {
                put(i,
                    prior != nullptr ? pngPaeth(row[i - 1], prior[i], prior[i - 1]) : row[i - 1]);
            }
            break;
        default:
            std::memcpy(out, row, width);
            break;
    }
}

std::uint8_t chosenPngFilter(const std::uint8_t* row, const std::uint8_t* prior,
                             std::size_t width) {
    std::uint64_t sums[5] = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < width; ++i) {
        const int value = row[i];
        const int left = i > 0 ? row[i - 1] : 0;
        const int up = prior != nullptr ? prior[i] : 0;
        const int upLeft = prior != nullptr && i > 0 ? prior[i - 1] : 0;
        sums[0] += magnitude(value);
        sums[1] += magnitude(value - left);
        sums[2] += magnitude(value - up);
        sums[3] += magnitude(value - (left + up) / 2);
        sums[4] += magnitude(value - pngPaeth(left, up, upLeft));
    }
    std::uint8_t best = 0;
    for (std::uint8_t filter = 1; filter < 5; ++filter) {
        if (sums[filter] < sums[best]) best = filter;
    }
    return best;
}

struct PngDeflater::Stream {
    z_stream z{};
    bool started = false;
    std::unique_ptr<std::uint8_t[]> out;
};

PngDeflater::PngDeflater(PngSink sink) : stream_(std::make_unique<Stream>()), sink_(sink) {}

PngDeflater::~PngDeflater() {
    if (stream_->started) deflateEnd(&stream_->z);
}

bool PngDeflater::start(int level) {
    stream_->out.reset(new std::uint8_t[streamBlock]);
    useOperatorNew(stream_->z);
    const int status = deflateInit(&stream_->z, level);
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    stream_->started = status == Z_OK;
    return stream_->started;
}

// Deflates what waits, handing every full output block on; with Z_FINISH up to the stream's end.
bool PngDeflater::run(int flush) {
    z_stream& z = stream_->z;
    for (;;) {
        z.next_out = stream_->out.get();
        z.avail_out = static_cast<uInt>(streamBlock);
        const int status = deflate(&z, flush);
        const std::size_t made = streamBlock - z.avail_out;
        if (made > 0) sink_.put(sink_.context, stream_->out.get(), made);
        if (status == Z_STREAM_END) return true;
        if (status == Z_STREAM_ERROR) return false;
        // Without Z_FINISH, a block left partly empty means zlib took all the input.
        if (flush != Z_FINISH && z.avail_out != 0) return false;
    }
}

void PngDeflater::add(const std::uint8_t* bytes, std::size_t count) {
    if (!stream_->started) return;
    while (count > 0) {
        const std::size_t piece = std::min(count, largestInput);
        stream_->z.next_in = bytes;
        stream_->z.avail_in = static_cast<uInt>(piece);
        run(Z_NO_FLUSH);
        bytes += piece;
        count -= piece;
    }
}

bool PngDeflater::finish() {
    if (!stream_->started) return false;
    stream_->z.next_in = nullptr;
    stream_->z.avail_in = 0;
    return run(Z_FINISH);
}

namespace {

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

// The image data's way from the painters to the sink.
class ImageData {
public:
    ImageData(PngSink sink, std::uint32_t width, std::uint32_t height, const PngRows& rows)
        : sink_(sink),
          width_(width),
          height_(height),
          rows_(rows),
          pieceRows_(rowsPerPiece(width, height)),
          pieces_((std::uint64_t{height} + pieceRows_ - 1) / pieceRows_),
          workers_(
              static_cast<std::size_t>(std::min<std::uint64_t>(rows.painters.size(), pieces_))),
          makers_(workers_),
          slots_(2 * workers_) {}

    // Every buffer and stream; false when one cannot be had.
    bool start() {
        // A small picture's whole stream is less than a chunk's worth: so is its buffer.
        const std::uint64_t stream = 6 + pieces_ * pieceRoom(width_, height_);
        chunkRoom_ = static_cast<std::size_t>(std::min<std::uint64_t>(chunkData, stream));
        chunk_.reset(new (std::nothrow) std::uint8_t[chunkRoom_]);
        if (!chunk_) return false;
        const std::size_t width = width_;
        for (PieceMaker& maker : makers_) {
            maker.row.reset(new (std::nothrow) std::uint8_t[width]);
            maker.prior.reset(new (std::nothrow) std::uint8_t[width]);
            maker.filtered.reset(new (std::nothrow) std::uint8_t[width + 1]);
            if (!maker.row || !maker.prior || !maker.filtered) return false;
            // A raw stream: the zlib header and the Adler-32 of the whole are written here.
            maker.started = deflateInit2(&maker.z, pngLevel, Z_DEFLATED, -15, zlibMemoryLevel,
                                         Z_DEFAULT_STRATEGY) == Z_OK;
            if (!maker.started) return false;
        }
        // A row like the one above is filter byte 2 and zeros, the same bytes every time: its
        // Adler-32 is worked out once and combined into a piece's, instead of summing its bytes
        // (most preview rows are such rows).
        // W1p on one core -10.8 %, `taskset -c 0 bench/pairs.sh A B W1p 30`.
        std::uint8_t* repeated = makers_.front().filtered.get();
        repeated[0] = 2;
        std::memset(repeated + 1, 0, width);
        repeatedRowAdler_ = static_cast<std::uint32_t>(
            adler32(adler32(0, nullptr, 0), repeated, static_cast<uInt>(width + 1)));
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
        return !failed_;
    }

private:
    // A painter that runs out of memory fails its piece, and so the PNG: no exception may leave
    // a worker thread, and the calling thread goes on taking pieces until the workers are done.
    static void makePiece(void* context, std::size_t worker, std::size_t piece) {
        auto& data = *static_cast<ImageData*>(context);
        Piece& slot = data.slots_[piece % data.slots_.size()];
        try {
            data.make(data.makers_[worker], data.rows_.painters[worker], piece, slot);
        } catch (const std::bad_alloc&) {
            slot.failed = true;
        }
    }

    static void takePiece(void* context, std::size_t piece) {
        auto& data = *static_cast<ImageData*>(context);
        data.take(piece, data.slots_[piece % data.slots_.size()]);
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

    // The piece's stream after the ones before it: the zlib header first, the Adler-32 of all
    // the image data after the last.
    void take(std::size_t piece, const Piece& slot) {
        failed_ = failed_ || slot.failed;
        if (failed_) return;
        if (piece == 0) {
            sink_.put(sink_.context, opening_->data(), opening_->size());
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
    const std::vector<std::uint8_t>* opening_ = nullptr;
    std::uint32_t width_;
    std::uint32_t height_;
    const PngRows& rows_;
    std::uint32_t pieceRows_;
    std::uint64_t pieces_;
    std::size_t workers_;
    std::vector<PieceMaker> makers_;
    std::vector<Piece> slots_;
    std::unique_ptr<std::uint8_t[]> chunk_;  // image data waiting for its IDAT chunk
    std::size_t chunkRoom_ = chunkData;
    std::size_t chunkUsed_ = 0;
    std::uint32_t adler_ = 1;
    std::uint32_t repeatedRowAdler_ = 1;  // of a row like the one above: filter 2 and zeros
    bool failed_ = false;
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

bool writePng(PngSink sink, std::uint32_t width, std::uint32_t height, const PngColour* palette,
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
