// The test sheets' PNG rows: the filter paint programs pick for a row, and what each filter makes.
#include "png_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace mevrolxx::sheets {
namespace {

TEST(PngBuilder, ChosenFilter) {
    using Row = std::vector<std::uint8_t>;
    struct Case {
        const char* name;
        Row row;
        Row prior;  // empty: the first row
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"zeros: None, the lowest of equal sums", {0, 0, 0, 0}, {}, 0},
        {"small values: None", {1, 0, 1, 0}, {9, 9, 9, 9}, 0},
        {"a ramp: Sub", {10, 20, 30, 40, 50}, {}, 1},
        {"the row above again: Up", {90, 13, 200, 7}, {90, 13, 200, 7}, 2},
        {"the mean of left and up", {0, 50, 75, 87}, {100, 100, 100, 100}, 3},
        {"a steep gradient down and right: Paeth", {60, 70, 80, 90}, {10, 20, 30, 40}, 4},
        {"bytes above 127 count as small negative ones", {255, 1, 255, 1}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint8_t* prior = c.prior.empty() ? nullptr : c.prior.data();
        EXPECT_EQ(chosenPngFilter(c.row.data(), prior, c.row.size()), c.expected);
        // The chosen filter leaves a sum no larger than any other.
        std::vector<std::uint8_t> out(c.row.size());
        auto sumOf = [&](std::uint8_t filter) {
            filterPngRow(filter, c.row.data(), prior, c.row.size(), out.data());
            unsigned sum = 0;
            for (const std::uint8_t b : out) sum += b < 128 ? b : 256u - b;
            return sum;
        };
        for (std::uint8_t filter = 0; filter < 5; ++filter) {
            EXPECT_LE(sumOf(c.expected), sumOf(filter)) << int{filter};
        }
    }
}

}  // namespace
}  // namespace mevrolxx::sheets
