// The rows of a picture that a frame can reach, as the readers collect them while the rows come
// in: shared by the BMP and the PNG reader.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mevrolxx {

// Rows the file order visits, collected into ranges of consecutive held rows. Row i here is the
// i-th row in the file; the reader knows where it lies in the picture.
class HeldRows {
public:
    // Marks rows from..to (file order, to >= any earlier mark) as held; returns the first of
    // them not held before. Never fails but for memory, which throws like any vector.
    std::int64_t hold(std::int64_t from, std::int64_t to) {
        if (!ranges_.empty() && from <= ranges_.back().second + 1) {
            const std::int64_t fresh = ranges_.back().second + 1;
            ranges_.back().second = std::max(ranges_.back().second, to);
            return fresh;
        }
        ranges_.emplace_back(from, to);
        return from;
    }
    // Whether `row`, no earlier than the rows marked last, lies in a held range.
    bool held(std::int64_t row) const { return !ranges_.empty() && row <= ranges_.back().second; }
    // The held ranges in file order, first and last row of each.
    const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges() const { return ranges_; }

private:
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges_;
};

}  // namespace mevrolxx
