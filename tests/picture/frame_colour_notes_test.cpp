// Where the readers note the frame colour: the spans of single rows by their rules and against
// the plain one, and the notes of whole pictures in every form the readers take.
#include "picture/frame_colour_notes.h"

#include <algorithm>
#include <random>
#include <span>

#include <gtest/gtest.h>

#include "support/colour_sheets.h"
#include "support/pictures.h"

namespace mevrolxx::testing {
namespace {

// The spans of a row of `width` pixels of colour 6 with the frame colour at `columns`.
std::vector<ColumnSpan> spansOf(std::int32_t width, const std::vector<std::int32_t>& columns) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width), 6);
    for (const std::int32_t c : columns) row[static_cast<std::size_t>(c)] = 255;
    std::vector<ColumnSpan> spans;
    const auto first = std::find(row.begin(), row.end(), 255);
    if (first != row.end()) {
        findFrameColourSpans(row.data(), static_cast<std::size_t>(first - row.begin()), row.size(),
                             spans);
    }
    return spans;
}

bool inSpans(std::span<const ColumnSpan> spans, std::int32_t column) {
    return std::any_of(spans.begin(), spans.end(), [&](const ColumnSpan& span) {
        return span.first <= column && column <= span.last;
    });
}

std::string text(const std::vector<ColumnSpan>& spans) {
    std::string result;
    for (const ColumnSpan& span : spans) {
        result += "[" + std::to_string(span.first) + ", " + std::to_string(span.last) + "] ";
    }
    return result;
}

// Each span reaches a frame's width (26 columns) past the pixels found; fewer than 128 columns
// without the frame colour are taken in at either end, and between two spans make the rest of
// the row one span.
TEST(FrameColourSpans, ByTheirRules) {
    std::vector<std::int32_t> border;
    for (std::int32_t c = 300; c < 326; ++c) border.push_back(c);
    struct Row {
        const char* name;
        std::int32_t width;
        std::vector<std::int32_t> columns;
        std::vector<ColumnSpan> expected;
    };
    const Row rows[] = {
        {"one pixel far from both ends", 1000, {500}, {{500, 525}}},
        {"127 columns before it are taken in", 1000, {127}, {{0, 152}}},
        {"128 columns before it are not", 1000, {128}, {{128, 153}}},
        {"127 columns after it are taken in", 1000, {847}, {{847, 999}}},
        {"128 columns after it are not", 1000, {846}, {{846, 871}}},
        {"a frame's left and right border", 1000, {300, 325}, {{300, 325}}},
        {"a frame's top border", 1000, border, {{300, 325}}},
        {"a pixel inside the reach is not looked for", 1000, {300, 310, 311, 325}, {{300, 325}}},
        {"two frames far apart", 1000, {300, 325, 700, 725}, {{300, 325}, {700, 725}}},
        {"a gap of 128 columns parts them", 1000, {300, 454}, {{300, 325}, {454, 479}}},
        {"a gap of 127 makes the rest one span", 1000, {300, 453, 800}, {{300, 999}}},
        {"a neighbour right after the reach", 1000, {300, 326}, {{300, 999}}},
        {"three apart, the last at the end",
         1000,
         {200, 500, 999},
         {{200, 225}, {500, 525}, {999, 999}}},
        {"a row narrower than a frame", 10, {3}, {{0, 9}}},
        {"a frame at the start of a row just wide enough", 26, {0, 25}, {{0, 25}}},
        {"no frame colour", 1000, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text(spansOf(row.width, row.columns)), text(row.expected));
    }
}

// The plain rule: every pixel of the frame colour lies in a span; spans come in column order,
// apart, inside the row.
TEST(FrameColourSpans, HoldEveryFrameColourPixel) {
    std::mt19937 random(7);
    const auto pick = [&](std::uint32_t count) {
        return static_cast<std::int32_t>(random() % count);
    };
    for (int round = 0; round < 3000; ++round) {
        const std::int32_t width = 1 + pick(round % 2 == 0 ? 60 : 900);
        std::vector<std::int32_t> columns;
        for (std::int32_t k = pick(12); k > 0; --k) {
            // Single pixels and short runs, as strays, borders and frames side by side leave.
            const std::int32_t start = pick(static_cast<std::uint32_t>(width));
            for (std::int32_t c = start; c < std::min(width, start + 1 + pick(30)); ++c) {
                columns.push_back(c);
            }
        }
        const std::vector<ColumnSpan> spans = spansOf(width, columns);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + text(spans));
        EXPECT_EQ(spans.empty(), columns.empty());
        for (std::size_t k = 0; k < spans.size(); ++k) {
            EXPECT_LE(0, spans[k].first);
            EXPECT_LE(spans[k].first, spans[k].last);
            EXPECT_LT(spans[k].last, width);
            if (k > 0) {
                EXPECT_LT(spans[k - 1].last + 1, spans[k].first);
            }
        }
        for (const std::int32_t c : columns) {
            EXPECT_TRUE(inSpans(spans, c)) << "column " << c;
        }
    }
}

// The notes against the pixels held: in row order without overlapping, a row is in a note
// exactly when it holds the frame colour, and each of its pixels of the frame colour lies in a
// span of that note, the spans in column order inside the row.
void expectNotesCoverTheFrameColour(const PixelBuffer& pixels) {
    std::vector<const FrameColourRows*> noteOf(static_cast<std::size_t>(pixels.height));
    std::int64_t end = 0;
    for (const FrameColourRows& rows : pixels.frameColourRows) {
        EXPECT_LE(end, rows.top);
        EXPECT_GT(rows.rows, 0);
        end = std::int64_t{rows.top} + rows.rows;
        ASSERT_LE(end, pixels.height);
        ASSERT_LE(rows.firstSpan + rows.spanCount, pixels.frameColourSpans.size());
        for (std::int32_t r = rows.top; r < end; ++r) noteOf[static_cast<std::size_t>(r)] = &rows;
    }
    for (std::int32_t r = 0; r < pixels.height; ++r) {
        const FrameColourRows* note = noteOf[static_cast<std::size_t>(r)];
        const auto spans =
            note == nullptr
                ? std::span<const ColumnSpan>()
                : std::span(pixels.frameColourSpans).subspan(note->firstSpan, note->spanCount);
        bool holds = false;
        for (std::int32_t c = 0; c < pixels.width; ++c) {
            if (pixelAt(pixels, std::int64_t{r} * pixels.width + c) != 255) continue;
            holds = true;
            EXPECT_TRUE(inSpans(spans, c)) << "row " << r << ", column " << c;
        }
        EXPECT_EQ(note != nullptr, holds) << "row " << r;
    }
}

TEST(FrameColourNotes, CoverTheFrameColourInEveryForm) {
    // Frames far apart with stray pixels, the last one in the top row, which a cut bottom-up
    // file loses part of.
    sheets::Picture sparse = c64Picture(700, 80, 6);
    sheets::drawFrame(sparse, 10, 2);
    sheets::drawFrame(sparse, 300, 5);
    sheets::drawFrame(sparse, 640, 30);
    for (const auto& [x, y] : {std::pair{150, 40}, {699, 50}, {0, 79}, {400, 12}, {350, 0}}) {
        sheets::setPixel(sparse, x, y, 255);
    }
    // Ten frames side by side, sharing their borders, in two rows of them: every row holds the
    // frame colour near its start and close after, so one note serves them all.
    sheets::Picture sideBySide = c64Picture(252, 45, 6);
    for (std::int32_t column = 0; column + 26 <= 252; column += 25) {
        sheets::drawFrame(sideBySide, column, 0);
        sheets::drawFrame(sideBySide, column, 22);
    }
    // Narrower than the gap taken in: every row that holds the frame colour is one span of the
    // whole row, so that rows 0 to 29 share a note and rows 40, 42, ... 58 have one each.
    sheets::Picture narrow = c64Picture(20, 60, 6);
    for (std::int32_t r = 0; r < 60; r += r < 30 ? 1 : 2) {
        if (r >= 30 && r < 40) continue;
        sheets::setPixel(narrow, (r * 7) % 20, r, 255);
    }
    struct Row {
        const char* name;
        const sheets::Picture* picture;
        std::size_t notes;  // at most, 0 for any number; a row cut short takes one of its own
    };
    const Row rows[] = {
        {"sparse", &sparse, 0}, {"side by side", &sideBySide, 2}, {"narrow", &narrow, 12}};
    for (const Row& row : rows) {
        const sheets::Picture& picture = *row.picture;
        const std::string bottomUp = sheets::encodeBmp(picture);
        const std::string topDown = sheets::encodeBmp(picture, {.topDown = true});
        const std::size_t cut = static_cast<std::size_t>(picture.width) * 3 / 2;
        struct Form {
            std::string name;
            std::string file;
            bool colours;
        };
        const Form forms[] = {
            {"bottom-up BMP", bottomUp, false},
            {"top-down BMP", topDown, false},
            {"bottom-up BMP cut inside a row", bottomUp.substr(0, bottomUp.size() - cut), false},
            {"top-down BMP cut inside a row", topDown.substr(0, topDown.size() - cut), false},
            {"BMP read as colours", bottomUp, true},
            {"indexed PNG read as colours", sheets::encodePng(picture, {.filters = {}}), true},
            {"RGB PNG", rgbPng(picture), true},
        };
        for (const Form& form : forms) {
            SCOPED_TRACE(std::string(row.name) + ", " + form.name);
            Picture read;
            if (form.colours) {
                const std::string name = form.file[0] == 'B' ? "sheet.bmp" : "sheet.png";
                ASSERT_EQ(readColourSheet(name, form.file, read), ReadFailure::none);
            } else {
                read.pixels = loadPixels(form.file);
            }
            ASSERT_EQ(read.pixels.width, picture.width);
            expectNotesCoverTheFrameColour(read.pixels);
            if (row.notes != 0) {
                EXPECT_LE(read.pixels.frameColourRows.size(), row.notes);
            }
        }
    }
}

}  // namespace
}  // namespace mevrolxx::testing
