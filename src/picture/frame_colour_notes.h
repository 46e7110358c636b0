// Where the frame colour lies in each row, noted by the readers as the rows come in, so that the
// frame check after the run reads only those columns of the held rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/pixel_buffer.h"

namespace mevrolxx {

// Columns without the frame colour fewer than this many, at either end of a row or between two
// spans, are taken into the spans: leaving out so few saves the check little, and each row of a
// picture no wider than this is one span of the whole row, so that such rows share their notes.
constexpr std::size_t nearbyColumns = 128;

// Appends the spans of columns in which the frame colour 255 lies in a row of `count` bytes whose
// first such pixel is at `found`, in column order. Never fails but for memory, which throws.
void findFrameColourSpans(const std::uint8_t* row, std::size_t found, std::size_t count,
                          std::vector<ColumnSpan>& spans);

// The rows holding the frame colour with the spans where it lies, noted in file order. Rows next
// to each other with the same spans share a note.
class FrameColourNotes {
public:
    // Looks at the `count` bytes of file row `row` (rows come in increasing order) for the frame
    // colour and notes where it lies; returns whether the row holds it. Never fails but for
    // memory, which throws like any vector.
    bool note(std::int64_t row, const std::uint8_t* bytes, std::size_t count);

    // Hands the notes to `pixels` in picture order: file row i is picture row i, or with
    // `bottomUp` picture row pixels.height - 1 - i.
    void finish(bool bottomUp, PixelBuffer& pixels);

private:
    // The last note, when it ends right above file row `row`; else nullptr.
    FrameColourRows* noteRightAbove(std::int64_t row);
    bool continuesAbove(std::int64_t row, std::size_t found, std::size_t count);
    void noteSpans(std::int64_t row, const std::uint8_t* bytes, std::size_t found,
                   std::size_t count);

    std::vector<FrameColourRows> rows_;
    std::vector<ColumnSpan> spans_;
};

}  // namespace mevrolxx
