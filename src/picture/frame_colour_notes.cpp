// Where the frame colour lies in each row, noted by the readers as the rows come in.
//
// The frame check after the run reads only these spans of the held rows, which by then have left
// the cache; the reader finds them while the row is still in it.
// W2 check 0.3 -> 0.02 ms (+0.06 in the reader), a timer; whole runs `bench/pairs.sh A B W2 30`.
#include "picture/frame_colour_notes.h"

#include <algorithm>
#include <cstring>

#include "c64/frame.h"

namespace mevrolxx {

namespace {

// The first frame colour from column `from` on, or `count`.
std::size_t nextFrameColour(const std::uint8_t* row, std::size_t from, std::size_t count) {
    const void* hit = from < count ? std::memchr(row + from, frameColour, count - from) : nullptr;
    return hit != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - row)
                          : count;
}

// Where the span that begins with the frame colour at column `found` starts: a row's first few
// columns go into its first span.
std::size_t spanStart(std::size_t found) {
    return found < nearbyColumns ? 0 : found;
}

void addSpan(std::vector<ColumnSpan>& spans, std::size_t first, std::size_t last) {
    spans.push_back({static_cast<std::int32_t>(first), static_cast<std::int32_t>(last)});
}

}  // namespace

// Each span starts at a pixel of the frame colour and reaches a frame's width past each one
// found, whose columns are not looked at; the next search starts after it. So on a sparse sheet
// the spans are the frames' own columns, which their boxes cover: the check reads nothing. Two
// spans close together make the rest of the row one span, which on a sheet of frames side by
// side one more search per row finds, where going on would cost a search per frame.
void findFrameColourSpans(const std::uint8_t* row, std::size_t found, std::size_t count,
                          std::vector<ColumnSpan>& spans) {
    std::size_t first = spanStart(found);
    for (;;) {
        const std::size_t last = std::min(count, found + std::size_t{frameWidth}) - 1;
        found = nextFrameColour(row, last + 1, count);
        if (found == count) {
            return addSpan(spans, first, count - 1 - last < nearbyColumns ? count - 1 : last);
        }
        if (found - last - 1 < nearbyColumns) return addSpan(spans, first, count - 1);
        addSpan(spans, first, last);
        first = found;
    }
}

bool FrameColourNotes::note(std::int64_t row, const std::uint8_t* bytes, std::size_t count) {
    const std::size_t found = nextFrameColour(bytes, 0, count);
    if (found == count) return false;
    if (!continuesAbove(row, found, count)) noteSpans(row, bytes, found, count);
    return true;
}

FrameColourRows* FrameColourNotes::noteRightAbove(std::int64_t row) {
    if (rows_.empty()) return nullptr;
    FrameColourRows& above = rows_.back();
    return row == std::int64_t{above.top} + above.rows ? &above : nullptr;
}

// A row right below one whose span runs from the same start to the end of the row shares its
// note without a further search: on a sheet of frames side by side every row is such a one.
bool FrameColourNotes::continuesAbove(std::int64_t row, std::size_t found, std::size_t count) {
    FrameColourRows* above = noteRightAbove(row);
    if (above == nullptr || above->spanCount != 1) return false;
    const ColumnSpan& span = spans_[above->firstSpan];
    if (static_cast<std::size_t>(span.first) != spanStart(found) ||
        static_cast<std::size_t>(span.last) != count - 1) {
        return false;
    }
    ++above->rows;
    return true;
}

void FrameColourNotes::noteSpans(std::int64_t row, const std::uint8_t* bytes, std::size_t found,
                                 std::size_t count) {
    const std::size_t start = spans_.size();
    findFrameColourSpans(bytes, found, count, spans_);
    const std::size_t added = spans_.size() - start;
    FrameColourRows* above = noteRightAbove(row);
    if (above != nullptr && above->spanCount == added &&
        std::equal(spans_.begin() + static_cast<std::ptrdiff_t>(start), spans_.end(),
                   spans_.begin() + static_cast<std::ptrdiff_t>(above->firstSpan))) {
        ++above->rows;
        spans_.resize(start);
        return;
    }
    rows_.push_back({static_cast<std::int32_t>(row), 1, start, added});
}

void FrameColourNotes::finish(bool bottomUp, PixelBuffer& pixels) {
    if (bottomUp) {
        std::reverse(rows_.begin(), rows_.end());
        for (FrameColourRows& rows : rows_) rows.top = pixels.height - rows.top - rows.rows;
    }
    pixels.frameColourRows = std::move(rows_);
    pixels.frameColourSpans = std::move(spans_);
}

}  // namespace mevrolxx
