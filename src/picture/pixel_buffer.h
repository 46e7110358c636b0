// The source picture in memory: one colour index per pixel, addressed by linear position.
//
// Only the rows a frame can reach are held, as runs, rather than every row the file holds.
// W2: every row held took 1.75 times as long and 257 MiB, not 23, `bench/pairs.sh A B W2 30`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mevrolxx {

// A stretch of consecutive positions whose pixels are held in memory.
struct PixelRun {
    std::int64_t start = 0;  // position of bytes[0]
    std::size_t length = 0;
    const std::uint8_t* bytes = nullptr;
};

// Columns `first` to `last` of a row, where the row's pixels of the frame colour 255 lie.
struct ColumnSpan {
    std::int32_t first = 0;
    std::int32_t last = 0;
    bool operator==(const ColumnSpan&) const = default;
};

// Rows next to each other that hold the frame colour 255, each of them only within the same
// spans of columns. The readers note these as they look at each row for the frame colour, so
// that the frame check after the run reads only the few held pixels they cover.
struct FrameColourRows {
    std::int32_t top = 0;  // the first of the rows
    std::int32_t rows = 0;
    std::size_t firstSpan = 0;  // the spans in PixelBuffer::frameColourSpans, in column order
    std::size_t spanCount = 0;
};

// Memory from platform::allocateBlock, given back when its owner goes.
class PixelBlock {
public:
    PixelBlock() = default;
    PixelBlock(std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    ~PixelBlock();
    PixelBlock(PixelBlock&& other) noexcept : bytes_(other.bytes_), size_(other.size_) {
        other.bytes_ = nullptr;
    }
    PixelBlock& operator=(PixelBlock&& other) noexcept;
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    std::uint8_t* get() const { return bytes_; }
    std::size_t size() const { return bytes_ != nullptr ? size_ : 0; }
    explicit operator bool() const { return bytes_ != nullptr; }

private:
    std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
};

// The picture, `width` × `height`, row 0 the top row; the pixel in column c, row r lies at
// position r × width + c. Only pixels that a frame can reach are held: the rows the file really
// supplied that lie within frameReachRows(width) rows below a row holding the frame colour.
// Every other position, inside or outside the picture, reads as 0; no frame can test it and no
// sprite covers it, so the results are those of the whole picture. Every held pixel of the frame
// colour lies in a span of one of `frameColourRows`.
struct PixelBuffer {
    std::int32_t width = 0;
    std::int32_t height = 0;                     // rows of the picture; 0 when the file gives none
    std::vector<PixelRun> runs;                  // in position order, not overlapping
    PixelBlock rowStorage;                       // the runs of whole rows point in here
    std::unique_ptr<std::uint8_t[]> partialRow;  // the row the file ends inside, if any
    std::uint64_t missing = 0;  // pixels of the picture that the file ends before, read as 0
    std::vector<FrameColourRows> frameColourRows;  // in row order, not overlapping
    std::vector<ColumnSpan> frameColourSpans;
};

// The held pixels of a buffer in stretches of positions, visited in increasing order: each visit
// goes on from the run where the last one stopped, so that a caller whose stretches never go back
// walks the runs once.
class HeldPixels {
public:
    // Starts at the first run that ends after position `from`.
    explicit HeldPixels(const PixelBuffer& pixels, std::int64_t from = 0)
        : run_(std::partition_point(pixels.runs.begin(), pixels.runs.end(),
                                    [&](const PixelRun& run) {
                                        return run.start + static_cast<std::int64_t>(run.length) <=
                                               from;
                                    })),
          end_(pixels.runs.end()) {}

    // Calls use(position, bytes, count) for each stretch of held pixels in [from, to), in order,
    // with the runs' bytes in place. `from` lies at or after the `from` of the visit before.
    template <class Use>
    void visit(std::int64_t from, std::int64_t to, Use&& use) {
        for (; run_ != end_ && from < to; ++run_) {
            const std::int64_t runEnd = run_->start + static_cast<std::int64_t>(run_->length);
            if (runEnd <= from) continue;
            const std::int64_t first = std::max(from, run_->start);
            const std::int64_t end = std::min(to, runEnd);
            if (first < end) {
                use(first, run_->bytes + (first - run_->start),
                    static_cast<std::size_t>(end - first));
            }
            // The run may hold later stretches too.
            if (runEnd > to) return;
            from = runEnd;
        }
    }

private:
    std::vector<PixelRun>::const_iterator run_;
    std::vector<PixelRun>::const_iterator end_;
};

// How many rows below a pixel a frame whose corner is that pixel reaches with its tested pixels
// and its sprite area: 22 rows, plus the rows a position carries into past the right edge.
std::int64_t frameReachRows(std::int32_t width);

// Whether a picture of `width` × `height` has a position that can be a frame's corner: the
// farthest tested pixel, 22 rows and 25 columns on, lies inside it. Positions are linear, so a
// narrow picture with rows enough can hold one that carries past its right edge; no picture of
// fewer than 23 rows can. The readers keep no row of a picture that cannot.
bool canHoldFrame(std::int32_t width, std::int32_t height);

// The run holding `position`, or nullptr.
const PixelRun* runAt(const PixelBuffer& pixels, std::int64_t position);

// The colour index at `position`; 0 for any position not held.
std::uint8_t pixelAt(const PixelBuffer& pixels, std::int64_t position);

// Copies the `count` pixels from `position` on into `target`, missing ones as 0.
void copyPixels(const PixelBuffer& pixels, std::int64_t position, std::size_t count,
                std::uint8_t* target);

}  // namespace mevrolxx
