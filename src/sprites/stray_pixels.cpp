// Finds the pixels of the frame colour that no found frame accounts for.
//
// Only the columns outside every box are looked at, a row at a time, and of those only the ones
// the reader noted as holding the frame colour (picture/frame_colour_notes.h): on a sheet of
// frames that share their borders that is a narrow margin, on a sparse sheet next to nothing, so
// the check costs little either way. Each row of boxes is stored as the stretches of columns it
// covers, merged as the boxes come in, and the rows covered by the same rows of boxes form a band
// whose uncovered stretches are worked out once.
// W1 0.9 % of the instructions (a sweep of every box part: 5.7 %), `bench/pairs.sh A B W1 30`.
#include "sprites/stray_pixels.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

#include "c64/frame.h"

namespace mevrolxx {

namespace {

using Stretches = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The uncovered columns of a row, row after row, from the strips of boxes.
class Coverage {
public:
    Coverage(const std::vector<FrameBoxes::Strip>& strips, const Stretches& stretches,
             std::int64_t width)
        : strips_(strips), stretches_(stretches), width_(width) {}

    // The uncovered columns of `row` as [from, to) stretches, in order; `row` never goes back.
    const Stretches& gapsIn(std::int64_t row) {
        if (row < bandStart_ || row >= bandEnd_) startBand(row);
        return gaps_;
    }

private:
    void startBand(std::int64_t row);

    const std::vector<FrameBoxes::Strip>& strips_;
    const Stretches& stretches_;
    std::int64_t width_;
    std::size_t next_ = 0;             // strips_ from here on have not started
    std::vector<std::size_t> active_;  // the strips covering the band
    Stretches covered_;
    std::int64_t bandStart_ = 0;
    std::int64_t bandEnd_ = 0;
    Stretches gaps_;
};

void Coverage::startBand(std::int64_t row) {
    const auto ended = [&](std::size_t strip) { return strips_[strip].top + frameHeight <= row; };
    std::erase_if(active_, ended);
    for (; next_ < strips_.size() && strips_[next_].top <= row; ++next_) {
        if (!ended(next_)) active_.push_back(next_);
    }
    bandStart_ = row;
    bandEnd_ =
        next_ < strips_.size() ? strips_[next_].top : std::numeric_limits<std::int64_t>::max();
    covered_.clear();
    for (const std::size_t k : active_) {
        const FrameBoxes::Strip& strip = strips_[k];
        bandEnd_ = std::min(bandEnd_, strip.top + frameHeight);
        const auto from = stretches_.begin() + static_cast<std::ptrdiff_t>(strip.first);
        covered_.insert(covered_.end(), from, from + static_cast<std::ptrdiff_t>(strip.count));
    }
    // The stretches of several strips interleave.
    if (active_.size() > 1) std::sort(covered_.begin(), covered_.end());
    gaps_.clear();
    std::int64_t done = 0;  // the columns before this one are covered or already a gap
    for (const auto& [from, to] : covered_) {
        if (from > done) gaps_.emplace_back(done, from);
        done = std::max(done, to);
    }
    if (done < width_) gaps_.emplace_back(done, width_);
}

// Counts the frame colour in the `count` bytes from `bytes` on, which lie from `position` on.
void countFramePixels(const std::uint8_t* bytes, std::size_t count, std::int64_t position,
                      StrayPixels& stray) {
    const std::uint8_t* end = bytes + count;
    for (const std::uint8_t* at = bytes; at < end; ++at) {
        at = static_cast<const std::uint8_t*>(
            std::memchr(at, frameColour, static_cast<std::size_t>(end - at)));
        if (at == nullptr) return;
        if (stray.count++ == 0) stray.first = position + (at - bytes);
    }
}

}  // namespace

// Past the right edge the box goes on one row lower from column 0, and in a picture narrower
// than a frame lower still; the parts lower down, and with `later` every part, wait until the
// count.
void FrameBoxes::addPastTheEdge(std::int64_t row, std::int64_t column, bool later) {
    for (std::int64_t k = 0; k < frameWidth;) {
        const std::int64_t down = (column + k) / width_;
        const std::int64_t from = (column + k) % width_;
        const std::int64_t to = std::min(width_ - 1, from + (frameWidth - 1 - k));
        if (down == 0 && !later) {
            addPart({row, from, to});
        } else {
            wrapped_.push_back({row + down, from, to});
        }
        k += to - from + 1;
    }
}

// The top row of cells comes in order with the other frames; the boxes of the rows below start
// lower down and wait until the count, as the parts past the right edge do.
void FrameBoxes::addObject(SpriteOrigin inside, ObjectShape shape) {
    for (int row = 0; row < shape.rows; ++row) {
        for (int column = 0; column < shape.columns; ++column) {
            const SpriteOrigin cell = {inside.x + std::ptrdiff_t{spriteWidth} * column,
                                       inside.y + std::ptrdiff_t{spriteHeight} * row};
            if (row == 0) {
                add(cell);
            } else {
                addPastTheEdge(std::int64_t{cell.y} - 1, std::int64_t{cell.x} - 1, true);
            }
        }
    }
}

void FrameBoxes::closeStretch() {
    if (!open_) return;
    if (strips_.empty() || strips_.back().top != openTop_) {
        strips_.push_back({openTop_, stretches_.size(), 0});
    }
    stretches_.emplace_back(openFrom_, openEnd_);
    ++strips_.back().count;
    open_ = false;
}

// The parts lower down from boxes past the right edge or from objects break the order: every part
// is put in order again and the strips made anew. Only sheets with such boxes come here.
void FrameBoxes::takeInWrappedParts() {
    closeStretch();
    std::vector<Part> parts = std::move(wrapped_);
    wrapped_.clear();
    for (const Strip& strip : strips_) {
        for (std::size_t k = strip.first; k < strip.first + strip.count; ++k) {
            parts.push_back({strip.top, stretches_[k].first, stretches_[k].second - 1});
        }
    }
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
        return a.top != b.top ? a.top < b.top : a.first < b.first;
    });
    strips_.clear();
    stretches_.clear();
    for (const Part& part : parts) addPart(part);
    closeStretch();
}

StrayPixels FrameBoxes::strayPixels(const PixelBuffer& pixels) {
    closeStretch();
    if (!wrapped_.empty()) takeInWrappedParts();
    StrayPixels stray;
    Coverage coverage(strips_, stretches_, width_);
    HeldPixels held(pixels);
    for (const FrameColourRows& rows : pixels.frameColourRows) {
        const ColumnSpan* spans = pixels.frameColourSpans.data() + rows.firstSpan;
        const std::int64_t end = std::int64_t{rows.top} + rows.rows;
        for (std::int64_t row = rows.top; row < end; ++row) {
            const std::int64_t rowStart = row * width_;
            const Stretches& gaps = coverage.gapsIn(row);
            // Spans and gaps both come in column order.
            auto gap = gaps.begin();
            for (const ColumnSpan& span : std::span(spans, rows.spanCount)) {
                const std::int64_t from = span.first;
                const std::int64_t to = std::int64_t{span.last} + 1;
                while (gap != gaps.end() && gap->second <= from) ++gap;
                for (auto g = gap; g != gaps.end() && g->first < to; ++g) {
                    held.visit(
                        rowStart + std::max(from, g->first), rowStart + std::min(to, g->second),
                        [&](std::int64_t position, const std::uint8_t* bytes, std::size_t count) {
                            countFramePixels(bytes, count, position, stray);
                        });
                }
            }
        }
    }
    return stray;
}

}  // namespace mevrolxx
